// The enemy table's lifecycle: loading the models and the stage's placements,
// spawning from the reserve, and the per-frame pass over the slots.
#include <cstring>

#include "collision.h"
#include "datafile.h"
#include "enemy_internal.h"
#include "player.h"
#include "soundset.h"
#include "stagefile.h"
#include "stage.h"

namespace {

// Indexed by the kind value and joined in EnemyLoad with each part name from kPartFile; the joined
// path has to fit the 64-byte buffer there.
const char* const kKindFolder[ENEMY_KIND_COUNT] = {
    "Model/Enemy/Male/", "Model/Enemy/Female/", "Model/Enemy/Special/", "Model/Enemy/Boss/"};
const char* const kPartFile[ENEMY_PART_COUNT] = {
    "GokiBody.x",      "GokiFeelerR.x",  "GokiFeelerL.x",  "GokiFrontLegR.x",
    "GokiFrontLegL.x", "GokiBackLegR.x", "GokiBackLegL.x", "GokiWing.x"};

// Each slot as it stood right after loading, and whether a death has freed
// it since: a newcomer in such a slot starts from its loaded record, not
// from the corpse it replaces.
ENEMY_DATA g_EnemyLoaded[ENEMY_MAX];
// Set by EnemyUpdate when EnemyDie reports the slot freed, and cleared again by EnemySlotRenew or
// by a new load.
bool g_EnemySpent[ENEMY_MAX];

// Only the kinds that have models and the states that have a behaviour.
bool EnemyRecordValid(const ENEMY_DATA& e) {
    // A record outside these ranges would index kKindFolder and the meshes out of bounds, or fall
    // to RunState's default case and never move.
    return e.kind >= ENEMY_KIND_MALE && e.kind <= ENEMY_KIND_BOSS && e.state >= ENEMY_STATE_FREE &&
           e.state <= ENEMY_STATE_BOSS;
}

// The fields the loader gives every slot whatever its file state.
void EnemyRuntimeReset(ENEMY_DATA& e) {
    // Per-leg swing directions; the start angle (j / 2) * 10 gives legs 0 to 5 the angles 0, 0,
    // 10, 10, 20, 20, so the pairs start out of step.
    static const short kLegDir[6] = {-1, -1, -1, 1, -1, 1};
    e.extent = D3DXVECTOR3(ENEMY_EXTENT_X, ENEMY_EXTENT_Y, ENEMY_EXTENT_Z);
    e.timer = 0.0f;
    e.fallSpeed = 0.0f;
    e.soundNo = -1;
    e.feelerDir = 1;
    e.feelerAngle = 0;
    for (int j = 0; j < 6; ++j) {
        e.legDir[j] = kLegDir[j];
        e.legAngle[j] = (short)((j / 2) * 10);
    }
    e.wingAngle = 0;
    // Inactive rings are skipped by RingFade, so no effect carries over from an earlier run of the
    // slot.
    for (int k = 0; k < 3; ++k) e.ring[k].active = 0;
}

// The two outputs are written only by the nest and die states, so the caller must clear them
// before each call.
void RunState(short slot, OBJECT_DATA* obstacles, unsigned short count, bool* laidLater, bool* freed) {
    switch (g_Enemy[slot].state) {
        case ENEMY_STATE_WANDER: EnemyWander(slot, obstacles, count); break;
        case ENEMY_STATE_CHASE: EnemyChase(slot, obstacles, count); break;
        case ENEMY_STATE_NEST: *laidLater = EnemyGoNest(slot, obstacles, count); break;
        case ENEMY_STATE_LURE: EnemyGoLure(slot, obstacles, count); break;
        case ENEMY_STATE_CLIMB: EnemyClimb(slot, obstacles, count); break;
        case ENEMY_STATE_JUMP: EnemyJump(slot, obstacles, count); break;
        case ENEMY_STATE_EGG: EnemyEgg(slot, obstacles, count); break;
        case ENEMY_STATE_GROW: EnemyGrow(slot, obstacles, count); break;
        case ENEMY_STATE_DIE: *freed = EnemyDie(slot, obstacles, count); break;
        case ENEMY_STATE_BOSS: EnemyBoss(slot, obstacles, count); break;
        default: break;
    }
}

// Fills every free slot from REINFORCE_FIRST_SLOT to the end in one call. The first
// REINFORCE_CHASERS reinforcements since the count was last reset chase, and later ones wander;
// each one takes one from the reserve and adds one to the alive count.
void ReinforceBurst() {
    for (short slot = REINFORCE_FIRST_SLOT; slot < ENEMY_MAX; ++slot) {
        if (g_Enemy[slot].state != ENEMY_STATE_FREE) continue;
        EnemySlotRenew(slot);
        ENEMY_DATA& e = g_Enemy[slot];
        e.state = g_ReinforceCount < REINFORCE_CHASERS ? ENEMY_STATE_CHASE : ENEMY_STATE_WANDER;
        DataTrace("E[%d](%.2f,%.2f,%.2f)\n", slot, (double)e.position.x, (double)e.position.y, (double)e.position.z);
        --g_EnemyReserve;
        ++g_EnemyAlive;
        ++g_ReinforceCount;
    }
}

// Only the first free slot becomes the boss; with no free slot nothing changes, and no counter
// moves.
void BossSpawn() {
    for (short slot = 0; slot < ENEMY_MAX; ++slot) {
        ENEMY_DATA& e = g_Enemy[slot];
        if (e.state != ENEMY_STATE_FREE) continue;
        e.position = BOSS_SPAWN_POSITION;
        e.state = ENEMY_STATE_BOSS;
        e.rotation = D3DXVECTOR3(0.0f, 90.0f, 0.0f);
        e.kind = ENEMY_KIND_BOSS;
        e.scale = BOSS_SCALE;
        e.timer = 0.0f;
        e.fallSpeed = 0.0f;
        e.biteSpeed = 0;
        e.biteAngle = 0;
        e.feelerDir = 1;
        e.feelerAngle = 0;
        for (int j = 0; j < 6; ++j) {
            e.legDir[j] = -1;
            e.legAngle[j] = (short)((j / 4) * 20);
        }
        e.wingAngle = 0;
        e.hitPoints = BOSS_HIT_POINTS;
        e.soundNo = -1;
        e.nestPosition = BOSS_NEST_POSITION;
        --g_EnemyReserve;
        ++g_EnemyAlive;
        ++g_BossCount;
        return;
    }
}

// Into the list of the nearest, ascending; equal distances keep the earlier.
void NearInsert(NEAR_DATA* list, float d, short slot) {
    // Example with distances {3, 7, -1, ...}, inserting 5: k stops at 1 because 7 > 5, last walks
    // to the first -1 at 2, entry 1 shifts to 2, and 5 goes in at 1. In a full list the last entry
    // is overwritten, and a distance above every entry is not inserted.
    for (int k = 0; k < ENEMY_NEAR_MAX; ++k) {
        if (list[k].distance == -1.0f) {
            list[k] = NEAR_DATA{d, slot};
            return;
        }
        if (list[k].distance > d) {
            int last = k;
            while (last < ENEMY_NEAR_MAX - 1 && list[last].distance != -1.0f) ++last;
            for (int m = last; m > k; --m) list[m] = list[m - 1];
            list[k] = NEAR_DATA{d, slot};
            return;
        }
    }
}

// Only active rings of kind 0 fade: each frame adds 10 to age, so alpha falls by 10, and a ring
// that starts at age 0 is switched off on its 26th frame, when alpha reaches -5.
void RingFade(ENEMY_DATA& e) {
    for (int k = 0; k < 3; ++k) {
        EFFECT_DATA& ring = e.ring[k];
        if (!ring.active || ring.kind != 0) continue;
        ring.age += 10;
        ring.alpha = (float)(255 - ring.age);
        ring.size = ring.age;
        if (ring.alpha <= 0.0f) ring.active = 0;
    }
}

}  // namespace

