// Stand-in title until the real one exists: Enter or a left click starts
// stage 1, Esc quits.
#include <windows.h>

#include "app.h"
#include "scene.h"
#include "soundset.h"

namespace {

void StandinDraw(D3DCOLOR color) {
    g_pd3dDevice->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0);
    if (SUCCEEDED(g_pd3dDevice->BeginScene())) g_pd3dDevice->EndScene();
    if (FAILED(g_pd3dDevice->Present(NULL, NULL, NULL, NULL))) g_pd3dDevice->Reset(&g_d3dpp);
}

bool StandinKeyHit(int vk) { return (GetAsyncKeyState(vk) & 0x0001) != 0; }

}  // namespace

short TitleFrame() {
    StandinDraw(D3DCOLOR_XRGB(0x30, 0x50, 0x90));
    if (StandinKeyHit(VK_ESCAPE)) return SCENE_QUIT;
    bool enter = StandinKeyHit(VK_RETURN);
    bool click = StandinKeyHit(VK_LBUTTON);
    if (enter || click) {
        g_Stage = 1;
        return TitleRelease();
    }
    return SCENE_TITLE;
}

short TitleRelease() { return SCENE_GAME_LOAD_INIT; }

