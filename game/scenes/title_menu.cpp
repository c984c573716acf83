// The title's input and animation step: one call per frame while no fade runs.
#include <windows.h>

#include "app.h"
#include "game.h"
#include "keystate.h"
#include "option_controls.h"
#include "title.h"

namespace {

// Set once per frame by TitleUpdate from the system cursor, scaled from window pixels into the 640
// x 480 virtual screen; z stays 0, so every ray below starts on the sprite plane.
D3DXVECTOR3 g_Cursor;                               // the cursor in the 640 x 480 screen
// Every hit test in this file passes this same direction, so a hit depends only on where the
// cursor's x and y fall.
const D3DXVECTOR3 kCursorVec(0.0f, 0.0f, 1.0f);     // the picking direction

// Tests the cursor ray against item i's rectangle, built from its pos, width and height; i must
// index a valid entry of g_TitleItem.
bool ItemHit(short i) {
    const SPRITE_DATA& s = g_TitleItem[i];
    return HitRayRect(s.pos, s.width, s.height, g_Cursor, kCursorVec);
}

// Uses a rectangle of the full 640 by 480 size placed at (320, 240), so it covers the whole
// virtual screen if pos is a centre. The steps below use it to ignore clicks made outside that
// area.
bool ScreenHit() { return HitRayRect(D3DXVECTOR3(320.0f, 240.0f, 0.0f), 640.0f, 480.0f, g_Cursor, kCursorVec); }

void Decide() { MenuSoundRestart(g_TitleSound[MENU_SOUND_ENTER]); }

// Plays the select sound only when the hover changes, so a cursor that rests on one item sounds
// once rather than every frame.
void HoverSet(short value) {
    if (g_TitleHover == value) return;
    g_TitleHover = value;
    MenuSoundRestart(g_TitleSound[MENU_SOUND_SELECT]);
}

// ---- state steps ----

void LogoStep() {
    // g_TitleCount doubles as the logo's alpha, which Animate copies each frame, so the logo fades
    // in over 255 frames.
    ++g_TitleCount;
    // A click anywhere on the screen jumps straight to full alpha and ends the logo in this same
    // call.
    if (ScreenHit() && g_TitleClick) g_TitleCount = 255;
    if (g_TitleCount >= 255) {
        g_TitleCount = 0;
        // The prompt starts invisible, and Blink then drives the shared counter up and down
        // between 0 and 255.
        g_TitleCell[TITLE_CELL_PROMPT].alpha = 0.0f;
        g_TitleState = TITLE_STATE_PROMPT;
    }
}

void PromptStep() {
    if (ScreenHit() && g_TitleClick) {
        Decide();
        g_TitleState = TITLE_STATE_MENU;
        g_TitleCount = 0;
    }
    // The step can be negative; Blink in Animate clamps the counter at 0 or 255 and reverses the
    // step afterwards.
    g_TitleCount = (short)(g_TitleCount + g_TitleBlinkStep);
}

void MenuStep() {
    // Items are tested in index order, so where two rectangles overlap the lower index wins.
    for (short i = TITLE_ITEM_MENU_MISSION; i <= TITLE_ITEM_MENU_QUIT; ++i) {
        if (!ItemHit(i)) continue;
        if (g_TitleClick) {
            // One click decides one item, also on the edge two items share.
            Decide();
            if (i == TITLE_ITEM_MENU_MISSION) g_TitleState = TITLE_STATE_MISSION;
            else if (i == TITLE_ITEM_MENU_OPTION) g_TitleState = TITLE_STATE_OPTION;
            else {
                g_TitleChoice = TITLE_CHOICE_QUIT;
                g_FadeFlg = true;
            }
            // Leaving by break rather than return falls through to clear the hover, so the bar
            // stops pulsing on the next screen.
            break;
        }
        // Returning here keeps the hover that was just set from being cleared below.
        HoverSet(i);
        return;
    }
    g_TitleHover = -1;
}

// Whether item i of the mission page can be picked now.
bool MissionItemOpen(short i) {
    // Back and the first two tabs are always open; the third tab needs one clear and the fourth
    // needs two. Start opens only once g_TitleChoice is past the record tab, for example after the
    // second tab sets RECORD + 1.
    switch (i) {
    case TITLE_ITEM_BACK:
    case TITLE_ITEM_TAB_RECORD:
    case TITLE_ITEM_TAB_RECORD + 1: return true;
    case TITLE_ITEM_TAB_RECORD + 2: return g_TitleClear >= 1;
    case TITLE_ITEM_TAB_RECORD + 3: return g_TitleClear >= 2;
    case TITLE_ITEM_START: return g_TitleChoice > TITLE_CHOICE_RECORD;
    default: return false;
    }
}

void MissionClick(short i) {
    Decide();
    if (i == TITLE_ITEM_BACK) {
        g_TitleState = TITLE_STATE_LOGO;
        g_TitleCount = 0;
        g_TitleChoice = TITLE_CHOICE_NONE;
    } else if (i == TITLE_ITEM_START) {
        g_FadeFlg = true;
    } else {
        // Tabs map one to one onto choices: clicking TAB_RECORD + 2 sets the choice to
        // TITLE_CHOICE_RECORD + 2.
        g_TitleChoice = (short)(TITLE_CHOICE_RECORD + (i - TITLE_ITEM_TAB_RECORD));
    }
}

void MissionStep() {
    // While the cursor is off the screen, the hover and the choice stay as they are.
    if (!ScreenHit()) return;
    // The loop relies on Back, the tabs and Start lying in this index range; closed items are
    // skipped even when they sit under the cursor.
    for (short i = TITLE_ITEM_BACK; i <= TITLE_ITEM_START; ++i) {
        if (!MissionItemOpen(i) || !ItemHit(i)) continue;
        if (g_TitleClick) MissionClick(i);
        else HoverSet(i);
        return;
    }
    // A click on empty space keeps the current hover; only a frame without a click clears it.
    if (!g_TitleClick) g_TitleHover = -1;
}

void OptionStep() {
    // A negative result means no option control lies under the cursor.
    short c = OptionControlHit(&g_TitleItem[TITLE_ITEM_OPTION_FIRST], g_Cursor);
    if (c < 0) {
        g_TitleHover = -1;
        return;
    }
    if (g_TitleClick) {
        if (c == OPTION_CONTROL_BACK) {
            Decide();
            g_TitleState = TITLE_STATE_LOGO;
            g_TitleCount = 0;
            // Options are written out only when the page is left through Back.
            OptionSave(g_Option);
        } else {
            // Other controls receive the cursor's x as well as the index, so a control can respond
            // to where along it the click landed.
            OptionControlClick(&g_TitleItem[TITLE_ITEM_OPTION_FIRST], c, g_Cursor.x, g_TitleSound);
        }
        return;
    }
    short highlight = OptionControlHighlight(c);
    if (highlight >= 0) HoverSet(highlight);  // a track keeps the hover as it is
}

// ---- animation ----

// Moves the blinking or pulsing alpha on, turning back at 0 and 255.
void Blink() {
    // Example: with a step of 5, a count of 258 becomes 255 and the step becomes -5; on the way
    // down, -2 becomes 0 and the step flips back to +5.
    if (g_TitleCount > 255) {
        g_TitleCount = 255;
        g_TitleBlinkStep = (short)-g_TitleBlinkStep;
    } else if (g_TitleCount < 0) {
        g_TitleCount = 0;
        g_TitleBlinkStep = (short)-g_TitleBlinkStep;
    }
}

// The hovered item's alpha pulses; no hover stops it at 0.
bool Pulse() {
    // With no hover the counter resets, so the next hovered item's pulse starts from fully
    // transparent.
    if (g_TitleHover == -1) {
        g_TitleCount = 0;
        return false;
    }
    g_TitleCount = (short)(g_TitleCount + g_TitleBlinkStep);
    Blink();
    return true;
}

void BarPulse() {
    if (!Pulse()) return;
    SPRITE_DATA& bar = g_TitleCell[TITLE_CELL_BAR];
    // Pulse has already returned false for a hover of -1, so g_TitleHover is a valid item index
    // here.
    bar.pos = g_TitleItem[g_TitleHover].pos;
    bar.alpha = g_TitleCount;
}

void RunnersMove() {
    for (SPRITE_DATA_EX& r : g_TitleRunner) {
        r.pos.x += r.speed;
        // The margin scales with zoom: at zoom 1 it is 192, so a runner is re-rolled once its x
        // drops below -192 or rises above 832.
        float margin = 0.6f * 320.0f * r.zoom;
        if (r.pos.x < -margin || r.pos.x > 640.0f + margin) TitleRunnerRoll(&r, 1, true);
    }
}

void TabsMove() {
    for (short k = 0; k < TITLE_TAB_MAX; ++k) {
        // The hovered tab's speed grows by 1 each frame and every other tab's shrinks by 1, so the
        // hovered tab accelerates down and the others rise back.
        g_TitleTabSpeed[k] = (short)(g_TitleTabSpeed[k] + (g_TitleHover - TITLE_ITEM_TAB_RECORD == k ? 1 : -1));
        g_TitleTabDrop[k] = (short)(g_TitleTabDrop[k] + g_TitleTabSpeed[k]);
        // Reaching either end pins the drop there and zeroes the speed, so a tab never bounces.
        if (g_TitleTabDrop[k] > TAB_DROP_MAX || g_TitleTabDrop[k] < 0) {
            g_TitleTabDrop[k] = g_TitleTabDrop[k] > TAB_DROP_MAX ? TAB_DROP_MAX : 0;
            g_TitleTabSpeed[k] = 0;
        }
    }
}

void PanelFade() {
    // Resetting the last choice as well makes the next pick fade in from 0.
    if (g_TitleChoice == TITLE_CHOICE_NONE) {
        g_TitlePanelAlpha = 0;
        g_TitleLastChoice = TITLE_CHOICE_NONE;
        return;
    }
    // Switching tabs restarts the fade so the new panel does not appear at the old alpha.
    if (g_TitleChoice != g_TitleLastChoice) {
        g_TitlePanelAlpha = 0;
        g_TitleLastChoice = g_TitleChoice;
    }
    // Two per frame takes the panel from 0 to 255 in 128 frames.
    g_TitlePanelAlpha = (short)(g_TitlePanelAlpha + 2);
    if (g_TitlePanelAlpha > 255) g_TitlePanelAlpha = 255;
    const float a = g_TitlePanelAlpha;
    g_TitleCell[TITLE_CELL_PANEL].alpha = a;
    g_TitleCell[TITLE_CELL_BEST_LABEL].alpha = a;
    g_TitleCell[TITLE_CELL_DIGITS].alpha = a;
    if (g_TitleChoice == TITLE_CHOICE_RECORD) {
        for (short c = TITLE_CELL_RECORD_HEADING; c <= TITLE_CELL_TOTAL_LABEL; ++c) g_TitleCell[c].alpha = a;
    } else {
        // Mission choices follow MISSION1 in order, so m selects the matching picture and text
        // cells.
        short m = (short)(g_TitleChoice - TITLE_CHOICE_MISSION1);
        g_TitleCell[TITLE_CELL_MISSION_PICTURE + m].alpha = a;
        g_TitleCell[TITLE_CELL_MISSION_TEXT + m].alpha = a;
    }
    // The chosen tab stays down.
    g_TitleTabDrop[g_TitleChoice - TITLE_CHOICE_RECORD] = TAB_DROP_MAX;
}

void TabsPlace() {
    // Places the record tab, the first mission tab, and one more tab per clear, but never past the
    // tab just before Start. Example: with 0 clears, two tabs are placed.
    short last = (short)(TITLE_ITEM_TAB_RECORD + 1 + g_TitleClear);
    if (last > TITLE_ITEM_START - 1) last = TITLE_ITEM_START - 1;
    for (short i = TITLE_ITEM_TAB_RECORD; i <= last; ++i)
        g_TitleItem[i].pos.y = (float)(g_TitleTabDrop[i - TITLE_ITEM_TAB_RECORD] - 20);
}

void Animate() {
    switch (g_TitleState) {
    case TITLE_STATE_LOGO: g_TitleCell[TITLE_CELL_LOGO].alpha = g_TitleCount; break;
    case TITLE_STATE_PROMPT:
        RunnersMove();
        Blink();
        g_TitleCell[TITLE_CELL_LOGO].alpha = 255.0f;
        g_TitleCell[TITLE_CELL_PROMPT].alpha = g_TitleCount;
        break;
    case TITLE_STATE_MENU:
        RunnersMove();
        BarPulse();
        break;
    case TITLE_STATE_MISSION:
        RunnersMove();
        // TabsMove runs before PanelFade, which then forces the chosen tab fully down before
        // TabsPlace turns drop values into y positions.
        BarPulse();
        TabsMove();
        PanelFade();
        TabsPlace();
        break;
    case TITLE_STATE_OPTION:
        for (short row = 0; row < 3; ++row)
            g_TitleCell[TITLE_CELL_KNOB_BGM + row].pos = D3DXVECTOR3(OptionKnobX(row), OPTION_KNOB_Y[row], 0.0f);
        // In this state the hovered index is used directly as a cell index.
        if (Pulse()) g_TitleCell[g_TitleHover].alpha = g_TitleCount;
        break;
    default: break;
    }
    g_TitleCell[TITLE_CELL_CURSOR].pos = D3DXVECTOR3(g_Cursor.x, g_Cursor.y, 0.0f);
    // The cursor cell is placed on every call, whichever state is active.
    g_TitleCursorPlaced = true;
}

}  // namespace

