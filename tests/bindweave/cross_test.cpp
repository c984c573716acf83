// A file saved by the tool is read by the game into the key table the tool
// showed: every binding stands for the key or button that was pressed.
#include "keybind.h"

#include "tool_fixture.h"

namespace {

struct Press {
    int box;       // the box clicked, then the input below
    int button;    // mouse button 0..2, or -1 for the key
    UINT vk;
    UINT scan;
    bool extended;
    const char* name;  // what the box shows, and shows again when the file is read back
};

TEST_F(ToolTest, GameReadsWhatTheToolSaved) {
    WriteFile("Data/Bindweave.dat", FileBytes(UnusualNames()));
    const Press presses[] = {
        {IDC_MOVE_FORWARD, -1, VK_UP, 0x48, true, "UP"},
        {IDC_MOVE_BACK, -1, VK_DOWN, 0x50, false, "DOWN"},  // keypad, no Num Lock
        {IDC_MOVE_RIGHT, -1, VK_RIGHT, 0x4D, true, "RIGHT"},
        {IDC_MOVE_LEFT, -1, VK_LEFT, 0x4B, false, "LEFT"},
        {IDC_NEWSPAPER, -1, '7', 0x08, false, "7"},
        {IDC_SPRAY, -1, VK_SHIFT, 0x36, false, "SHIFT"},  // right Shift
        {IDC_GAS, -1, VK_CONTROL, 0x1D, true, "CTRL"},    // right Ctrl
        {IDC_CANDLE, -1, 'Z', 0x2C, false, "Z"},
        {IDC_JUMP, -1, VK_SPACE, 0x39, false, "SPACE"},
        {IDC_CROUCH, -1, VK_TAB, 0x0F, false, "TAB"},
        {IDC_ACTION, 2, 0, 0, false, "ホイールクリック"},
        {IDC_USE_RIGHT, 1, 0, 0, false, "右クリック"},
        {IDC_USE_LEFT, 0, 0, 0, false, "左クリック"},
        {IDC_SPRAY_DROP, -1, 'R', 0x13, false, "R"},
        {IDC_SWITCH_LEFT, -1, '0', 0x0B, false, "0"},
        {IDC_INFO, -1, 'Q', 0x10, false, "Q"},
    };
    std::vector<std::string> shown;
    for (const Press& p : presses) {
        Step([p] { Click(p.box); });
        Step([p] {
            if (p.button < 0) Key(p.vk, p.scan, p.extended);
            else if (p.button == 0) Click(p.box);  // the left button on the box itself
            else Click(p.box, p.button);
        });
    }
    Step([&] {
        for (int id : kRecordIds) shown.push_back(BoxText(id));
        Click(IDOK);
    });
    RunTool();
    ASSERT_EQ(shown.size(), 16u);
    // Opened again, the tool shows in each box what was pressed for it.
    std::vector<std::string> readBack;
    Step([&] {
        for (int id : kRecordIds) readBack.push_back(BoxText(id));
        Key(VK_ESCAPE, 0x01);
    });
    RunTool();
    for (const Press& p : presses) {
        int record = 0;
        while (kRecordIds[record] != p.box) ++record;
        EXPECT_EQ(shown[(size_t)record], p.name) << "shown after the press";
        EXPECT_EQ(readBack[(size_t)record], p.name) << "shown when read back";
    }

    char table[KEY_SLOT_COUNT];
    memset(table, 0x7f, sizeof(table));
    BindweaveLoad(table);
    const UINT buttonCode[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    for (const Press& p : presses) {
        int record = 0;
        while (kRecordIds[record] != p.box) ++record;
        SCOPED_TRACE(shown[(size_t)record]);
        UINT expected = p.button < 0 ? p.vk : buttonCode[p.button];
        EXPECT_EQ((unsigned char)table[KEY_RECORD_TABLE[record].slot], expected);
    }
    EXPECT_EQ(table[KEY_PAUSE], 27);
}

}  // namespace
