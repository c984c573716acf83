// DirectSound on OpenAL Soft.
#include "dsound.h"

HRESULT DirectSoundCreate8(LPCGUID, LPDIRECTSOUND8* ds, LPUNKNOWN) {
    if (ds) *ds = nullptr;
    return DSERR_NODRIVER;
}
