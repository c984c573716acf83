// The title scene: scrolling picture and logo, click prompt, main menu,
// mission page with records, and options. title.cpp holds the set-up, the
// release and the frame; title_menu.cpp the input and animation step;
// title_draw.cpp the drawing.
#pragma once

#include <windows.h>
#include <d3dx9.h>
#include <dsound.h>

#include "savedata.h"
#include "sprite.h"

constexpr short TITLE_STATE_LOGO = 0;     // the logo fades in
constexpr short TITLE_STATE_PROMPT = 1;   // logo, runners and the blinking click prompt
constexpr short TITLE_STATE_MENU = 2;     // mission page, options, quit
constexpr short TITLE_STATE_MISSION = 3;  // back, records tab, mission tabs, start
constexpr short TITLE_STATE_OPTION = 4;   // volumes, sensitivity, default, back

constexpr short TITLE_CHOICE_QUIT = -1;
constexpr short TITLE_CHOICE_NONE = 0;
constexpr short TITLE_CHOICE_RECORD = 1;
constexpr short TITLE_CHOICE_MISSION1 = 2;
constexpr short TITLE_CHOICE_MISSION2 = 3;  // open once stage 1 is cleared
constexpr short TITLE_CHOICE_MISSION3 = 4;  // open once stage 2 is cleared

constexpr short TAB_DROP_MAX = 36;  // how far a hovered tab hangs down

constexpr int TITLE_TEX_MAX = 8;
constexpr int TITLE_SOUND_MAX = 3;  // music, decide, hover (MENU_SOUND_*)
constexpr int TITLE_ITEM_MAX = 20;
constexpr int TITLE_CELL_MAX = 34;
constexpr int TITLE_RUNNER_MAX = 2;
constexpr int TITLE_TAB_MAX = 4;  // records, missions 1 to 3

// Items (picked against the cursor).
constexpr short TITLE_ITEM_MENU_MISSION = 0;
constexpr short TITLE_ITEM_MENU_OPTION = 1;
constexpr short TITLE_ITEM_MENU_QUIT = 2;
constexpr short TITLE_ITEM_BACK = 3;
constexpr short TITLE_ITEM_OPTION_FIRST = 4;  // the eleven option controls, 4 .. 14
constexpr short TITLE_ITEM_OPTION_BACK = 14;
constexpr short TITLE_ITEM_TAB_RECORD = 15;  // then the mission tabs 16, 17, 18
constexpr short TITLE_ITEM_START = 19;

// Cells (everything else).
constexpr short TITLE_CELL_CURSOR = 0;
constexpr short TITLE_CELL_PICTURE = 1;
constexpr short TITLE_CELL_LOGO = 2;
constexpr short TITLE_CELL_PROMPT = 3;
constexpr short TITLE_CELL_BAR = 4;
constexpr short TITLE_CELL_LABEL_BGM = 6;
constexpr short TITLE_CELL_KNOB_BGM = 9;  // then the effect and sensitivity knobs
constexpr short TITLE_CELL_MISSION_PICTURE = 20;  // 20, 21, 22
constexpr short TITLE_CELL_PANEL = 24;
constexpr short TITLE_CELL_MISSION_TEXT = 25;  // 25, 26, 27
constexpr short TITLE_CELL_RECORD_HEADING = 28;
constexpr short TITLE_CELL_KILL_MARK = 29;
constexpr short TITLE_CELL_KILL_LABEL = 30;
constexpr short TITLE_CELL_TOTAL_LABEL = 31;
constexpr short TITLE_CELL_BEST_LABEL = 32;
constexpr short TITLE_CELL_DIGITS = 33;

extern ID3DXSprite* g_pTitleSprite;
extern IDirect3DTexture9* g_TitleTex[TITLE_TEX_MAX];
extern IDirectSoundBuffer8* g_TitleSound[TITLE_SOUND_MAX];
extern SPRITE_DATA g_TitleItem[TITLE_ITEM_MAX];
extern SPRITE_DATA g_TitleCell[TITLE_CELL_MAX];
extern SPRITE_DATA_EX g_TitleRunner[TITLE_RUNNER_MAX];
extern short g_TitleState;
extern short g_TitleCount;      // logo alpha, or the blinking or pulsing alpha
extern short g_TitleBlinkStep;  // +5 or -5
extern int g_TitleKey[256];     // key edge states; only VK_LBUTTON is used
extern bool g_TitleClick;
extern short g_TitleHover;  // -1 for none
extern short g_TitleChoice;
extern short g_TitleLastChoice;
extern short g_TitlePanelAlpha;
extern short g_TitleTabSpeed[TITLE_TAB_MAX];
extern short g_TitleTabDrop[TITLE_TAB_MAX];
extern short g_TitleClear;  // highest stage cleared, as read at set-up
extern SCORE_DATA g_TitleScore[SCORE_RECORD_COUNT];
// Set by the first input step after set-up: until then the cursor cell has
// no position of its own and is not drawn.
extern bool g_TitleCursorPlaced;

void TitleInit();
short TitleRelease();  // SCENE_GAME_LOAD_INIT
void TitleKeyTriggerReset();
short TitleFrame();
void TitleUpdate();
void TitleDraw();

// Places runner r just outside the left (direction -1) or right (+1) edge,
// heading across, at a random size and height; with rollDirection the
// direction is drawn at random instead. Returns the direction used.
short TitleRunnerRoll(SPRITE_DATA_EX* runner, short direction, bool rollDirection);

// The glyphs of the records' digit rows, the lowest first (10 and 11 are the
// two separators). Values beyond what the row can show are held at its
// limit, negative ones at 0.
short TitleKillGlyphs(int kills, short glyphs[4]);  // returns how many are shown
void TitleTotalTimeGlyphs(int milliseconds, short glyphs[8]);  // hh:mm:ss
void TitleBestTimeGlyphs(int milliseconds, short glyphs[8]);   // mm:ss.hh
