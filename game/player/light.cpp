// The frame's lights: the eye light, the hands' near light, the lighter or
// the flashlight, one per burning candle; and the fog range.
#include <cstring>

#include "app.h"
#include "player.h"

namespace {

D3DLIGHT9 PointLight(D3DXVECTOR3 position, float r, float g, float b, float range, float a0, float a1) {
    D3DLIGHT9 light;
    // Zeroed first so the fields not set here, such as direction, angles and falloff, are 0.
    memset(&light, 0, sizeof light);
    light.Type = D3DLIGHT_POINT;
    light.Diffuse.r = r;
    light.Diffuse.g = g;
    light.Diffuse.b = b;
    light.Diffuse.a = 1;
    light.Position = position;
    light.Range = range;
    light.Attenuation0 = a0;
    light.Attenuation1 = a1;
    return light;
}

DWORD FloatBits(float f) {
    DWORD d;
    // Copies the float's bits into a DWORD, the form SetRenderState takes for the fog distances
    // below.
    memcpy(&d, &f, sizeof d);
    return d;
}

}  // namespace

void LightSet(D3DXVECTOR3 eye, D3DXVECTOR3 viewDir) {
    IDirect3DDevice9* d = g_pd3dDevice;
    // Light 0 at the eye has constant attenuation 1 and reaches 600.
    D3DLIGHT9 light = PointLight(eye, 1, 1, 1, 600, 1, 0);
    d->SetLight(0, &light);
    d->LightEnable(0, TRUE);

    bool lighterLit = g_LeftItem == ITEM_LIGHTER && g_LeftItemOn == 1;
    // Light 1 uses linear attenuation only: 0.5 when the plain lighter is lit, 0.7 otherwise, so a
    // lit lighter makes it brighter.
    light = PointLight(eye, 1, 1, 1, 100, 0, lighterLit ? 0.5f : 0.7f);
    d->SetLight(1, &light);
    d->LightEnable(1, FALSE);  // switched on for the hands only

    if ((g_LeftItem == ITEM_LIGHTER || g_LeftItem == ITEM_LIGHTER_FLAME) && g_LeftItemOn == 1) {
        // The lighter light has a slightly warm tint and reaches 200.
        light = PointLight(eye, 1, 0.9f, 0.9f, 200, 1, 0);
        d->SetLight(2, &light);
        d->LightEnable(2, TRUE);
    } else if (g_LeftItem == ITEM_FLASHLIGHT && g_LeftItemOn == 1) {
        memset(&light, 0, sizeof light);
        light.Type = D3DLIGHT_SPOT;
        light.Diffuse.r = 1;
        light.Diffuse.g = 1;
        light.Diffuse.b = 0.9f;
        light.Diffuse.a = 1;
        light.Position = eye;
        light.Direction = viewDir;
        light.Range = 400;
        light.Falloff = 10;
        light.Attenuation0 = 0.5f;
        // The nearer the wall ahead, the narrower the bright core.
        light.Theta = D3DXToRadian(g_FlashlightRange / 40 + 20);
        light.Phi = D3DXToRadian(60.0f);
        d->SetLight(2, &light);
        d->LightEnable(2, TRUE);
    }

    // Candle i owns light 3+i, so the LURE_MAX lights from index 3 up are claimed, and an inactive
    // candle's light is switched off.
    for (int i = 0; i < LURE_MAX; ++i) {
        const LURE_DATA& c = g_Lure[i];
        if (c.active == 1) {
            // Each candle light sits 2*(height+radius) above the candle's base.
            light = PointLight(c.position + D3DXVECTOR3(0, 2 * (c.height + c.radius), 0), 1, 0.9f, 0.9f, 200, 0, 0.25f);
            d->SetLight(3 + i, &light);
            d->LightEnable(3 + i, TRUE);
        } else {
            d->LightEnable(3 + i, FALSE);
        }
    }

    // Fog starts at 320 and is full by 400.
    d->SetRenderState(D3DRS_FOGSTART, FloatBits(320.0f));
    d->SetRenderState(D3DRS_FOGEND, FloatBits(400.0f));
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
}
