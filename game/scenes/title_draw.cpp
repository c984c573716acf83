// The title's drawing: one sprite pass per frame, changing no state.
#include <initializer_list>

#include "app.h"
#include "game.h"
#include "title.h"

namespace {

// Stretched over texture 0, which is one pixel, to cover the whole screen.
const RECT kScreen = {0, 0, 640, 480};  // the backdrop and the veil
constexpr float kGlyphStep = 16.0f;     // neighbouring digits: the cell width less 8

// The largest values the digit rows can show.
constexpr int kKillMax = 9999;
// 359,999,000 milliseconds, well inside an int.
constexpr int kTotalTimeMax = ((99 * 60 + 59) * 60 + 59) * 1000;  // 99:59:59
// 5,999,990 milliseconds; the hundredths stop at 99.
constexpr int kBestTimeMax = (99 * 60 + 59) * 1000 + 990;         // 99:59.99

// Pulls v into the range 0 to hi.
int Clamp(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// Half size, used as the pivot so positions name a sprite's centre.
D3DXVECTOR3 Centre(const SPRITE_DATA& s) { return D3DXVECTOR3(s.width / 2.0f, s.height / 2.0f, 0.0f); }

void Cell(short c) { SpriteDraw(g_pTitleSprite, g_TitleTex, g_TitleCell, c, Centre(g_TitleCell[c])); }
void Item(short i) { SpriteDraw(g_pTitleSprite, g_TitleTex, g_TitleItem, i, Centre(g_TitleItem[i])); }

// Identity transform, then texture 0 over the screen tinted by color.
void Plain(D3DCOLOR color) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    g_pTitleSprite->SetTransform(&identity);
    g_pTitleSprite->Draw(g_TitleTex[0], &kScreen, nullptr, nullptr, color);
}

// One glyph of the digit strip, scaled about its own centre and moved from
// the strip's position.
void Glyph(short glyph, float scale, float dx, float dy) {
    D3DXMATRIX s, t;
    D3DXMatrixScaling(&s, scale, scale, scale);
    D3DXMatrixTranslation(&t, dx, dy, 0.0f);
    const SPRITE_DATA& strip = g_TitleCell[TITLE_CELL_DIGITS];
    // The glyph selects which part of the digit strip is drawn.
    SpriteDrawCell(g_pTitleSprite, g_TitleTex, g_TitleCell, TITLE_CELL_DIGITS, Centre(strip), glyph, s * t);
}

void Runners() {
    // Both runners pivot on runner 0's size, since they share the logo rectangle.
    D3DXVECTOR3 centre(g_TitleRunner[0].width / 2.0f, g_TitleRunner[0].height / 2.0f, 0.0f);
    // The larger one on top; runner 0 on top of an equal one.
    short first = g_TitleRunner[0].zoom >= g_TitleRunner[1].zoom ? 1 : 0;
    for (short n = 0; n < TITLE_RUNNER_MAX; ++n) {
        short r = n == 0 ? first : (short)(1 - first);
        D3DXMATRIX m;
        D3DXMatrixScaling(&m, g_TitleRunner[r].zoom, g_TitleRunner[r].zoom, 1.0f);
        SpriteDrawMatrixEx(g_pTitleSprite, g_TitleTex, g_TitleRunner, r, centre, m);
    }
}

void Records() {
    // Record 0 holds the totals over all play.
    const SCORE_DATA& total = g_TitleScore[0];
    for (short c : {TITLE_CELL_PANEL, TITLE_CELL_RECORD_HEADING, TITLE_CELL_KILL_LABEL, TITLE_CELL_KILL_MARK,
                    TITLE_CELL_TOTAL_LABEL})
        Cell(c);
    short glyphs[8];
    short n = TitleKillGlyphs(total.kill, glyphs);
    // Digits go leftward from the strip's position, lowest first; the kill row sits 45 left and 90
    // up.
    for (short k = 0; k < n; ++k) Glyph(glyphs[k], 1.0f, -kGlyphStep * k - 45.0f, -90.0f);
    TitleTotalTimeGlyphs(total.time, glyphs);
    for (short k = 0; k < 8; ++k) Glyph(glyphs[k], 1.0f, -kGlyphStep * k, -20.0f);
}

void BestTime(short mission) {
    Cell(TITLE_CELL_PANEL);
    Cell(TITLE_CELL_BEST_LABEL);
    short glyphs[8];
    // Missions 1 to 3 read records 1 to 3.
    TitleBestTimeGlyphs(g_TitleScore[mission].time, glyphs);
    // The hundredths at 0.8 of the size, lowered by a tenth of the strip's height.
    const float drop = g_TitleCell[TITLE_CELL_DIGITS].height / 10.0f;
    for (short k = 0; k < 8; ++k) {
        if (k < 2) Glyph(glyphs[k], 0.8f, -kGlyphStep * k, drop);
        else Glyph(glyphs[k], 1.0f, -kGlyphStep * k, 0.0f);
    }
    // Mission texts start at cell 25, so mission 2 uses cell 26.
    Cell((short)(TITLE_CELL_MISSION_TEXT + mission - 1));
    Item(TITLE_ITEM_START);
}

void MissionPage() {
    const bool mission = g_TitleChoice >= TITLE_CHOICE_MISSION1 && g_TitleChoice <= TITLE_CHOICE_MISSION3;
    // Only meaningful when mission is true, and used only then.
    const short m = (short)(g_TitleChoice - TITLE_CHOICE_MISSION1 + 1);
    if (mission) Cell((short)(TITLE_CELL_MISSION_PICTURE + m - 1));
    // Record tab plus one more tab per stage cleared: a clear level of 0 gives tabs 15 and 16, and
    // 2 gives up to 18, the cap.
    short last = (short)(TITLE_ITEM_TAB_RECORD + 1 + g_TitleClear);
    if (last > TITLE_ITEM_START - 1) last = TITLE_ITEM_START - 1;
    for (short i = TITLE_ITEM_TAB_RECORD; i <= last; ++i) Item(i);
    // The bar sits behind back or start while one of them is hovered.
    if (g_TitleHover == TITLE_ITEM_BACK || g_TitleHover == TITLE_ITEM_START) Cell(TITLE_CELL_BAR);
    Item(TITLE_ITEM_BACK);
    if (g_TitleChoice == TITLE_CHOICE_RECORD) Records();
    else if (mission) BestTime(m);
}

void OptionPage() {
    for (short c = TITLE_CELL_LABEL_BGM; c < TITLE_CELL_LABEL_BGM + 3; ++c) Cell(c);
    for (short i = 4; i <= 6; ++i) Item(i);
    for (short c = TITLE_CELL_KNOB_BGM; c < TITLE_CELL_KNOB_BGM + 3; ++c) Cell(c);
    for (short i = 7; i <= 12; ++i) Item(i);
    // A hovered item numbered 12 to 19 also draws the cell of the same number.
    if (g_TitleHover >= 12 && g_TitleHover <= 19) Cell(g_TitleHover);
    Item(13);
    Item(14);
}

void Page() {
    // Unknown states draw only the backdrop, picture, cursor and veil.
    switch (g_TitleState) {
    case TITLE_STATE_LOGO: Cell(TITLE_CELL_LOGO); break;
    case TITLE_STATE_PROMPT:
        Runners();
        Cell(TITLE_CELL_LOGO);
        Cell(TITLE_CELL_PROMPT);
        break;
    case TITLE_STATE_MENU:
        Runners();
        if (g_TitleHover != -1) Cell(TITLE_CELL_BAR);
        Cell(TITLE_CELL_LOGO);
        for (short i = TITLE_ITEM_MENU_MISSION; i <= TITLE_ITEM_MENU_QUIT; ++i) Item(i);
        break;
    case TITLE_STATE_MISSION: MissionPage(); break;
    case TITLE_STATE_OPTION: OptionPage(); break;
    default: break;
    }
}

}  // namespace

