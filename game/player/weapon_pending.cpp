// Empty steps until the weapons, hands, effects, lights and HUD exist.
#include "player.h"

void WeaponUpdate(IDirectSoundBuffer8**, IDirectSound3DBuffer8**, OBJECT_DATA*, unsigned short) {}
void HandUpdate(IDirectSoundBuffer8**) {}
void HandDraw() {}
void EffectDraw() {}
void LightSet(D3DXVECTOR3, D3DXVECTOR3) {}
void InterfaceDraw(unsigned int, short) {}