// Rebuilt on each EnemyUpdate; a slot of -1 and a distance of -1 mark an empty entry.
NEAR_DATA g_EnemyNear[ENEMY_NEAR_MAX];

// A slot that was never freed by death keeps its current record, so callers then overwrite
// whatever fields they need.
void EnemySlotRenew(short slot) {
    if (!g_EnemySpent[slot]) return;
    g_Enemy[slot] = g_EnemyLoaded[slot];
    g_EnemySpent[slot] = false;
}

// The models and the texture are loaded and the counters are reset before the stage file is
// chosen, so an unknown stage returns false with those already done.
bool EnemyLoad(IDirectSoundBuffer8**, IDirectSound3DBuffer8**, unsigned short reserve, float, float) {
    TextureLoad(&g_EnemyEffectTex[0], "Tex/enemy_effect.png", 128, 128, 0);
    for (int kind = 0; kind < ENEMY_KIND_COUNT; ++kind)
        for (int part = 0; part < ENEMY_PART_COUNT; ++part) {
            char file[64];
            strcpy(file, kKindFolder[kind]);
            strcat(file, kPartFile[part]);
            MeshLoad(&g_EnemyMesh[kind][part], file);
        }
    MeshLoad(&g_EggMesh, "Model/Enemy/Global/GokiEgg.x");
    g_EnemyReserve = (short)reserve;
    g_EnemyAlive = 0;
    // A retried stage must be able to spawn its boss and its burst again.
    g_BossCount = 0;
    g_ReinforceCount = 0;

    const char* file = nullptr;
    switch (g_Stage) {
        case 1: file = "Data/Enemy01.dat"; break;
        case 2: file = "Data/Enemy02.dat"; break;
        case 3: file = "Data/Enemy03.dat"; break;
        default: return false;
    }
    // Read aside first: a record of an unknown kind or state refuses the
    // file as a missing one would, and the table is left as it was.
    static ENEMY_DATA loaded[ENEMY_MAX];
    // The scratch array starts as a copy of the live table, so a failed read or a rejected record
    // leaves g_Enemy untouched.
    memcpy(loaded, g_Enemy, sizeof loaded);
    if (!EnemyDataLoad(file, loaded, ENEMY_MAX)) return false;
    for (int slot = 0; slot < ENEMY_MAX; ++slot)
        if (!EnemyRecordValid(loaded[slot])) {
            MessageBoxA(NULL, ENEMY_MISSING_TEXT, "ERROR", MB_ICONERROR);
            return false;
        }
    memcpy(g_Enemy, loaded, sizeof loaded);

    // Each placed record takes one from the reserve and counts as alive: a reserve of 20 with 5
    // placed leaves 15 in reserve and 5 alive.
    for (int slot = 0; slot < ENEMY_MAX; ++slot) {
        ENEMY_DATA& e = g_Enemy[slot];
        if (e.state != ENEMY_STATE_FREE) {
            --g_EnemyReserve;
            ++g_EnemyAlive;
        }
        EnemyRuntimeReset(e);
        // This snapshot is taken after the runtime reset, so EnemySlotRenew restores a slot with
        // fresh timers, legs and sound state.
        g_EnemyLoaded[slot] = e;
        g_EnemySpent[slot] = false;
    }
    // One cell covering the whole 128 by 128 effect texture.
    SPRITE_DATA& cell = g_EnemyEffectSprite[0];
    cell.pos = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    cell.left = 0;
    cell.top = 0;
    cell.height = 128;
    cell.width = 128;
    cell.alpha = 255;
    cell.texHeight = 128;
    cell.texWidth = 128;
    cell.texIndex = 0;
    return true;
}

