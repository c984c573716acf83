// The options page that the title and the pause share: a track with a minus
// and a plus button for the music volume, the effect volume and the mouse
// sensitivity, a default button and a back button, and what a click on each
// does to g_Option and to the page's three sounds (music, enter, select).
#pragma once

#include <windows.h>
#include <dsound.h>

#include "sprite.h"

// Controls in table order; each page keeps them as consecutive items.
constexpr short OPTION_CONTROL_BGM_TRACK = 0;
constexpr short OPTION_CONTROL_SE_TRACK = 1;
constexpr short OPTION_CONTROL_SENS_TRACK = 2;
constexpr short OPTION_CONTROL_BGM_MINUS = 3;
constexpr short OPTION_CONTROL_SE_MINUS = 4;
constexpr short OPTION_CONTROL_SENS_MINUS = 5;
constexpr short OPTION_CONTROL_BGM_PLUS = 6;
constexpr short OPTION_CONTROL_SE_PLUS = 7;
constexpr short OPTION_CONTROL_SENS_PLUS = 8;
constexpr short OPTION_CONTROL_DEFAULT = 9;
constexpr short OPTION_CONTROL_BACK = 10;
constexpr short OPTION_CONTROL_COUNT = 11;
// The first of the eight highlight cells (buttons 3..10) on both pages;
// button c lights cell c + OPTION_HIGHLIGHT_BASE - OPTION_CONTROL_BGM_MINUS.
constexpr short OPTION_HIGHLIGHT_BASE = 12;

// Entries of a menu sound set.
constexpr int MENU_SOUND_BGM = 0;
constexpr int MENU_SOUND_ENTER = 1;
constexpr int MENU_SOUND_SELECT = 2;

// Fills the eleven control cells: tracks and buttons from the texture
// `trackTex`, the default and back labels from `labelTex`.
void OptionControlFill(SPRITE_DATA* controls, short trackTex, short labelTex);
// The first control under the cursor, -1 for none.
short OptionControlHit(const SPRITE_DATA* controls, D3DXVECTOR3 cursor);
// The highlight cell of a button, -1 for a track.
short OptionControlHighlight(short control);
// A click on control 0..9 (back is the page's own): changes g_Option and
// plays what the control asks for. cursorX is in the 640 x 480 screen.
void OptionControlClick(const SPRITE_DATA* controls, short control, float cursorX,
                        IDirectSoundBuffer8** sounds);
// Where the knob of row 0 (music), 1 (effects) or 2 (sensitivity) stands.
float OptionKnobX(short row);
constexpr float OPTION_KNOB_Y[3] = {140.0f, 210.0f, 280.0f};

// Menu sound helpers; an absent (null) buffer is skipped.
void MenuSoundRestart(IDirectSoundBuffer8* sound);  // rewound, played once
void MenuSoundVolume(IDirectSoundBuffer8* sound, short volume);
