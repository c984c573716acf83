// An empty enemy table until the vermin exist.
#include "enemy.h"

bool EnemyLoad(IDirectSoundBuffer8**, IDirectSound3DBuffer8**, unsigned short reserve, float, float) {
    g_EnemyReserve = (short)reserve;
    return true;
}
void EnemyRelease() {}
short EnemyUpdate(IDirectSoundBuffer8**, IDirectSound3DBuffer8**, IDirectSoundBuffer8**, IDirectSound3DBuffer8**,
                  OBJECT_DATA*, unsigned short, float, float) {
    return 0;
}
