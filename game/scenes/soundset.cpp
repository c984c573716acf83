/*
 * Loads, re-volumes and releases the DirectSound buffer sets that the screens keep in fixed
 * arrays. The game set takes two music tracks chosen by g_Stage, fifteen effects in table order
 * and one 3D spray buffer, and each of the three enemy groups gets one 3D buffer. Duplicate then
 * copies the spray buffer and each enemy buffer so that copies of one sound can play at once. The
 * game-over, result and pause sets share one path: MenuLoad fills the array from a file table,
 * then MenuVolume sets music on entry 0 and effects on the rest from g_Option. Release nulls every
 * pointer, so a second release of the same set does nothing.
 */
#include "soundset.h"

#include "app.h"
#include "savedata.h"
#include "wave.h"

// Read by GameSoundLoad to pick the music; any value other than 2 or 3 gets the stage-1 tracks.
short g_Stage;
IDirectSoundBuffer8* g_GameSound[GAME_SOUND_MAX];
IDirectSound3DBuffer8* g_GameSound3D[GAME_SOUND3D_MAX];
IDirectSoundBuffer8* g_EnemySound[ENEMY_SOUND_GROUPS][ENEMY_SOUND_BUFFERS];
IDirectSound3DBuffer8* g_EnemySound3D[ENEMY_SOUND_GROUPS][ENEMY_SOUND_BUFFERS];

namespace {

// Buffers 2 to 16 of the game set, in index order.
const char* const kGameEffects[] = {
    "Se/Mine/life.wav",       "Se/Mine/walk.wav",
    "Se/Mine/jump.wav",       "Se/Weapon/change.wav",
    "Se/Weapon/stick.wav",    "Se/Weapon/stick_hit_obj.wav",
    "Se/Weapon/stick_hit_enemy.wav", "Se/Weapon/spray.wav",
    "Se/Weapon/zippo0.wav",   "Se/Weapon/zippo1.wav",
    "Se/Weapon/zippo2.wav",   "Se/Weapon/zippo0.wav",
    "Se/Weapon/candle_set.wav", "Se/Weapon/bomb_set.wav",
    "Se/System/item_Get.wav",
};
// Index order matches ENEMY_SOUND_MOVE, ENEMY_SOUND_FLY and ENEMY_SOUND_DEAD in the header.
const char* const kEnemyFiles[ENEMY_SOUND_GROUPS] = {
    "Se/Enemy/move.wav", "Se/Enemy/fly.wav", "Se/Enemy/dead.wav"};
const char* const kGameOverFiles[GAMEOVER_SOUND_MAX] = {
    "Bgm/gameover.wav", "Se/System/enter.wav", "Se/System/select.wav"};
// Entry 0 is the screen's music and entry 3 the new-record sound; result.cpp reaches them through
// its SOUND_MUSIC and SOUND_NEW_SCORE.
const char* const kResultFiles[RESULT_SOUND_MAX] = {
    "Bgm/title.wav", "Se/System/enter.wav", "Se/System/select.wav", "Se/System/new_score.wav"};
const char* const kPauseFiles[PAUSE_SOUND_MAX] = {
    "Bgm/title.wav", "Se/System/enter.wav", "Se/System/select.wav"};

// Nulling after Release means a later call on the same slot, or on a slot that never loaded, is
// skipped.
template <typename T>
void Release(T*& p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}

// Null buffers are skipped, so a sound that failed to load does not stop the volume pass.
void VolumeSet(IDirectSoundBuffer8* sound, short volume) {
    if (sound) sound->SetVolume(volume);
}

// A duplicate of `source` sharing its samples, with its own 3D interface.
void Duplicate(IDirectSoundBuffer8* source, IDirectSoundBuffer8** copy, IDirectSound3DBuffer8** copy3D) {
    // On these early returns *copy is left as it was and not nulled.
    if (!g_pDS || !source) return;
    LPDIRECTSOUNDBUFFER temp = nullptr;
    if (FAILED(g_pDS->DuplicateSoundBuffer(source, &temp)) || !temp) return;
    HRESULT hr = temp->QueryInterface(IID_IDirectSoundBuffer8, (void**)copy);
    // The duplicate lives on through the reference the query put in *copy, so the temporary
    // interface is dropped at once.
    temp->Release();
    if (FAILED(hr) || !*copy) {
        *copy = nullptr;
        return;
    }
    // A duplicate without a 3D interface is kept as a plain buffer with a null 3D entry.
    if (FAILED((*copy)->QueryInterface(IID_IDirectSound3DBuffer, (void**)copy3D))) *copy3D = nullptr;
}

// Music on entry 0, effects on the others.
void MenuVolume(IDirectSoundBuffer8** sounds, int count) {
    VolumeSet(sounds[0], g_Option.bgmVolume);
    for (int i = 1; i < count; ++i) VolumeSet(sounds[i], g_Option.seVolume);
}

// Volumes are applied only after every file has been tried; entries that stayed null are skipped
// by VolumeSet.
void MenuLoad(IDirectSoundBuffer8** sounds, const char* const* files, int count) {
    for (int i = 0; i < count; ++i) SoundLoad(&sounds[i], files[i]);
    MenuVolume(sounds, count);
}

void MenuRelease(IDirectSoundBuffer8** sounds, int count) {
    for (int i = 0; i < count; ++i) Release(sounds[i]);
}

}  // namespace

