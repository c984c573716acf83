/*
 * Sets up, steps and tears down the title scene. TitleInit creates the sprite, loads textures and
 * sounds, fills the item and cell tables from the constant rows, rolls the two runners and reads
 * the clear level, options, scores and key table. It starts on the logo with the screen fully
 * veiled. TitleFrame either runs the input step or moves the fade. The end of a fade-out acts on
 * g_TitleChoice: quit, start a mission through TitleRelease, or stay. The end of a fade-in starts
 * the music. Every frame that does not leave is drawn with a fixed camera. All state is shared
 * through the g_Title globals.
 */
#include "title.h"

#include <cstdlib>

#include "app.h"
#include "game.h"
#include "keybind.h"
#include "keystate.h"
#include "mesh.h"
#include "option_controls.h"
#include "scene.h"
#include "soundset.h"
#include "wave.h"

ID3DXSprite* g_pTitleSprite;
IDirect3DTexture9* g_TitleTex[TITLE_TEX_MAX];
IDirectSoundBuffer8* g_TitleSound[TITLE_SOUND_MAX];
SPRITE_DATA g_TitleItem[TITLE_ITEM_MAX];
SPRITE_DATA g_TitleCell[TITLE_CELL_MAX];
SPRITE_DATA_EX g_TitleRunner[TITLE_RUNNER_MAX];
short g_TitleState;
short g_TitleCount;
short g_TitleBlinkStep;
int g_TitleKey[256];
bool g_TitleClick;
short g_TitleHover;
short g_TitleChoice;
short g_TitleLastChoice;
short g_TitlePanelAlpha;
short g_TitleTabSpeed[TITLE_TAB_MAX];
short g_TitleTabDrop[TITLE_TAB_MAX];
short g_TitleClear;
SCORE_DATA g_TitleScore[SCORE_RECORD_COUNT];
bool g_TitleCursorPlaced;

