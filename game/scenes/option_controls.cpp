/*
 * Builds the eleven option controls of a page from a fixed table, finds the control under the
 * cursor, and turns a click into a change of g_Option with the sound that makes it heard. A page
 * fills its controls once and then hit-tests them each frame. A hovered button maps to a highlight
 * cell through OptionControlHighlight, a click goes to OptionControlClick, and OptionKnobX places
 * each knob back from g_Option. Tracks take the cursor's x, while buttons move by one step and
 * stop at the option's limits.
 */
#include "option_controls.h"

#include "overlay_common.h"
#include "savedata.h"

namespace {

struct CONTROL_CELL {
    float x, y, left, top, width, height;
    bool label;  // from the label texture
};

// Tracks sit at x 320 on rows 140, 210 and 280, with minus buttons at x 195 and plus buttons at x
// 445 on the same rows; default and back sit below.
const CONTROL_CELL kControls[OPTION_CONTROL_COUNT] = {
    {320, 140, 260, 400, 200, 32, false}, {320, 210, 260, 400, 200, 32, false},
    {320, 280, 260, 400, 200, 32, false}, {195, 140, 400, 440, 24, 32, false},
    {195, 210, 400, 440, 24, 32, false},  {195, 280, 400, 440, 24, 32, false},
    {445, 140, 400, 480, 24, 32, false},  {445, 210, 400, 480, 24, 32, false},
    {445, 280, 400, 480, 24, 32, false},  {320, 384, 260, 96, 200, 32, true},
    {320, 432, 260, 128, 200, 32, true},
};

const OPTION_DATA kOptionDefault = {-1000, -1000, 10.0f};
const D3DXVECTOR3 kPickDir(0.0f, 0.0f, 1.0f);

// Music changes are heard at once: the music starts again from its
// beginning, once.
void MusicApply(IDirectSoundBuffer8** sounds) {
    IDirectSoundBuffer8* music = sounds[MENU_SOUND_BGM];
    MenuSoundVolume(music, g_Option.bgmVolume);
    if (!music) return;
    music->Stop();
    music->SetCurrentPosition(0);
    music->Play(0, 0, 0);
}

void EffectApply(IDirectSoundBuffer8** sounds) {
    MenuSoundVolume(sounds[MENU_SOUND_ENTER], g_Option.seVolume);
    MenuSoundVolume(sounds[MENU_SOUND_SELECT], g_Option.seVolume);
    MenuSoundRestart(sounds[MENU_SOUND_ENTER]);
}

// One volume step: 10000 over the track's width (50 on a 200-wide track).
void VolumeStep(short* volume, short step, IDirectSoundBuffer8** sounds, bool music) {
    // At a limit the call returns before any sound, so a minus at the minimum stays silent.
    if (step < 0 ? *volume <= OPTION_VOLUME_MIN : *volume >= OPTION_VOLUME_MAX) return;
    // The sum is taken in int and clamped before it is stored back in the short.
    int v = *volume + step;
    *volume = (short)(v < OPTION_VOLUME_MIN ? OPTION_VOLUME_MIN : v > OPTION_VOLUME_MAX ? OPTION_VOLUME_MAX : v);
    if (music) MusicApply(sounds);
    else EffectApply(sounds);
}

void SensitivityStep(float step) {
    float& s = g_Option.sensitivity;
    if (step < 0.0f ? s <= OPTION_SENSITIVITY_MIN : s >= OPTION_SENSITIVITY_MAX) return;
    s += step;
    if (s < OPTION_SENSITIVITY_MIN) s = OPTION_SENSITIVITY_MIN;
    if (s > OPTION_SENSITIVITY_MAX) s = OPTION_SENSITIVITY_MAX;
}

// A track maps its 200 pixels from x 220 to 420 onto -10000 .. 0.
short TrackVolume(float cursorX) { return (short)((int)(cursorX - 320.0f) * 50 - 5000); }

}  // namespace

void OptionControlFill(SPRITE_DATA* controls, short trackTex, short labelTex) {
    for (short c = 0; c < OPTION_CONTROL_COUNT; ++c) {
        const CONTROL_CELL& k = kControls[c];
        controls[c] = OverlayCell(k.x, k.y, k.left, k.top, k.width, k.height, k.label ? labelTex : trackTex);
    }
}