void EnemyRelease() {
    if (g_EnemyEffectTex[0]) {
        g_EnemyEffectTex[0]->Release();
        g_EnemyEffectTex[0] = nullptr;
    }
    for (int kind = 0; kind < ENEMY_KIND_COUNT; ++kind)
        for (int part = 0; part < ENEMY_PART_COUNT; ++part) MeshRelease(&g_EnemyMesh[kind][part]);
    MeshRelease(&g_EggMesh);
}

short EnemyUpdate(IDirectSoundBuffer8**, IDirectSound3DBuffer8**, IDirectSoundBuffer8* enemySound[30],
                  IDirectSound3DBuffer8* enemySound3D[30], OBJECT_DATA* obstacles, unsigned short count, float,
                  float) {
    // Counts only the slots that EnemyDie reported as freed during this frame.
    short kills = 0;

    if (g_EnemyReserve > 0) {
        if (g_Stage == 2) {
            // In stage 2 a burst is attempted on each frame while the target's state is 1 and the
            // limit isn't reached; the count resets once the target's state is back to 0, which
            // allows a later burst.
            if (g_Target.state == 1 && g_ReinforceCount < REINFORCE_LIMIT)
                ReinforceBurst();
            else if (g_Target.state == 0)
                g_ReinforceCount = 0;
        } else if (g_Stage == 3) {
            // In stage 3 the boss appears only when nobody is alive, none has been spawned, and
            // the player stands in the boss area; the boss count is cleared when the alive count
            // reaches BOSS_RESET_ALIVE.
            if (g_EnemyAlive == 0) {
                if (g_BossCount == 0 && BOSS_AREA(g_Player.position)) BossSpawn();
            } else if (g_EnemyAlive == BOSS_RESET_ALIVE) {
                g_BossCount = 0;
            }
        }
    }

    NEAR_DATA* list = g_EnemyNear;
    for (int k = 0; k < ENEMY_NEAR_MAX; ++k) list[k] = NEAR_DATA{-1.0f, -1};

    if (g_EnemyAlive > 0) {
        // Counts down the active slots still to visit so that the loop can stop early; an egg laid
        // into a later slot will also be visited, so it adds one, but one laid into an earlier
        // slot has already been passed.
        short left = g_EnemyAlive;
        for (short slot = 0; slot < ENEMY_MAX; ++slot) {
            if (g_Enemy[slot].state >= ENEMY_STATE_WANDER && g_Enemy[slot].state <= ENEMY_STATE_BOSS) {
                --left;
                bool laidLater = false, freed = false;
                RunState(slot, obstacles, count, &laidLater, &freed);
                if (laidLater) ++left;
                if (freed) {
                    ++kills;
                    g_EnemySpent[slot] = true;
                }
            }
            // Combat and ring fading run for every slot visited, free ones included, up to the
            // early break.
            EnemyCombat(slot);
            ENEMY_DATA& e = g_Enemy[slot];
            if (e.state != ENEMY_STATE_FREE && e.state != ENEMY_STATE_DIE) EnemyAnimate(slot);
            RingFade(e);
            if (e.state != ENEMY_STATE_FREE) {
                const D3DXVECTOR3& p = g_Player.position;
                // An enemy joins the near list only within hearing range of the player and while
                // it has something to sound: it is dying, its timer is running, or a bite is under
                // way.
                if (HitSphereSphere(SphereMake(p.x, p.y, p.z, ENEMY_HEAR_RANGE),
                                    SphereMake(e.position.x, e.position.y, e.position.z, 0.0f)) &&
                    (e.state == ENEMY_STATE_DIE || e.timer > 0.0f || e.biteAngle != 0))
                    NearInsert(list, PointDistance(p, e.position), slot);
            }
            // Slots after the last active one are left alone for this frame.
            if (left == 0) break;
        }
    }

    // Called even when nobody is alive, so the buffers of enemies that are gone or out of range
    // are still stopped.
    EnemySound(enemySound, enemySound3D, list);
    return kills;
}
