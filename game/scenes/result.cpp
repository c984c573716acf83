// The result screen over the white veil: the run's kills and time revealed
// digit by digit, the new-record mark and the prompt that leads back to the
// title. When the veil is full it also stores the progress and the scores.
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "app.h"
#include "game.h"
#include "keystate.h"
#include "mesh.h"
#include "overlay_common.h"
#include "overlays.h"
#include "savedata.h"
#include "soundset.h"

// Shared by every draw of this screen; ResultDraw draws nothing while it is null.
ID3DXSprite* g_ResultSprite;
IDirect3DTexture9* g_ResultTex[RESULT_TEX_MAX];
IDirectSoundBuffer8* g_ResultSound[RESULT_SOUND_MAX];
// Indexed by virtual-key code; this screen reads only the VK_LBUTTON entry.
int g_ResultKeyTrigger[256];
// True only in a frame where the left button was just pressed and no fade is running.
bool g_ResultClick;
// Frame counter that drives the whole reveal; ResultFrame holds it at COUNT_PROMPT, or at
// COUNT_RECORD_PROMPT after a new record.
short g_ResultCount;
// Set by RecordsStore on the first frame and read every frame after to pick the counter's cap.
bool g_ResultNewRecord;
// Blink state that OverlayBlink moves by the step below; it becomes the alpha of the prompt cell
// 8.
short g_ResultBlink;
short g_ResultBlinkStep = 5;
// Cell 0 is moved to the cursor by ResultFrame and drawn last; cells 1 to 8 are the screen's
// parts.
SPRITE_DATA g_ResultCell[RESULT_CELL_MAX];

