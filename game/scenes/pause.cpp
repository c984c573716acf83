// The pause over the grey veil: the menu (resume, options, quit) with the
// stage's mission, the options page, and the quit confirmation. It plays the
// title music, and saves and re-applies the options when the options page is
// left. Every change of page forgets the hovered item, so a page never reads
// a hover that belongs to another page's table.
#include <windows.h>

#include "app.h"
#include "game.h"
#include "keybind.h"
#include "keystate.h"
#include "mesh.h"
#include "option_controls.h"
#include "overlay_common.h"
#include "overlays.h"
#include "savedata.h"
#include "soundset.h"

ID3DXSprite* g_PauseSprite;
IDirect3DTexture9* g_PauseTex[PAUSE_TEX_MAX];
IDirectSoundBuffer8* g_PauseSound[PAUSE_SOUND_MAX];
// Trigger states indexed by virtual-key code; only the left button and the pause key are updated.
int g_PauseKeyTrigger[256];
// True when the left button triggers this frame, and false while the black fade runs.
bool g_PauseClick;
short g_PauseHover = -1;
short g_PauseBlink;
short g_PauseBlinkStep = 5;
SPRITE_DATA g_PauseItem[PAUSE_ITEM_MAX];
SPRITE_DATA g_PauseCell[PAUSE_CELL_MAX];