void TitleUpdate() {
    KeyTriggerUpdate(VK_LBUTTON, &g_TitleKey[VK_LBUTTON]);
    // Only the frame on which the button goes down counts as a click, so holding the button does
    // not repeat it.
    g_TitleClick = g_TitleKey[VK_LBUTTON] == KEY_STATE_TRIGGER;
    GetCursorPos(&g_CursorPos);
    // Subtracts the window origin and its frame, then scales to 640 x 480. Example: in a 1280-wide
    // client area, client x 640 maps to 320.
    g_Cursor = D3DXVECTOR3((float)(g_CursorPos.x - g_Window.x - WINDOW_FRAME_X) * 640.0f / (float)g_Window.width,
                           (float)(g_CursorPos.y - g_Window.y - WINDOW_FRAME_Y) * 480.0f / (float)g_Window.height,
                           0.0f);

    switch (g_TitleState) {
    case TITLE_STATE_LOGO: LogoStep(); break;
    case TITLE_STATE_PROMPT: PromptStep(); break;
    case TITLE_STATE_MENU: MenuStep(); break;
    case TITLE_STATE_MISSION: MissionStep(); break;
    case TITLE_STATE_OPTION: OptionStep(); break;
    default: break;
    }

    // The title picture scrolls one pixel left per frame, wrapping after 641.
    SPRITE_DATA& picture = g_TitleCell[TITLE_CELL_PICTURE];
    picture.pos.x -= 1.0f;
    if (picture.pos.x < -320.0f) picture.pos.x = 320.0f;

    // Animate runs after the state step, so a state changed this frame is animated in the same
    // frame.
    Animate();
}
