// Key-name texts by scan code. Letters and digits are named after the key's
// unshifted letter or digit in the current layout, which is also the key's
// virtual-key code, so a name always stands for the key that was pressed.
// Right Shift and Right Control carry the words that the key-binding tool
// folds into "SHIFT" and "CTRL"; the cursor keys are named alike on the
// keypad (without Num Lock they send the same virtual keys).
#include "mfc_model.h"

#include <cstring>

namespace pfmfc {

namespace {

struct Layout {
    char alnum[2][128];  // [extended][scan]
    Layout() {
        memset(alnum, 0, sizeof(alnum));
        const char* rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        const unsigned first[] = {0x02, 0x10, 0x1E, 0x2C};
        for (int r = 0; r < 4; ++r)
            for (unsigned i = 0; rows[r][i]; ++i) alnum[0][first[r] + i] = rows[r][i];
    }
};

Layout& L() {
    static Layout layout;
    return layout;
}

struct KeyName {
    unsigned scan;
    int extended;  // 0, 1, or -1 for either
    const char* name;
};

const KeyName kNames[] = {
    {0x01, 0, "Esc"},        {0x0C, 0, "-"},          {0x0D, 0, "="},
    {0x0E, 0, "Backspace"},  {0x0F, 0, "Tab"},        {0x1A, 0, "["},
    {0x1B, 0, "]"},          {0x1C, 0, "Enter"},      {0x1C, 1, "Num Enter"},
    {0x1D, 0, "Ctrl"},       {0x1D, 1, "Right Control"},
    {0x27, 0, ";"},          {0x28, 0, "'"},          {0x29, 0, "`"},
    {0x2A, 0, "Shift"},      {0x2B, 0, "\\"},         {0x33, 0, ","},
    {0x34, 0, "."},          {0x35, 0, "/"},          {0x35, 1, "Num /"},
    {0x36, -1, "Right Shift"}, {0x37, 0, "Num *"},    {0x37, 1, "Prnt Scrn"},
    {0x38, 0, "Alt"},        {0x38, 1, "Right Alt"},  {0x39, 0, "Space"},
    {0x3A, 0, "Caps Lock"},  {0x3B, 0, "F1"},         {0x3C, 0, "F2"},
    {0x3D, 0, "F3"},         {0x3E, 0, "F4"},         {0x3F, 0, "F5"},
    {0x40, 0, "F6"},         {0x41, 0, "F7"},         {0x42, 0, "F8"},
    {0x43, 0, "F9"},         {0x44, 0, "F10"},        {0x45, 0, "Pause"},
    {0x45, 1, "Num Lock"},   {0x46, 0, "Scroll Lock"},
    {0x47, 0, "Num 7"},      {0x47, 1, "Home"},
    {0x48, -1, "Up"},
    {0x49, 0, "Num 9"},      {0x49, 1, "Page Up"},    {0x4A, 0, "Num -"},
    {0x4B, -1, "Left"},
    {0x4C, 0, "Num 5"},
    {0x4D, -1, "Right"},
    {0x4E, 0, "Num +"},      {0x4F, 0, "Num 1"},      {0x4F, 1, "End"},
    {0x50, -1, "Down"},
    {0x51, 0, "Num 3"},      {0x51, 1, "Page Down"},  {0x52, 0, "Num 0"},
    {0x52, 1, "Insert"},     {0x53, 0, "Num Del"},    {0x53, 1, "Delete"},
    {0x56, 0, "\\"},         {0x57, 0, "F11"},        {0x58, 0, "F12"},
    {0x5B, 1, "Left Windows"}, {0x5C, 1, "Right Windows"}, {0x5D, 1, "Application"},
};

}  // namespace

char LayoutAlnum(unsigned scan, bool extended) {
    return scan < 128 ? L().alnum[extended ? 1 : 0][scan] : 0;
}

void LayoutSetAlnum(unsigned scan, bool extended, char c) {
    if (scan < 128) L().alnum[extended ? 1 : 0][scan] = c;
}

}  // namespace pfmfc

int WINAPI GetKeyNameTextA(LONG lParam, LPSTR lpString, int cchSize) {
    if (!lpString || cchSize <= 0) return 0;
    lpString[0] = '\0';
    unsigned scan = ((uint32_t)lParam >> 16) & 0xFF;
    bool extended = (lParam >> 24) & 1;
    bool eitherSide = (lParam >> 25) & 1;
    char single[2] = {pfmfc::LayoutAlnum(scan, extended), '\0'};
    const char* name = single[0] ? single : nullptr;
    if (!name && eitherSide) {
        if (scan == 0x36) name = "Shift";
        else if (scan == 0x1D) name = "Ctrl";
        else if (scan == 0x38) name = "Alt";
    }
    for (const pfmfc::KeyName& k : pfmfc::kNames) {
        if (name) break;
        if (k.scan == scan && (k.extended < 0 || (k.extended == 1) == extended)) name = k.name;
    }
    if (!name) return 0;
    int n = (int)strlen(name);
    if (n > cchSize - 1) n = cchSize - 1;
    memcpy(lpString, name, (size_t)n);
    lpString[n] = '\0';
    return n;
}