namespace {

constexpr short ITEM_RESUME = 0;
constexpr short ITEM_OPTION = 1;
constexpr short ITEM_QUIT = 2;
constexpr short ITEM_YES = 3;
constexpr short ITEM_NO = 4;
constexpr short ITEM_CONTROLS = 5;  // the options page's controls, items 5..15
// Back is item 15, the last control.
constexpr short ITEM_BACK = ITEM_CONTROLS + OPTION_CONTROL_BACK;
// Cell 2 lights the hovered menu item, cell 5 the hovered yes or no, and cells 9..11 are the knobs
// of the three tracks.
constexpr short CELL_MENU_HIGHLIGHT = 2;
constexpr short CELL_QUIT_HIGHLIGHT = 5;
constexpr short CELL_KNOB = 9;
constexpr short CELL_OPTION_HIGHLIGHT_FIRST = OPTION_HIGHLIGHT_BASE;
// The options highlights are cells 12..19: 12..14 for the minus buttons, 15..17 for the plus
// buttons, 18 for default and 19 for back.
constexpr short CELL_OPTION_HIGHLIGHT_LAST = OPTION_HIGHLIGHT_BASE + OPTION_CONTROL_BACK - OPTION_CONTROL_BGM_MINUS;

// The cast keeps the key code inside 0..255, the size of the trigger array.
int PauseKey() { return (unsigned char)g_KeyTable[KEY_PAUSE]; }

// The first of the items first..last under the cursor, -1 for none.
short ItemHit(short first, short last, D3DXVECTOR3 cursor) {
    for (short i = first; i <= last; ++i)
        if (OverlayHit(g_PauseItem[i].pos, g_PauseItem[i].width, g_PauseItem[i].height, cursor)) return i;
    return -1;
}

void Blink() { OverlayBlink(&g_PauseBlink, &g_PauseBlinkStep); }

void KnobsPlace() {
    // Runs each options frame and in PauseInit, so the knobs always follow g_Option.
    for (short row = 0; row < 3; ++row) g_PauseCell[CELL_KNOB + row].pos = D3DXVECTOR3(OptionKnobX(row), OPTION_KNOB_Y[row], 0.0f);
}

// Leaving the options page: the options are written and every sound set of
// the game hears the new volumes.
void OptionsLeave() {
    // The save comes first; then the game, game-over and result sound sets are told to set their
    // volumes.
    OptionSave(g_Option);
    GameSetVolume();
    GameOverSetVolume();
    ResultSetVolume();
}

// Without a click: a newly hovered item plays the select sound.
void HoverSet(short hover) {
    if (hover == g_PauseHover) return;
    OverlaySoundRestart(g_PauseSound[MENU_SOUND_SELECT]);
    g_PauseHover = hover;
}

// The menu and quit pages' items first..last: no item under the cursor
// forgets the hover, a click plays enter and gives the item, without one a
// newly hovered item plays select. -1 when nothing was clicked.
short ItemClicked(short first, short last, D3DXVECTOR3 cursor) {
    short hit = ItemHit(first, last, cursor);
    if (hit < 0) {
        g_PauseHover = -1;
        return -1;
    }
    if (!g_PauseClick) {
        HoverSet(hit);
        return -1;
    }
    // A click gives the item but leaves the hover as it is; the caller forgets the hover when the
    // page changes.
    OverlaySoundRestart(g_PauseSound[MENU_SOUND_ENTER]);
    return hit;
}

short MenuPage(D3DXVECTOR3 cursor) {
    short result = GAME_STATE_PAUSE;
    switch (ItemClicked(ITEM_RESUME, ITEM_QUIT, cursor)) {
    case ITEM_RESUME: result = GAME_STATE_PLAY; break;
    case ITEM_OPTION: result = GAME_STATE_PAUSE_OPTION; g_PauseHover = -1; break;
    case ITEM_QUIT: result = GAME_STATE_PAUSE_QUIT; g_PauseHover = -1; break;
    default: break;
    }
    // The highlight follows the hovered item, and pulses only while a menu item is hovered.
    if (g_PauseHover >= ITEM_RESUME && g_PauseHover <= ITEM_QUIT) {
        Blink();
        g_PauseCell[CELL_MENU_HIGHLIGHT].pos = g_PauseItem[g_PauseHover].pos;
        g_PauseCell[CELL_MENU_HIGHLIGHT].alpha = g_PauseBlink;
    }
    return result;
}

short OptionPage(D3DXVECTOR3 cursor) {
    short result = GAME_STATE_PAUSE_OPTION;
    // On this page the hover stores a highlight cell (12..19), not an item, so the hit reaches it
    // through OptionControlHighlight.
    short hit = ItemHit(ITEM_CONTROLS, ITEM_BACK, cursor);
    if (hit < 0) {
        g_PauseHover = -1;
    } else if (g_PauseClick) {
        if (hit == ITEM_BACK) {
            OverlaySoundRestart(g_PauseSound[MENU_SOUND_ENTER]);
            result = GAME_STATE_PAUSE;
            g_PauseHover = -1;
            OptionsLeave();
        } else {
            // The item minus 5 is the control's own index; for example, item 11 is the music plus
            // (6).
            OptionControlClick(&g_PauseItem[ITEM_CONTROLS], (short)(hit - ITEM_CONTROLS), cursor.x, g_PauseSound);
        }
    } else {
        short cell = OptionControlHighlight((short)(hit - ITEM_CONTROLS));
        if (cell != -1) HoverSet(cell);  // a track changes nothing
    }
    // The highlight cell itself pulses; with no highlight, the blink restarts from 0.
    if (g_PauseHover >= CELL_OPTION_HIGHLIGHT_FIRST && g_PauseHover <= CELL_OPTION_HIGHLIGHT_LAST) {
        Blink();
        g_PauseCell[g_PauseHover].alpha = g_PauseBlink;
    } else {
        g_PauseBlink = 0;
    }
    // Knobs are placed after the click, so a change shows in the same frame.
    KnobsPlace();
    return result;
}

short QuitPage(D3DXVECTOR3 cursor) {
    short result = GAME_STATE_PAUSE_QUIT;
    switch (ItemClicked(ITEM_YES, ITEM_NO, cursor)) {
    // Yes leaves towards the title and keeps the hover. The quit highlight stays opaque, because
    // this page has no blink.
    case ITEM_YES: result = GAME_STATE_TO_TITLE; break;
    case ITEM_NO: result = GAME_STATE_PAUSE; g_PauseHover = -1; break;
    default: break;
    }
    if (g_PauseHover == ITEM_YES || g_PauseHover == ITEM_NO)
        g_PauseCell[CELL_QUIT_HIGHLIGHT].pos = g_PauseItem[g_PauseHover].pos;
    return result;
}

}  // namespace

void PauseKeyTriggerReset() {
    g_PauseKeyTrigger[VK_LBUTTON] = KEY_STATE_HOLD;
    // Both tracked keys start in KEY_STATE_HOLD, a state PauseFrame does not act on, so nothing
    // fires until KeyTriggerUpdate reports KEY_STATE_TRIGGER.
    g_PauseKeyTrigger[PauseKey()] = KEY_STATE_HOLD;
}