short TitleKillGlyphs(int kills, short glyphs[4]) {
    // Example 305: at d 4, 305 divided by 1000 is 0; at d 3 it is 3, so n is 3 and the glyphs are
    // 5, 0, 3. Zero keeps n at 1, giving one 0.
    int k = Clamp(kills, kKillMax);
    short n = 1;
    for (short d = 4; d >= 2; --d) {
        int p = 1;
        for (short e = 1; e < d; ++e) p *= 10;
        if (k / p >= 1) {
            n = d;
            break;
        }
    }
    // p ends at 10000 at most, which still fits a short.
    for (short i = 0, p = 1; i < n; ++i, p = (short)(p * 10)) glyphs[i] = (short)(k / p % 10);
    return n;
}

void TitleTotalTimeGlyphs(int milliseconds, short glyphs[8]) {
    // Example 3,725,000 ms gives 5, 0, sep, 2, 0, sep, 1, 0, which reads 01:02:05 right to left.
    int t = Clamp(milliseconds, kTotalTimeMax);
    glyphs[0] = (short)(t / 1000 % 60 % 10);
    glyphs[1] = (short)(t / 1000 % 60 / 10);
    glyphs[2] = 10;
    glyphs[3] = (short)(t / 60000 % 60 % 10);
    glyphs[4] = (short)(t / 600000 % 6);
    glyphs[5] = 10;
    glyphs[6] = (short)(t / 3600000 % 10);
    glyphs[7] = (short)(t / 3600000 / 10 % 10);
}

void TitleBestTimeGlyphs(int milliseconds, short glyphs[8]) {
    // Example 83,450 ms gives 5, 4, separator 11, 3, 2, separator 10, 1, 0, which reads 01:23.45.
    int t = Clamp(milliseconds, kBestTimeMax);
    glyphs[0] = (short)(t / 10 % 100 % 10);
    glyphs[1] = (short)(t / 10 % 100 / 10);
    glyphs[2] = 11;
    glyphs[3] = (short)(t / 1000 % 60 % 10);
    glyphs[4] = (short)(t / 1000 % 60 / 10);
    glyphs[5] = 10;
    glyphs[6] = (short)(t / 60000 % 10);
    // No modulo is needed: at the clamp limit this is 9.
    glyphs[7] = (short)(t / 600000);
}

void TitleDraw() {
    // Without a sprite nothing is drawn at all.
    if (!g_pTitleSprite) return;
    g_pTitleSprite->Begin(D3DXSPRITE_ALPHABLEND);
    Plain(0xFF404040);
    Cell(TITLE_CELL_PICTURE);
    D3DXMATRIX right;
    // A second copy of the picture is drawn 640 to the right of the first.
    D3DXMatrixTranslation(&right, 640.0f, 0.0f, 0.0f);
    SpriteDrawMatrix(g_pTitleSprite, g_TitleTex, g_TitleCell, TITLE_CELL_PICTURE, Centre(g_TitleCell[TITLE_CELL_PICTURE]),
                     right);
    Page();
    // The cursor is hidden during any fade and until input has placed it.
    if (!g_FadeFlg && g_TitleCursorPlaced)
        SpriteDraw(g_pTitleSprite, g_TitleTex, g_TitleCell, TITLE_CELL_CURSOR, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // Fade alpha goes in the top byte with black colour, so 255 covers the screen completely.
    Plain((D3DCOLOR)(g_FadeAlpha & 0xFF) << 24);
    g_pTitleSprite->End();
}
