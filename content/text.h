// Japanese labels rendered with FreeType into image cells.
#pragma once
#include <string>

#include "image.h"

struct TextStyle {
    int size = 22;                   // pixel height of the em square
    Rgba color = RGBA(255, 255, 255);
    Rgba outline = RGBA(0, 0, 0, 0);  // alpha 0: none
    int outlineWidth = 2;
    int margin = 3;                  // transparent border kept inside the cell
    int align = 0;                   // 0 centre, -1 left, +1 right
    int lineGap = 4;
};

bool TextInit(const char* fontPath);
void TextDone();
// Draws UTF-8 text (lines split at '\n') centred vertically in the cell (x, y, w, h).
// The size shrinks until the text fits inside the cell's margins; nothing is drawn outside the cell.
void DrawText(Image& im, int x, int y, int w, int h, const std::string& utf8, const TextStyle& st);
// Pixel width of one line at a size (for layout decisions).
int TextWidth(const std::string& utf8Line, int size);
