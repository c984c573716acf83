// Stages 2 and 3 until they exist: their loads fail, which ends the run.
#include "stage.h"

// Static storage, so both arrays stay zeroed; nothing here fills them.
OBJECT_DATA g_Stage2Object[STAGE2_OBJECT_COUNT];
OBJECT_DATA g_Stage3Object[STAGE3_OBJECT_COUNT];

// A failing load ends the run before any of the calls below matter.
bool Stage2Load(IDirectSoundBuffer8**, IDirectSound3DBuffer8**) { return false; }
void Stage2Release() {}
short Stage2Update(IDirectSoundBuffer8**, IDirectSound3DBuffer8**, IDirectSoundBuffer8* [3][10],
                   IDirectSound3DBuffer8* [3][10], short*) {
    // No kills are ever reported.
    return 0;
}
void Stage2Draw() {}
// Never cleared, so no later stage opens from here.
bool Stage2IsClear() { return false; }

bool Stage3Load(IDirectSoundBuffer8**, IDirectSound3DBuffer8**) { return false; }
void Stage3Release() {}
short Stage3Update(IDirectSoundBuffer8**, IDirectSound3DBuffer8**, IDirectSoundBuffer8* [3][10],
                   IDirectSound3DBuffer8* [3][10], short*) {
    return 0;
}
void Stage3Draw(unsigned int) {}
bool Stage3IsClear(short) { return false; }
