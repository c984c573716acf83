// Positional sounds of the nearest vermin: ten 3D buffers per group, handed
// each frame to the listed enemies, nearest first.
#include "enemy_internal.h"
#include "soundset.h"

namespace {

constexpr int BUFFER_COUNT = ENEMY_SOUND_GROUPS * ENEMY_SOUND_BUFFERS;

// Which slot each buffer was last handed to, plus one (0: nobody). A slot's
// soundNo counts only while the buffer it names is still its own, so an
// enemy whose one-shot has ended and whose buffer went to another never
// stops or moves that other enemy's sound.
short s_BufferOwner[BUFFER_COUNT];

bool Playing(IDirectSoundBuffer8* buffer) {
    if (!buffer) return false;
    DWORD status = 0;
    buffer->GetStatus(&status);
    return (status & DSBSTATUS_PLAYING) != 0;
}

// Forgets a soundNo that names a buffer handed on to someone else.
void DropStale(short slot) {
    short& no = g_Enemy[slot].soundNo;
    if (no == -1) return;
    if (no < 0 || no >= BUFFER_COUNT || s_BufferOwner[no] != slot + 1) no = -1;
}

// The group the enemy's state sounds with, -1 for none; *when tells whether
// it wants it in this frame.
int SoundGroup(const ENEMY_DATA& e, bool* when) {
    *when = e.timer > 0;
    switch (e.state) {
        case ENEMY_STATE_JUMP:
            return ENEMY_SOUND_FLY;
        case ENEMY_STATE_DIE:
            *when = true;
            return ENEMY_SOUND_DEAD;
        case ENEMY_STATE_EGG:
        case ENEMY_STATE_FREE:
            *when = false;
            return -1;
        default:
            return ENEMY_SOUND_MOVE;
    }
}

void PlaceAt(IDirectSound3DBuffer8* buffer3D, const ENEMY_DATA& e) {
    if (buffer3D) buffer3D->SetPosition(e.position.x, e.position.y, e.position.z, DS3D_IMMEDIATE);
}

// The first buffer of the group that is not playing; none free: nothing.
void Assign(short slot, int group, IDirectSoundBuffer8** sounds, IDirectSound3DBuffer8** sounds3D) {
    ENEMY_DATA& e = g_Enemy[slot];
    for (int i = 0; i < ENEMY_SOUND_BUFFERS; i++) {
        int no = group * ENEMY_SOUND_BUFFERS + i;
        IDirectSoundBuffer8* buffer = sounds[no];
        if (!buffer || Playing(buffer)) continue;
        PlaceAt(sounds3D[no], e);
        buffer->SetCurrentPosition(0);
        buffer->Play(0, 0, group == ENEMY_SOUND_DEAD ? 0 : DSBPLAY_LOOPING);
        short old = (short)(s_BufferOwner[no] - 1);
        if (old >= 0 && old != slot && g_Enemy[old].soundNo == no) g_Enemy[old].soundNo = -1;
        s_BufferOwner[no] = (short)(slot + 1);
        e.soundNo = (short)no;
        return;
    }
}

bool Listed(short slot, const NEAR_DATA* list) {
    for (int n = 0; n < ENEMY_NEAR_MAX; n++)
        if (list[n].slot == slot) return true;
    return false;
}

}  // namespace

void EnemySound(IDirectSoundBuffer8* sounds[30], IDirectSound3DBuffer8* sounds3D[30], NEAR_DATA* list) {
    // Buffers come back from enemies that are gone or out of the list.
    for (short slot = 0; slot < ENEMY_MAX; slot++) {
        ENEMY_DATA& e = g_Enemy[slot];
        if (e.state != ENEMY_STATE_FREE && Listed(slot, list)) continue;
        DropStale(slot);
        if (e.soundNo != -1 && Playing(sounds[e.soundNo])) {
            sounds[e.soundNo]->Stop();
            e.soundNo = -1;
            OutputDebugStringA("\nサウンド停止\n");
        }
    }
    // The listed enemies are served nearest first.
    for (int n = 0; n < ENEMY_NEAR_MAX; n++) {
        short slot = list[n].slot;
        if (slot == -1) continue;
        ENEMY_DATA& e = g_Enemy[slot];
        bool when = false;
        int group = SoundGroup(e, &when);
        DropStale(slot);
        if (e.soundNo != -1) {
            if (group == -1 || !when) continue;  // keeps playing where it was last placed
            if (e.soundNo / ENEMY_SOUND_BUFFERS == group) {
                PlaceAt(sounds3D[e.soundNo], e);
                continue;
            }
            if (Playing(sounds[e.soundNo])) sounds[e.soundNo]->Stop();
            e.soundNo = -1;
            Assign(slot, group, sounds, sounds3D);
            if (group == ENEMY_SOUND_MOVE) OutputDebugStringA("\n足音ループ再生\n");
        } else if (group != -1 && when) {
            Assign(slot, group, sounds, sounds3D);
        }
    }
}