short OptionControlHit(const SPRITE_DATA* controls, D3DXVECTOR3 cursor) {
    for (short c = 0; c < OPTION_CONTROL_COUNT; ++c)
        if (HitRayRect(controls[c].pos, controls[c].width, controls[c].height, cursor, kPickDir)) return c;
    return -1;
}

short OptionControlHighlight(short control) {
    // Only buttons 3..10 light up. For example, the sensitivity plus (8) gives 8 - 3 + 12 = cell
    // 17.
    if (control < OPTION_CONTROL_BGM_MINUS || control > OPTION_CONTROL_BACK) return -1;
    return (short)(control - OPTION_CONTROL_BGM_MINUS + OPTION_HIGHLIGHT_BASE);
}

void OptionControlClick(const SPRITE_DATA* controls, short control, float cursorX,
                        IDirectSoundBuffer8** sounds) {
    const short volumeStep = (short)(10000 / (int)controls[OPTION_CONTROL_BGM_TRACK].width);
    const short effectStep = (short)(10000 / (int)controls[OPTION_CONTROL_SE_TRACK].width);
    // The sensitivity step is 0.2 on a 200-wide track, which moves the knob by one pixel, just as
    // a volume step of 50 does.
    const float sensStep = 40.0f / controls[OPTION_CONTROL_SENS_TRACK].width;
    switch (control) {
    case OPTION_CONTROL_BGM_TRACK:
        // TrackVolume truncates to whole pixels, so a click lands on a multiple of 50; for
        // example, x 270.6 gives -49 * 50 - 5000 = -7450.
        g_Option.bgmVolume = TrackVolume(cursorX);
        MusicApply(sounds);
        break;
    case OPTION_CONTROL_SE_TRACK:
        g_Option.seVolume = TrackVolume(cursorX);
        EffectApply(sounds);
        break;
    case OPTION_CONTROL_SENS_TRACK:
        // Maps x 220 to 1, x 320 to 21 and x 420 to 41, the inverse of OptionKnobX row 2.
        g_Option.sensitivity = (cursorX - 320.0f) / 5.0f + 20.0f + 1.0f;
        break;
    case OPTION_CONTROL_BGM_MINUS: VolumeStep(&g_Option.bgmVolume, (short)-volumeStep, sounds, true); break;
    case OPTION_CONTROL_BGM_PLUS: VolumeStep(&g_Option.bgmVolume, volumeStep, sounds, true); break;
    case OPTION_CONTROL_SE_MINUS: VolumeStep(&g_Option.seVolume, (short)-effectStep, sounds, false); break;
    case OPTION_CONTROL_SE_PLUS: VolumeStep(&g_Option.seVolume, effectStep, sounds, false); break;
    case OPTION_CONTROL_SENS_MINUS: SensitivityStep(-sensStep); break;
    case OPTION_CONTROL_SENS_PLUS: SensitivityStep(sensStep); break;
    case OPTION_CONTROL_DEFAULT:
        // Defaults reach all three sounds at once. The enter sound plays at the new effect volume
        // after the music has restarted.
        g_Option = kOptionDefault;
        MenuSoundVolume(sounds[MENU_SOUND_ENTER], g_Option.seVolume);
        MenuSoundVolume(sounds[MENU_SOUND_SELECT], g_Option.seVolume);
        MusicApply(sounds);
        MenuSoundRestart(sounds[MENU_SOUND_ENTER]);
        break;
    default:
        break;
    }
}

float OptionKnobX(short row) {
    switch (row) {
    // Integer division puts volume -10000 at x 220 and 0 at x 420, one pixel per 50 units.
    case 0: return (float)(g_Option.bgmVolume / 50 + 420);
    case 1: return (float)(g_Option.seVolume / 50 + 420);
    default: return (g_Option.sensitivity - 1.0f) * 5.0f + 220.0f;
    }
}

// Plays once from the start, even if the sound was already playing.
void MenuSoundRestart(IDirectSoundBuffer8* sound) {
    if (!sound) return;
    sound->SetCurrentPosition(0);
    sound->Play(0, 0, 0);
}

void MenuSoundVolume(IDirectSoundBuffer8* sound, short volume) {
    if (sound) sound->SetVolume(volume);
}
