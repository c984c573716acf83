// The action slots, the key names a key-binding record may hold and the
// default bindings. Both programs read and write the same file, so this is
// the one list of them. The names are Shift-JIS bytes (compile with the game's
// execution character set).
#pragma once

// Action slots of the key table.
constexpr int KEY_MOVE_FORWARD = 0;
constexpr int KEY_MOVE_BACK = 1;
constexpr int KEY_MOVE_RIGHT = 2;
constexpr int KEY_MOVE_LEFT = 3;
constexpr int KEY_JUMP = 4;
constexpr int KEY_CROUCH = 5;
constexpr int KEY_USE_RIGHT = 6;
constexpr int KEY_USE_LEFT = 7;
constexpr int KEY_ACTION = 8;
constexpr int KEY_SPRAY_DROP = 9;
constexpr int KEY_PAUSE = 10;
constexpr int KEY_NEWSPAPER = 11;
constexpr int KEY_SPRAY = 12;
constexpr int KEY_GAS = 13;
constexpr int KEY_CANDLE = 14;
constexpr int KEY_SWITCH_LEFT = 15;
constexpr int KEY_INFO = 16;
constexpr int KEY_SLOT_COUNT = 17;
constexpr int KEY_RECORD_COUNT = 16;
constexpr char KEY_PAUSE_CODE = 27;  // Esc, whatever the file says
// Longest name a record may hold; the reader's buffer has room for a terminator.
constexpr int KEY_NAME_MAX = 19;

// A key name and the virtual-key code it stands for. Any other name stands
// for its first byte (a single letter or digit is its own code).
struct KEY_NAME {
    const char* name;
    char code;
};
inline constexpr KEY_NAME KEY_NAME_TABLE[] = {
    {"左クリック", 1},  {"右クリック", 2}, {"ホイールクリック", 4},
    {"SHIFT", 16},     {"CTRL", 17},      {"UP", 38},
    {"DOWN", 40},      {"RIGHT", 39},     {"LEFT", 37},
    {"SPACE", 32},     {"TAB", 9},
};
constexpr int KEY_NAME_COUNT = sizeof(KEY_NAME_TABLE) / sizeof(KEY_NAME_TABLE[0]);

// The records in file order: the slot each fills and its default binding.
struct KEY_RECORD {
    int slot;
    const char* name;
    char code;
};
inline constexpr KEY_RECORD KEY_RECORD_TABLE[KEY_RECORD_COUNT] = {
    {KEY_MOVE_FORWARD, "W", 0x57}, {KEY_MOVE_BACK, "S", 0x53},
    {KEY_MOVE_RIGHT, "D", 0x44},   {KEY_MOVE_LEFT, "A", 0x41},
    {KEY_NEWSPAPER, "2", 0x32},    {KEY_SPRAY, "3", 0x33},
    {KEY_GAS, "4", 0x34},          {KEY_CANDLE, "5", 0x35},
    {KEY_JUMP, "SPACE", 32},       {KEY_CROUCH, "C", 0x43},
    {KEY_ACTION, "E", 0x45},       {KEY_SPRAY_DROP, "R", 0x52},
    {KEY_USE_RIGHT, "右クリック", 2}, {KEY_USE_LEFT, "左クリック", 1},
    {KEY_SWITCH_LEFT, "1", 0x31},  {KEY_INFO, "TAB", 9},
};