// Sources are loaded before any Duplicate call, because Duplicate skips a null source and its
// copies would then stay empty.
void GameSoundLoad(IDirectSoundBuffer8* sounds[GAME_SOUND_MAX],
                   IDirectSound3DBuffer8* spray3D[GAME_SOUND3D_MAX],
                   IDirectSoundBuffer8* enemy[ENEMY_SOUND_GROUPS][ENEMY_SOUND_BUFFERS],
                   IDirectSound3DBuffer8* enemy3D[ENEMY_SOUND_GROUPS][ENEMY_SOUND_BUFFERS]) {
    const char* music = g_Stage == 2 ? "Bgm/bgm2.wav" : g_Stage == 3 ? "Bgm/bgm3.wav" : "Bgm/bgm1.wav";
    const char* second = g_Stage == 2 || g_Stage == 3 ? "Bgm/bgm3_boss.wav" : "Bgm/bgm1.wav";
    SoundLoad(&sounds[0], music);
    SoundLoad(&sounds[1], second);
    // Slots 2 to 16 take kGameEffects[0] to [14]; slot 17 is left for the 3D load below.
    for (int i = 2; i < GAME_SOUND_SPRAY3D; ++i) SoundLoad(&sounds[i], kGameEffects[i - 2]);
    Sound3DLoad(&sounds[GAME_SOUND_SPRAY3D], &spray3D[0], "Se/Weapon/spray.wav");
    for (int k = 0; k < ENEMY_SOUND_GROUPS; ++k) Sound3DLoad(&enemy[k][0], &enemy3D[k][0], kEnemyFiles[k]);
    // Fills slots 18 and 19 and spray3D[1] and [2] from the slot-17 buffer.
    for (int i = 1; i < GAME_SOUND3D_MAX; ++i)
        Duplicate(sounds[GAME_SOUND_SPRAY3D], &sounds[GAME_SOUND_SPRAY3D + i], &spray3D[i]);
    // Copies 1 to 9 of each group come from copy 0, so up to ten of one enemy sound can overlap.
    for (int k = 0; k < ENEMY_SOUND_GROUPS; ++k)
        for (int j = 1; j < ENEMY_SOUND_BUFFERS; ++j) Duplicate(enemy[k][0], &enemy[k][j], &enemy3D[k][j]);
    // Each game load queries the listener anew: drop the reference of the
    // last load first.
    Release(g_pDSListener);
    if (g_pDSPrimary &&
        FAILED(g_pDSPrimary->QueryInterface(IID_IDirectSound3DListener, (void**)&g_pDSListener)))
        g_pDSListener = nullptr;
    // Applies the option volumes to the fresh buffers, the same call the options page makes later.
    GameSoundSetVolume(sounds, spray3D);
}