void PauseInit() {
    OverlaySpriteCreate(&g_PauseSprite);
    TextureLoad(&g_PauseTex[0], "Tex/back.bmp", 1, 1, 0);
    TextureLoad(&g_PauseTex[1], "Tex/menu_str.png", 512, 512, 0);
    TextureLoad(&g_PauseTex[2], "Tex/menu_back.png", 512, 512, 0);
    TextureLoad(&g_PauseTex[3], "Tex/pause.png", 480, 320, 0);
    PauseSoundLoad(g_PauseSound);
    g_PauseHover = -1;
    g_PauseBlinkStep = 5;
    g_PauseBlink = 0;

    // Items 0..2 are resume, options and quit; items 3 and 4 are yes and no, side by side on the
    // quit page.
    g_PauseItem[0] = OverlayCell(320, 230, 0, 192, 200, 32, 1);
    g_PauseItem[1] = OverlayCell(320, 265, 0, 224, 200, 32, 1);
    g_PauseItem[2] = OverlayCell(320, 300, 0, 256, 200, 32, 1);
    g_PauseItem[3] = OverlayCell(213, 240, 0, 288, 80, 32, 1);
    g_PauseItem[4] = OverlayCell(427, 240, 80, 288, 80, 32, 1);
    // Controls take tracks and buttons from texture 2, and the default and back labels from
    // texture 1.
    OptionControlFill(&g_PauseItem[ITEM_CONTROLS], 2, 1);

    POINT raw = {0, 0};
    GetCursorPos(&raw);
    SPRITE_DATA* c = g_PauseCell;
    // Cell 0 is the cursor. It starts at the raw screen point, and PauseFrame replaces that with
    // the mapped point.
    c[0] = OverlayCell((float)raw.x, (float)raw.y, 480, 480, 16, 24, 2);
    c[1] = OverlayCell(320, 240, 0, 240, 224, 160, 2);
    c[2] = OverlayCell(320, 230, 0, 440, 200, 32, 2);
    c[3] = OverlayCell(320, 180, 0, 160, 200, 32, 1);
    c[4] = OverlayCell(320, 190, 0, 320, 320, 32, 1);
    c[5] = OverlayCell(213, 240, 0, 480, 80, 32, 2);
    for (short row = 0; row < 3; ++row) {
        float y = OPTION_KNOB_Y[row];
        // For each row: a cell 30 pixels above the track, the knob, and the minus and plus
        // highlights.
        c[6 + row] = OverlayCell(320, y - 30, 260, (float)(32 * row), 200, 32, 1);
        c[9 + row] = OverlayCell(0, y, 460, 400, 4, 32, 2);
        c[12 + row] = OverlayCell(195, y, 424, 440, 24, 32, 2);
        c[15 + row] = OverlayCell(445, y, 424, 480, 24, 32, 2);
    }
    c[18] = OverlayCell(320, 384, 200, 480, 200, 32, 2);
    c[19] = OverlayCell(320, 432, 0, 440, 200, 32, 2);
    // Cells 20..26 come from the fourth texture and are drawn on the menu page: 20 and 21 always,
    // then 22 for stage 1, 23 and 24 for stage 2, and 25 and 26 for stage 3.
    c[20] = OverlayCell(320, 416, 0, 0, 240, 128, 3);
    c[21] = OverlayCell(320, 372, 240, 0, 240, 32, 3);
    c[22] = OverlayCell(320, 402, 240, 40, 240, 32, 3);
    c[23] = OverlayCell(320, 402, 240, 80, 240, 32, 3);
    c[24] = OverlayCell(320, 432, 240, 120, 240, 32, 3);
    c[25] = OverlayCell(320, 402, 240, 160, 240, 32, 3);
    c[26] = OverlayCell(320, 448, 240, 200, 240, 64, 3);
    KnobsPlace();
    PauseKeyTriggerReset();
}

void PauseRelease() {
    OverlayRelease(&g_PauseSprite, g_PauseTex, PAUSE_TEX_MAX);
    PauseSoundRelease(g_PauseSound);
}

