// A stage object's box built by hand for a test: full size `size` centred at
// `pos`, turned by yaw degrees, unscaled, every other field zero.
#pragma once

#include <cstring>

#include "mesh.h"

inline OBJECT_DATA Box(D3DXVECTOR3 pos, D3DXVECTOR3 size, float yaw = 0) {
    OBJECT_DATA o;
    std::memset((void*)&o, 0, sizeof o);  // D3DX vectors leave themselves uninitialised
    o.size = size;
    o.scale = D3DXVECTOR3(1, 1, 1);
    o.yaw = yaw;
    o.pos = pos;
    return o;
}