void GameSoundRelease(IDirectSoundBuffer8* sounds[GAME_SOUND_MAX],
                      IDirectSound3DBuffer8* spray3D[GAME_SOUND3D_MAX],
                      IDirectSoundBuffer8* enemy[ENEMY_SOUND_GROUPS][ENEMY_SOUND_BUFFERS],
                      IDirectSound3DBuffer8* enemy3D[ENEMY_SOUND_GROUPS][ENEMY_SOUND_BUFFERS]) {
    for (int i = 0; i < GAME_SOUND_MAX; ++i) Release(sounds[i]);
    for (int i = 0; i < GAME_SOUND3D_MAX; ++i) Release(spray3D[i]);
    for (int k = 0; k < ENEMY_SOUND_GROUPS; ++k)
        for (int j = 0; j < ENEMY_SOUND_BUFFERS; ++j) {
            Release(enemy[k][j]);
            Release(enemy3D[k][j]);
        }
}

// Worked: seVolume 0 gives a rolloff of 5 - 10000/2020, about 0.05; seVolume -10000 gives 5. The
// enemy buffers take no volume here.
void GameSoundSetVolume(IDirectSoundBuffer8* sounds[GAME_SOUND_MAX], IDirectSound3DBuffer8*[GAME_SOUND3D_MAX]) {
    // The quieter the effects, the faster 3D sounds fade with distance.
    if (g_pDSListener)
        g_pDSListener->SetRolloffFactor(5.0f - (float)(g_Option.seVolume + 10000) / 2020.0f,
                                        DS3D_IMMEDIATE);
    // Both music slots take the music volume; slots 2 to 19, the 3D spray copies included, take
    // the effect volume.
    VolumeSet(sounds[0], g_Option.bgmVolume);
    VolumeSet(sounds[1], g_Option.bgmVolume);
    for (int i = 2; i < GAME_SOUND_MAX; ++i) VolumeSet(sounds[i], g_Option.seVolume);
}

void GameOverSoundLoad(IDirectSoundBuffer8* sounds[GAMEOVER_SOUND_MAX]) {
    MenuLoad(sounds, kGameOverFiles, GAMEOVER_SOUND_MAX);
}
void GameOverSoundRelease(IDirectSoundBuffer8* sounds[GAMEOVER_SOUND_MAX]) {
    MenuRelease(sounds, GAMEOVER_SOUND_MAX);
}
void GameOverSoundSetVolume(IDirectSoundBuffer8* sounds[GAMEOVER_SOUND_MAX]) {
    MenuVolume(sounds, GAMEOVER_SOUND_MAX);
}
// Each wrapper passes its own table and count, so a set's size lives in one constant in the
// header.
void ResultSoundLoad(IDirectSoundBuffer8* sounds[RESULT_SOUND_MAX]) {
    MenuLoad(sounds, kResultFiles, RESULT_SOUND_MAX);
}
void ResultSoundRelease(IDirectSoundBuffer8* sounds[RESULT_SOUND_MAX]) {
    MenuRelease(sounds, RESULT_SOUND_MAX);
}
void ResultSoundSetVolume(IDirectSoundBuffer8* sounds[RESULT_SOUND_MAX]) {
    MenuVolume(sounds, RESULT_SOUND_MAX);
}
void PauseSoundLoad(IDirectSoundBuffer8* sounds[PAUSE_SOUND_MAX]) {
    MenuLoad(sounds, kPauseFiles, PAUSE_SOUND_MAX);
}
void PauseSoundRelease(IDirectSoundBuffer8* sounds[PAUSE_SOUND_MAX]) {
    MenuRelease(sounds, PAUSE_SOUND_MAX);
}
void PauseSoundSetVolume(IDirectSoundBuffer8* sounds[PAUSE_SOUND_MAX]) {
    MenuVolume(sounds, PAUSE_SOUND_MAX);
}