short PauseFrame(short state) {
    short result = state;
    KeyTriggerUpdate(VK_LBUTTON, &g_PauseKeyTrigger[VK_LBUTTON]);
    KeyTriggerUpdate(PauseKey(), &g_PauseKeyTrigger[PauseKey()]);

    // The pause key goes back one level: from the menu to the game, or from the options or quit
    // page to the menu, saving the options when they are left. It is ignored on the opening frame.
    if (g_PauseKeyTrigger[PauseKey()] == KEY_STATE_TRIGGER && state != GAME_STATE_TO_PAUSE) {
        if (state == GAME_STATE_PAUSE) {
            result = GAME_STATE_PLAY;
        } else {
            if (state == GAME_STATE_PAUSE_OPTION) OptionsLeave();
            result = GAME_STATE_PAUSE;
            g_PauseHover = -1;
        }
    }
    // The click is read after the key, so a frame in which the key changed the page still handles
    // a click on the new page.
    g_PauseClick = g_PauseKeyTrigger[VK_LBUTTON] == KEY_STATE_TRIGGER && !g_FadeFlg;
    D3DXVECTOR3 cursor = OverlayCursorPoint();

    switch (result) {
    case GAME_STATE_PAUSE: result = MenuPage(cursor); break;
    case GAME_STATE_PAUSE_OPTION: result = OptionPage(cursor); break;
    case GAME_STATE_PAUSE_QUIT: result = QuitPage(cursor); break;
    // The opening frame only starts the looped music; the menu is read from the next frame.
    case GAME_STATE_TO_PAUSE:
        result = GAME_STATE_PAUSE;
        OverlayMusicStart(g_PauseSound[MENU_SOUND_BGM], true);
        break;
    default: break;
    }
    // Leaving the pause, for the game or for the title, stops the music if it is playing.
    if (result == GAME_STATE_PLAY || result == GAME_STATE_TO_TITLE) OverlaySoundStop(g_PauseSound[MENU_SOUND_BGM]);
    if (result != GAME_STATE_TO_PAUSE) g_PauseCell[0].pos = cursor;
    return result;
}

void PauseDraw(short state, short overlayAlpha) {
    ID3DXSprite* sprite = g_PauseSprite;
    if (!sprite) return;
    IDirect3DTexture9** tex = g_PauseTex;
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    // The grey veil shows in every state at overlayAlpha; a page and the cursor show only in the
    // three pause states.
    OverlayVeilDraw(sprite, tex[0], overlayAlpha, 128, 128, 128);
    auto cell = [&](short i) { SpriteDraw(sprite, tex, g_PauseCell, i, OverlayCentre(g_PauseCell[i])); };
    auto item = [&](short i) { SpriteDraw(sprite, tex, g_PauseItem, i, OverlayCentre(g_PauseItem[i])); };
    bool page = true;
    switch (state) {
    case GAME_STATE_PAUSE:
        cell(1);
        cell(3);
        if (g_PauseHover >= ITEM_RESUME && g_PauseHover <= ITEM_QUIT) cell(CELL_MENU_HIGHLIGHT);
        for (short i = ITEM_RESUME; i <= ITEM_QUIT; ++i) item(i);
        cell(20);
        cell(21);
        if (g_Stage == 1) {
            cell(22);
        } else if (g_Stage == 2) {
            cell(23);
            cell(24);
        } else if (g_Stage == 3) {
            cell(25);
            cell(26);
        }
        break;
    case GAME_STATE_PAUSE_OPTION:
        // Order: the row cells, the tracks, the knobs, the six buttons, the hovered highlight,
        // then the default and back labels above it.
        for (short i = 6; i <= 8; ++i) cell(i);
        for (short i = 5; i <= 7; ++i) item(i);
        for (short i = 9; i <= 11; ++i) cell(i);
        for (short i = 8; i <= 13; ++i) item(i);
        if (g_PauseHover >= CELL_OPTION_HIGHLIGHT_FIRST && g_PauseHover <= CELL_OPTION_HIGHLIGHT_LAST)
            cell(g_PauseHover);
        item(14);
        item(15);
        break;
    case GAME_STATE_PAUSE_QUIT:
        cell(4);
        if (g_PauseHover == ITEM_YES || g_PauseHover == ITEM_NO) cell(CELL_QUIT_HIGHLIGHT);
        item(ITEM_YES);
        item(ITEM_NO);
        break;
    default: page = false; break;
    }
    // The cursor is drawn last, with its corner at the cursor point.
    if (page) SpriteDraw(sprite, tex, g_PauseCell, 0, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    sprite->End();
}

void PauseSetVolume() { PauseSoundSetVolume(g_PauseSound); }