namespace {

// File name plus the width and height handed to TextureLoad.
struct TEXTURE_FILE {
    const char* file;
    UINT width, height;
};

// Order is the texture index that cells and items name; entry 0 is the one-pixel texture Plain
// stretches over the screen.
const TEXTURE_FILE kTextures[TITLE_TEX_MAX] = {
    {"Tex/back.bmp", 1, 1},
    {"Tex/title_back.jpg", 640, 480},
    {"Tex/menu_str.png", 512, 512},
    {"Tex/menu_back.png", 640, 512},
    {"Tex/misstion_str.png", 600, 800},
    {"Tex/misstion1_back.jpg", 640, 480},
    {"Tex/misstion2_back.jpg", 640, 480},
    {"Tex/misstion3_back.jpg", 640, 480},
};

// Order must match the MENU_SOUND_ indices used for volume and playback.
const char* const kSounds[TITLE_SOUND_MAX] = {"Bgm/title.wav", "Se/System/enter.wav", "Se/System/select.wav"};

// Position, source left and top, width and height, texture, alpha.
struct CELL {
    float x, y, left, top, width, height;
    short tex;
    float alpha;
};

// Logo source rectangle in texture 2, shared by the logo cell and both runners.
constexpr float kLogoLeft = 0, kLogoTop = 390, kLogoWidth = 320, kLogoHeight = 64;

// Items 4 to 14 are the shared option controls.
const CELL kItems[TITLE_ITEM_MAX] = {
    {320, 288, 0, 32, 256, 32, 2, 255},  {320, 320, 0, 64, 256, 32, 2, 255},
    {320, 352, 0, 96, 256, 32, 2, 255},  {160, 192, 0, 128, 256, 32, 2, 255},
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {592, -20, 390, 0, 96, 96, 3, 255},  {48, -20, 500, 0, 96, 96, 3, 255},
    {176, -20, 500, 100, 96, 96, 3, 255}, {304, -20, 500, 200, 96, 96, 3, 255},
    {440, 192, 0, 352, 200, 32, 2, 255},
};

// Cells 5 and 23 are spare; the knobs (9..11) take their x from the options.
const CELL kCells[TITLE_CELL_MAX] = {
    {0, 0, 480, 480, 16, 24, 3, 255},
    {320, 240, 0, 0, 640, 480, 1, 255},
    {320, 120, kLogoLeft, kLogoTop, kLogoWidth, kLogoHeight, 2, 0},
    {320, 432, 0, 0, 256, 32, 2, 255},
    {0, 0, 0, 400, 256, 32, 3, 255},
    {},
    {320, 110, 260, 0, 200, 32, 2, 255},
    {320, 180, 260, 32, 200, 32, 2, 255},
    {320, 250, 260, 64, 200, 32, 2, 255},
    {0, 140, 460, 400, 4, 32, 3, 255},
    {0, 210, 460, 400, 4, 32, 3, 255},
    {0, 280, 460, 400, 4, 32, 3, 255},
    {195, 140, 424, 440, 24, 32, 3, 255},
    {195, 210, 424, 440, 24, 32, 3, 255},
    {195, 280, 424, 440, 24, 32, 3, 255},
    {445, 140, 424, 480, 24, 32, 3, 255},
    {445, 210, 424, 480, 24, 32, 3, 255},
    {445, 280, 424, 480, 24, 32, 3, 255},
    {320, 384, 200, 480, 200, 32, 3, 255},
    {320, 432, 200, 440, 200, 32, 3, 255},
    {320, 240, 0, 0, 640, 480, 5, 255},
    {320, 240, 0, 0, 640, 480, 6, 255},
    {320, 240, 0, 0, 640, 480, 7, 255},
    {},
    {320, 352, 0, 0, 384, 224, 3, 255},
    {320, 330, 0, 130, 320, 160, 4, 255},
    {320, 330, 0, 300, 320, 160, 4, 255},
    {320, 330, 0, 470, 320, 160, 4, 255},
    {320, 266, 350, 0, 160, 32, 4, 255},
    {480, 345, 550, 0, 40, 40, 4, 255},
    {260, 300, 350, 40, 160, 32, 4, 255},
    {280, 380, 350, 80, 224, 32, 4, 255},
    {220, 440, 0, 40, 160, 32, 4, 255},
    {488, 440, 0, 0, 24, 32, 4, 255},
};

void CellFill(SPRITE_DATA* s, const CELL& c) {
    *s = SPRITE_DATA{};
    s->pos = D3DXVECTOR3(c.x, c.y, 0.0f);
    s->left = c.left;
    s->top = c.top;
    s->width = c.width;
    s->height = c.height;
    s->alpha = c.alpha;
    s->texIndex = c.tex;
}

void TablesFill() {
    for (int i = 0; i < TITLE_ITEM_MAX; ++i) CellFill(&g_TitleItem[i], kItems[i]);
    // Written over the blank item rows from 4 onward, after the plain rows, so the option controls
    // win.
    OptionControlFill(&g_TitleItem[TITLE_ITEM_OPTION_FIRST], 3, 2);
    for (int i = 0; i < TITLE_CELL_MAX; ++i) CellFill(&g_TitleCell[i], kCells[i]);
    // Rows 0 to 2 set the x of knob cells 9, 10 and 11.
    for (short row = 0; row < 3; ++row) g_TitleCell[TITLE_CELL_KNOB_BGM + row].pos.x = OptionKnobX(row);
}

void RunnersFill() {
    for (SPRITE_DATA_EX& r : g_TitleRunner) {
        r = SPRITE_DATA_EX{};
        r.left = kLogoLeft;
        r.top = kLogoTop;
        r.width = kLogoWidth;
        r.height = kLogoHeight;
        // Half alpha keeps the runners fainter than the logo itself.
        r.alpha = 128;
        r.texIndex = 2;
    }
    short d = TitleRunnerRoll(&g_TitleRunner[0], 1, true);
    // The second runner takes the opposite side, so the two cross each other.
    TitleRunnerRoll(&g_TitleRunner[1], (short)-d, false);
}

template <typename T>
void Release(T*& p) {
    // Nulled after release, so a second call does nothing.
    if (p) {
        p->Release();
        p = nullptr;
    }
}

// Frame 3 of the scene: the title draws screen-space sprites only, so the
// camera is a plain one.
void CameraSet() {
    D3DXMATRIX view, projection;
    D3DXVECTOR3 eye(0.0f, 0.0f, -1.0f), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // 60 degrees vertical field at 4:3, near 1 and far 10.
    D3DXMatrixPerspectiveFovLH(&projection, 1.0471976f, 4.0f / 3.0f, 1.0f, 10.0f);
    g_pd3dDevice->SetTransform(D3DTS_VIEW, &view);
    g_pd3dDevice->SetTransform(D3DTS_PROJECTION, &projection);
}

}  // namespace

short TitleRunnerRoll(SPRITE_DATA_EX* r, short d, bool rollDirection) {
    const float w = kLogoWidth, h = kLogoHeight;
    // 0 to 20 tenths plus 1, giving a zoom from 1.0 to 3.0.
    r->zoom = (float)(rand() % 21) / 10.0f + 1.0f;
    if (rollDirection) d = (short)(2 * (rand() % 2) - 1);
    // Even at zoom 3 the logo is 192 high, so range stays at least 288 and the modulo never
    // divides by zero.
    short range = (short)(480.0f - h * r->zoom);
    r->pos.y = (float)(rand() % range) + h * r->zoom / 2.0f;
    // d of 1 gives 640 plus half the scaled width, just off the right edge; d of -1 gives minus
    // half the width, just off the left. At zoom 2 with d 1: x 960 and speed -2.
    r->pos.x = (float)((d + 1) / 2) * 640.0f + (float)d * w * r->zoom / 2.0f;
    r->pos.z = 0.0f;
    r->speed = -(float)d * r->zoom;
    return d;
}