namespace {

// Index into g_ResultSound, which ResultSoundLoad fills from its file table in order.
constexpr int SOUND_MUSIC = 0;
constexpr int SOUND_NEW_SCORE = 3;
constexpr short COUNT_PROMPT = 600;         // the reveal is done, the prompt shows
constexpr short COUNT_RECORD_PROMPT = 800;  // the same after the new-record mark

// The glyph strip holds the digits 0..9 and two separators.
short Digit(long long value) { return (short)(value < 0 ? 0 : value > 9 ? 9 : value); }

// Scaling (s, s, 1), then a move by (dx, dy).
D3DXMATRIX GlyphTransform(float s, float dx, float dy) {
    D3DXMATRIX scale, move;
    D3DXMatrixScaling(&scale, s, s, 1.0f);
    D3DXMatrixTranslation(&move, dx, dy, 0.0f);
    // With D3DX row vectors, scale * move scales first, so the offset is not scaled with the
    // glyph.
    return scale * move;
}

// The running totals are held at their largest value instead of wrapping.
int AddTime(int total, unsigned int timeMs) {
    // Adding in long long cannot overflow, so the clamp sees the true sum: INT_MAX - 5 plus 10 ms
    // stays at INT_MAX.
    long long sum = (long long)total + (long long)timeMs;
    return (int)(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
}
short AddKills(short total, short kills) {
    // Same as AddTime in int: 32760 plus 20 kills stays at SHRT_MAX.
    int sum = (int)total + (int)kills;
    return (short)(sum > SHRT_MAX ? SHRT_MAX : sum < SHRT_MIN ? SHRT_MIN : sum);
}

void RecordsStore(unsigned int timeMs, short kills) {
    // Progress is written only when this stage is above what ClearLoad returns, so the stored
    // value never goes down.
    if (g_Stage > ClearLoad()) ClearSave(g_Stage);
    // A stage outside 1..3 records progress above but stores no score.
    if (g_Stage < 1 || g_Stage > 3) return;
    SCORE_DATA scores[SCORE_RECORD_COUNT];
    // Slot 0 holds the running totals and slots 1 to 3 the best run of each stage; a read of 0
    // counts as no file.
    int read = ScoreLoad(scores);
    // An equal time keeps the old record; the kills never decide. A best of
    // no time at all comes from a damaged or edited file and is no record.
    const int best = scores[g_Stage].time;
    // Worked: a best of 65000 ms and a run of 64999 ms make a record; a run of 65000 ms does not.
    g_ResultNewRecord = read == 0 || best <= 0 || (int)timeMs < best;
    if (g_ResultNewRecord) {
        scores[g_Stage].time = (int)timeMs;
        scores[g_Stage].kill = kills;
    }
    // The totals grow on every cleared run, record or not.
    scores[0].time = AddTime(scores[0].time, timeMs);
    scores[0].kill = AddKills(scores[0].kill, kills);
    ScoreSave(scores);
}

}  // namespace

// Resets the counter, blink and record flag, so each visit to the screen starts the reveal from
// frame 0.
void ResultInit() {
    OverlaySpriteCreate(&g_ResultSprite);
    TextureLoad(&g_ResultTex[0], "Tex/back.bmp", 1, 1, 0);
    TextureLoad(&g_ResultTex[1], "Tex/menu_str.png", 512, 512, 0);
    TextureLoad(&g_ResultTex[2], "Tex/menu_back.png", 512, 512, 0);
    TextureLoad(&g_ResultTex[3], "Tex/information_str.png", 512, 512, 0);
    ResultSoundLoad(g_ResultSound);
    g_ResultCount = 0;
    g_ResultBlink = 0;
    g_ResultBlinkStep = 5;
    g_ResultNewRecord = false;
    g_ResultCell[0] = OverlayCell(0, 0, 480, 480, 16, 24, 2);
    g_ResultCell[1] = OverlayCell(320, 100, 0, 80, 160, 40, 3);
    g_ResultCell[2] = OverlayCell(540, 216, 0, 40, 24, 32, 3);
    g_ResultCell[3] = OverlayCell(590, 332, 0, 40, 24, 32, 3);
    g_ResultCell[4] = OverlayCell(160, 216, 0, 130, 96, 32, 3);
    g_ResultCell[5] = OverlayCell(590, 216, 0, 170, 40, 40, 3);
    g_ResultCell[6] = OverlayCell(160, 332, 0, 220, 200, 32, 3);
    g_ResultCell[7] = OverlayCell(320, 300, 0, 260, 240, 64, 3);
    g_ResultCell[8] = OverlayCell(320, 430, 0, 330, 400, 40, 3);
}

void ResultRelease() {
    OverlayRelease(&g_ResultSprite, g_ResultTex, RESULT_TEX_MAX);
    ResultSoundRelease(g_ResultSound);
}

// The frame in which the veil is full comes in as GAME_STATE_TO_RESULT: it stores the records and
// starts the music, and every later frame runs the reveal. A click anywhere on the 640x480 screen
// either skips ahead or, once the prompt shows, returns GAME_STATE_TO_TITLE.
short ResultFrame(short state, unsigned int timeMs, short kills) {
    short result = state;
    int& button = g_ResultKeyTrigger[VK_LBUTTON];
    KeyTriggerUpdate(VK_LBUTTON, &button);
    g_ResultClick = button == KEY_STATE_TRIGGER && !g_FadeFlg;
    D3DXVECTOR3 cursor = OverlayCursorPoint();

    if (state == GAME_STATE_RESULT) {
        ++g_ResultCount;
        if (!g_ResultNewRecord) {
            if (g_ResultCount > COUNT_PROMPT) g_ResultCount = COUNT_PROMPT;
        } else {
            if (g_ResultCount > COUNT_RECORD_PROMPT) g_ResultCount = COUNT_RECORD_PROMPT;
            // Reaching 799 plays the record sound once just before the cap; a click that jumps
            // straight to 800 skips that frame, so it restarts the sound itself.
            if (g_ResultCount == COUNT_RECORD_PROMPT - 1) OverlaySoundRestart(g_ResultSound[SOUND_NEW_SCORE]);
        }
        if (g_ResultClick && OverlayHit(D3DXVECTOR3(320.0f, 240.0f, 0.0f), 640.0f, 480.0f, cursor)) {
            if (g_ResultCount < COUNT_PROMPT) {
                // Skips to the next multiple of 150: 70 becomes 150, 420 becomes 450 and 599
                // becomes 600.
                g_ResultCount = (short)((g_ResultCount / 150 + 1) * 150);
            } else if (g_ResultCount == COUNT_PROMPT || g_ResultCount == COUNT_RECORD_PROMPT) {
                result = GAME_STATE_TO_TITLE;
            } else {
                // A click during the record animation, counts 601 to 799, ends it at once.
                g_ResultCount = COUNT_RECORD_PROMPT;
                OverlaySoundRestart(g_ResultSound[SOUND_NEW_SCORE]);
            }
        }
    }
    if (result == GAME_STATE_TO_TITLE) OverlaySoundStop(g_ResultSound[SOUND_MUSIC]);
    // The prompt blinks only while the counter sits at one of its two caps, the same test
    // ResultDraw uses to show it.
    if (result == GAME_STATE_RESULT && (g_ResultCount == COUNT_PROMPT || g_ResultCount == COUNT_RECORD_PROMPT)) {
        OverlayBlink(&g_ResultBlink, &g_ResultBlinkStep);
        g_ResultCell[8].alpha = g_ResultBlink;
    }
    if (state == GAME_STATE_TO_RESULT) {
        result = GAME_STATE_RESULT;
        button = KEY_STATE_HOLD;  // a button held through the veil does not click
        OverlayMusicStart(g_ResultSound[SOUND_MUSIC], true);
        // Runs after the reveal block, which did not run this frame, and before any frame reads
        // g_ResultNewRecord.
        RecordsStore(timeMs, kills);
    }
    if (result != GAME_STATE_TO_RESULT) g_ResultCell[0].pos = cursor;
    // A debug trace of the counter for each frame the Control key is reported down.
    if (GetAsyncKeyState(VK_CONTROL)) {
        char trace[256];
        snprintf(trace, sizeof trace, "\nResultFrame(%d)\n", g_ResultCount);
        OutputDebugStringA(trace);
    }
    return result;
}

// The veil is drawn in every state at overlayAlpha; the scores appear only in GAME_STATE_RESULT.
void ResultDraw(short state, short overlayAlpha, unsigned int timeMs, short kills) {
    ID3DXSprite* sprite = g_ResultSprite;
    if (!sprite) return;
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    OverlayVeilDraw(sprite, g_ResultTex[0], overlayAlpha, 255, 255, 255);
    if (state == GAME_STATE_RESULT) {
        for (short c : {1, 4, 5, 6}) SpriteDraw(sprite, g_ResultTex, g_ResultCell, c, OverlayCentre(g_ResultCell[c]));

        // Two glyphs: a count of 100 or more shows as 99.
        int shownKills = kills < 0 ? 0 : kills > 99 ? 99 : kills;
        for (int k = 0; k < 2; ++k) {
            short glyph;
            D3DXMATRIX m;
            // Until its moment, at frame 51 or 101, each glyph shows a random digit at normal
            // size.
            if (g_ResultCount <= 50 * (k + 1)) {
                glyph = (short)(rand() % 10);
                m = GlyphTransform(1.0f, (float)(-24 * k - 8), 0.0f);
            } else {
                glyph = Digit(k == 0 ? shownKills % 10 : shownKills / 10);
                m = GlyphTransform(1.5f, (float)(-24 * k - 4), 0.0f);
            }
            SpriteDrawCell(sprite, g_ResultTex, g_ResultCell, 2, OverlayCentre(g_ResultCell[2]), glyph, m);
        }

        // Worked: 83456 ms gives 45 hundredths, 23 seconds and 1 minute, so the glyphs, right to
        // left, read 5 4, 11, 3 2, 10, 1 0.
        unsigned int hundredths = (timeMs / 10) % 100;
        unsigned int seconds = (timeMs / 1000) % 60;
        unsigned int minutes = (timeMs / 1000) / 60;
        // Values 10 and 11 are the two separators after the digits in the strip; they bypass Digit
        // so the clamp cannot turn them into 9.
        const long long glyphs[8] = {hundredths % 10, hundredths / 10, 11, seconds % 10, seconds / 10,
                                     10,              minutes % 10,    minutes / 10};
        for (int k = 0; k < 8; ++k) {
            bool separator = k == 2 || k == 5;
            // Glyph k settles at frame 251 + 50k: the hundredths first at 251, the tens of minutes
            // last at 551.
            bool hidden = g_ResultCount <= 200 + 50 * k;
            // Minutes above 99 clamp the tens glyph: 123 minutes show 9 3.
            short glyph = separator ? (short)glyphs[k] : Digit(glyphs[k]);
            D3DXMATRIX m;
            if (hidden) {
                if (!separator) glyph = (short)(rand() % 10);
                // The two hundredths glyphs are drawn smaller and lowered by 3.2.
                m = k < 2 ? GlyphTransform(0.8f, (float)(-16 * k), 3.2f) : GlyphTransform(1.0f, (float)(-18 * k), 0.0f);
            } else {
                m = k < 2 ? GlyphTransform(1.3f, (float)(-20 * k), 3.2f) : GlyphTransform(1.5f, (float)(-22 * k), 0.0f);
            }
            SpriteDrawCell(sprite, g_ResultTex, g_ResultCell, 3, OverlayCentre(g_ResultCell[3]), glyph, m);
        }

        if (g_ResultCount > COUNT_PROMPT) {
            // The mark shrinks onto its place: at frame 601 s is about 10.95, at 800 it is 1.
            float s = (float)(COUNT_RECORD_PROMPT - g_ResultCount) / 20.0f + 1.0f;
            D3DXMATRIX scale, turn;
            D3DXMatrixScaling(&scale, s, s, 1.0f);
            D3DXMatrixRotationZ(&turn, -0.2617994f);
            SpriteDrawMatrix(sprite, g_ResultTex, g_ResultCell, 7, OverlayCentre(g_ResultCell[7]), scale * turn);
        }
        if (g_ResultCount == COUNT_PROMPT || g_ResultCount == COUNT_RECORD_PROMPT)
            SpriteDraw(sprite, g_ResultTex, g_ResultCell, 8, OverlayCentre(g_ResultCell[8]));
        // The cursor cell is drawn last, so it lies over everything else.
        SpriteDraw(sprite, g_ResultTex, g_ResultCell, 0, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    }
    sprite->End();
}

// Re-applies the option volumes to the loaded set.
void ResultSetVolume() { ResultSoundSetVolume(g_ResultSound); }
