// Counts of the layer's objects alive now, by kind, so tests can tell that
// every release was made. Each counted class holds a PfLive member.
#pragma once

enum PfObjectKind {
    PF_OBJECT_DIRECT3D,
    PF_OBJECT_DEVICE,
    PF_OBJECT_TEXTURE,
    PF_OBJECT_SURFACE,
    PF_OBJECT_MESH,
    PF_OBJECT_D3DX_BUFFER,
    PF_OBJECT_SPRITE,
    PF_OBJECT_DIRECTSOUND,
    PF_OBJECT_PRIMARY_BUFFER,
    PF_OBJECT_SOUND_BUFFER,  // secondary buffers, duplicates included
    PF_OBJECT_KINDS
};

void PfLiveAdd(PfObjectKind kind, int delta);

template <PfObjectKind Kind>
struct PfLive {
    PfLive() { PfLiveAdd(Kind, 1); }
    PfLive(const PfLive&) { PfLiveAdd(Kind, 1); }
    PfLive& operator=(const PfLive&) { return *this; }
    ~PfLive() { PfLiveAdd(Kind, -1); }
};