void TitleInit() {
    D3DXCreateSprite(g_pd3dDevice, &g_pTitleSprite);
    // Only called when creation gave a sprite.
    if (g_pTitleSprite) g_pTitleSprite->OnResetDevice();
    for (int i = 0; i < TITLE_TEX_MAX; ++i)
        TextureLoad(&g_TitleTex[i], kTextures[i].file, kTextures[i].width, kTextures[i].height, 0);
    TablesFill();
    RunnersFill();
    g_TitleBlinkStep = 5;
    g_TitleCount = 0;
    g_TitleState = TITLE_STATE_LOGO;
    g_TitleCursorPlaced = false;
    // As if a fade-out had just ended: the first frame turns it into the fade-in.
    g_FadeFlg = true;
    g_FadeAlpha = 255;
    g_FadeStep = 3;
    // No stage is chosen until a mission fade-out ends.
    g_Stage = STAGE_NONE;
    g_TitleClear = ClearLoad();
    OptionLoad(&g_Option);
    ScoreLoad(g_TitleScore);
    BindweaveLoad(g_KeyTable);
    for (int i = 0; i < TITLE_SOUND_MAX; ++i) SoundLoad(&g_TitleSound[i], kSounds[i]);
    // Volumes come from the options loaded just above.
    MenuSoundVolume(g_TitleSound[MENU_SOUND_BGM], g_Option.bgmVolume);
    MenuSoundVolume(g_TitleSound[MENU_SOUND_ENTER], g_Option.seVolume);
    MenuSoundVolume(g_TitleSound[MENU_SOUND_SELECT], g_Option.seVolume);
    // The left button starts in the held state rather than as a fresh edge.
    TitleKeyTriggerReset();
}

short TitleRelease() {
    Release(g_pTitleSprite);
    for (IDirect3DTexture9*& t : g_TitleTex) Release(t);
    for (IDirectSoundBuffer8*& s : g_TitleSound) Release(s);
    // The scene to switch to after a mission is picked.
    return SCENE_GAME_LOAD_INIT;
}

void TitleKeyTriggerReset() { g_TitleKey[VK_LBUTTON] = KEY_STATE_HOLD; }

short TitleFrame() {
    if (!g_FadeFlg) {
        TitleUpdate();
    } else {
        // Steps of 3 take 85 frames from 0 to 255 or back.
        g_FadeAlpha = (short)(g_FadeAlpha + g_FadeStep);
        if (g_FadeAlpha >= 255) {
            // A fade-out has ended: nothing is drawn in this frame.
            g_FadeAlpha = 255;
            g_FadeStep = -3;
            switch (g_TitleChoice) {
            case TITLE_CHOICE_QUIT: return SCENE_QUIT;
            case TITLE_CHOICE_MISSION1:
            case TITLE_CHOICE_MISSION2:
            case TITLE_CHOICE_MISSION3:
                // Mission choice 2 becomes stage 1, and choice 4 becomes stage 3.
                g_Stage = (short)(g_TitleChoice - TITLE_CHOICE_MISSION1 + 1);
                // Cleared before leaving, so a later return to the title does not act on it again.
                g_TitleChoice = TITLE_CHOICE_NONE;
                return TitleRelease();
            // Any other choice stays on the title; the step is now -3, so the fade-in follows.
            default: return SCENE_TITLE;
            }
        }
        if (g_FadeAlpha <= 0) {
            g_FadeAlpha = 0;
            g_FadeStep = 3;
            // Input resumes only once the veil is gone, and the title music starts looping.
            g_FadeFlg = false;
            if (g_TitleSound[MENU_SOUND_BGM]) g_TitleSound[MENU_SOUND_BGM]->Play(0, 0, DSBPLAY_LOOPING);
        }
    }
    g_pd3dDevice->BeginScene();
    g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    CameraSet();
    TitleDraw();
    g_pd3dDevice->EndScene();
    // A failed present resets the device with the stored parameters; the reset result is not
    // checked.
    if (FAILED(g_pd3dDevice->Present(nullptr, nullptr, nullptr, nullptr))) g_pd3dDevice->Reset(&g_d3dpp);
    return SCENE_TITLE;
}
