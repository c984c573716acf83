// Capturing a key or mouse button for a box: accepted and swallowed keys,
// duplicates, the click sequence of the left button, focus loss.
#include "tool_fixture.h"

#include "mfc_model.h"

namespace {

// The binding file each test writes before the tool starts and reads back after the tool has run.
const char kFile[] = "Data/Bindweave.dat";

// One row of the key table: the virtual-key code, scan code and extended flag handed to Key, and
// the name the box is expected to show after the press.
struct KeyCase {
    const char* what;
    UINT vk;
    UINT scan;
    bool extended;
    const char* name;  // nullptr: swallowed, the capture goes on
};

// Names as the game's key table knows them.
const KeyCase kKeys[] = {
    {"W", 'W', 0x11, false, "W"},
    {"digit 1", '1', 0x02, false, "1"},
    {"left Shift", VK_SHIFT, 0x2A, false, "SHIFT"},
    {"right Shift", VK_SHIFT, 0x36, false, "SHIFT"},
    {"left Ctrl", VK_CONTROL, 0x1D, false, "CTRL"},
    {"right Ctrl", VK_CONTROL, 0x1D, true, "CTRL"},
    {"Space", VK_SPACE, 0x39, false, "SPACE"},
    {"Tab", VK_TAB, 0x0F, false, "TAB"},
    {"up arrow", VK_UP, 0x48, true, "UP"},
    {"down arrow", VK_DOWN, 0x50, true, "DOWN"},
    {"left arrow", VK_LEFT, 0x4B, true, "LEFT"},
    {"right arrow", VK_RIGHT, 0x4D, true, "RIGHT"},
    {"keypad up, no Num Lock", VK_UP, 0x48, false, "UP"},
    {"keypad down, no Num Lock", VK_DOWN, 0x50, false, "DOWN"},
    {"keypad left, no Num Lock", VK_LEFT, 0x4B, false, "LEFT"},
    {"keypad right, no Num Lock", VK_RIGHT, 0x4D, false, "RIGHT"},
    {"Esc", VK_ESCAPE, 0x01, false, nullptr},
    {"Enter", VK_RETURN, 0x1C, false, nullptr},
    {"Backspace", VK_BACK, 0x0E, false, nullptr},
    {"F1", VK_F1, 0x3B, false, nullptr},
    {"keypad 5, Num Lock", VK_NUMPAD0 + 5, 0x4C, false, nullptr},
    {"keypad 5, no Num Lock", VK_CLEAR, 0x4C, false, nullptr},
    {"a letter key without a name", 'Q', 0x7F, false, nullptr},
};

// For each row: a fresh file and script, a click on the info box to open a capture, the key, then
// the box text, capture flag, save state and focus recorded and the file saved. A named key lands
// in record 15. A swallowed key leaves the capture open, so the background click binds the left
// button there instead, saving 左クリック.
TEST_F(ToolTest, EachKeyBindsItsGameNameOrIsSwallowed) {
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.what);
        WriteFile(kFile, FileBytes(UnusualNames()));
        // Called on every pass because each row queues its own steps and runs the tool again.
        pfmfc::ScriptReset();
        std::string box;
        // Starts at -1, which is neither 0 nor 1, so a step that never ran fails the flag check
        // below.
        int flag = -1;
        bool saveEnabled = false;
        int focus = 0;
        Step([] { Click(IDC_INFO); });
        Step([&] { Key(k.vk, k.scan, k.extended); });
        // The state is copied into locals while the dialog still exists and is checked only after
        // SaveAndExpect has run the tool.
        Step([&] {
            box = BoxText(IDC_INFO);
            flag = Dlg()->m_nFlg;
            saveEnabled = SaveEnabled();
            focus = FocusId();
            // A swallowed key leaves the capture open; a click elsewhere ends it.
            if (!k.name) ClickBackground();
        });
        // Record 15 is the info box's slot, as in the other tests that bind it.
        SaveAndExpect(kFile, With(UnusualNames(), 15, k.name ? k.name : "左クリック"));
        if (k.name) {
            EXPECT_EQ(box, k.name);
            // In these tests m_nFlg is 1 while a capture is open and 0 otherwise; a binding also
            // re-enables save and moves the focus to it.
            EXPECT_EQ(flag, 0);
            EXPECT_TRUE(saveEnabled);
            EXPECT_EQ(focus, IDOK);
        } else {
            // A swallowed key leaves the box blank, the capture open, save disabled and the focus
            // on the box.
            EXPECT_EQ(box, "");
            EXPECT_EQ(flag, 1);
            EXPECT_FALSE(saveEnabled);
            EXPECT_EQ(focus, IDC_INFO);
        }
    }
}

// W pressed while Alt is held is not taken as W: the box stays blank and the capture stays open.
TEST_F(ToolTest, AltCombinationDoesNotBindAndTheCaptureGoesOn) {
    WriteFile(kFile, FileBytes(UnusualNames()));
    Step([] { Click(IDC_INFO); });
    Step([] {
        // InputKey's last argument is true for a key-down and false for a key-up, as the press and
        // release pairs here show.
        pfmfc::InputKey(VK_MENU, 0x38, false, true);
        Key('W', 0x11);
        pfmfc::InputKey(VK_MENU, 0x38, false, false);
    });
    Step([] {
        EXPECT_EQ(BoxText(IDC_INFO), "");
        EXPECT_EQ(Dlg()->m_nFlg, 1);
        EXPECT_EQ(FocusId(), IDC_INFO);
        // The window is closed instead of saved, so the unchanged file at the end shows no binding
        // was written.
        pfmfc::InputClose();
    });
    RunTool();
    EXPECT_EQ(ReadFile(kFile), FileBytes(UnusualNames()));
}

// In the default names, W already belongs to record 0. Pressing W for the move-back box (record 1)
// is refused, and the caption names the key. Q then binds, restores the caption, and only record 1
// changes in the saved file.
TEST_F(ToolTest, DuplicateIsRefusedUntilAnotherKey) {
    WriteFile(kFile, FileBytes(DefaultNames()));
    Step([] { Click(IDC_MOVE_BACK); });
    Step([] { Key('W', 0x11); });
    Step([] {
        EXPECT_EQ(Caption(), "[W]はすでに使われています");
        EXPECT_EQ(BoxText(IDC_MOVE_BACK), "");
        EXPECT_EQ(Dlg()->m_nFlg, 1);
        EXPECT_FALSE(SaveEnabled());
        // Pressed while the refusal is still showing, to check that the capture takes the next
        // key.
        Key('Q', 0x10);
    });
    Step([] {
        EXPECT_EQ(Caption(), "Bindweave");
        EXPECT_EQ(BoxText(IDC_MOVE_BACK), "Q");
        EXPECT_EQ(Dlg()->m_nFlg, 0);
        Click(IDOK);
    });
    RunTool();
    NameList expected = DefaultNames();
    expected[1] = "Q";
    EXPECT_EQ(ReadFile(kFile), FileBytes(expected));
}

// The move-forward box already holds W, so pressing W again for it is accepted with no duplicate
// caption; Esc then leaves without saving.
TEST_F(ToolTest, TheBoxOwnNameIsNoDuplicate) {
    WriteFile(kFile, FileBytes(DefaultNames()));
    Step([] { Click(IDC_MOVE_FORWARD); });
    Step([] { Key('W', 0x11); });
    Step([] {
        EXPECT_EQ(Caption(), "Bindweave");
        EXPECT_EQ(BoxText(IDC_MOVE_FORWARD), "W");
        EXPECT_EQ(Dlg()->m_nFlg, 0);
        Key(VK_ESCAPE, 0x01);
    });
    RunTool();
}

// A right (1) or middle (2) press on a capturing box binds at once. The next left click on the box
// opens a new capture, and Q fills it in record 6, the gas box's slot.
TEST_F(ToolTest, RightAndMiddleButtonsBindAndTheNextClickCaptures) {
    struct ButtonCase {
        int button;
        const char* name;
    };
    const ButtonCase cases[] = {{1, "右クリック"}, {2, "ホイールクリック"}};
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(kFile, FileBytes(UnusualNames()));
        pfmfc::ScriptReset();
        Step([] { Click(IDC_GAS); });
        // The second argument picks the mouse button; a bare Click is the left one.
        Step([&] { Click(IDC_GAS, c.button); });
        Step([&] {
            EXPECT_EQ(BoxText(IDC_GAS), c.name);
            EXPECT_EQ(Dlg()->m_nFlg, 0);
            // m_LFlg is 0 here, as after a key binding, and the next left click opens a capture.
            EXPECT_EQ(Dlg()->m_editGas.m_LFlg, 0);
            Click(IDC_GAS);
        });
        Step([] {
            EXPECT_EQ(Dlg()->m_nFlg, 1) << "the next left click starts a capture";
            EXPECT_EQ(BoxText(IDC_GAS), "");
            Key('Q', 0x10);
        });
        SaveAndExpect(kFile, With(UnusualNames(), 6, "Q"));
    }
}

// On a box that is not capturing, right and middle clicks open nothing: the box keeps its loaded
// name and the focus stays on save.
TEST_F(ToolTest, RightClickOnAnIdleBoxDoesNothing) {
    WriteFile(kFile, FileBytes(UnusualNames()));
    Step([] { Click(IDC_GAS, 1); });
    Step([] {
        EXPECT_EQ(Dlg()->m_nFlg, 0);
        // N6 is record 6 of UnusualNames as loaded, the gas box's name.
        EXPECT_EQ(BoxText(IDC_GAS), "N6");
        EXPECT_EQ(FocusId(), IDOK);
        Click(IDC_GAS, 2);
    });
    Step([] {
        EXPECT_EQ(Dlg()->m_nFlg, 0);
        EXPECT_EQ(BoxText(IDC_GAS), "N6");
        Key(VK_ESCAPE, 0x01);
    });
    RunTool();
}

// Binding the left button by clicking the box itself: that click is used
// up, so the next click on the box starts a capture.
TEST_F(ToolTest, LeftButtonBoundOnTheBoxItself) {
    WriteFile(kFile, FileBytes(UnusualNames()));
    Step([] { Click(IDC_CANDLE); });
    Step([] {
        // The click that opened the capture leaves m_LFlg at 1; the second click on the same box
        // is then bound as 左クリック.
        EXPECT_EQ(Dlg()->m_editCandle.m_LFlg, 1);
        Click(IDC_CANDLE);
    });
    Step([] {
        EXPECT_EQ(BoxText(IDC_CANDLE), "左クリック");
        EXPECT_EQ(Dlg()->m_nFlg, 0);
        EXPECT_EQ(Dlg()->m_editCandle.m_LFlg, 0);
        EXPECT_EQ(FocusId(), IDOK);
        // The binding click was used up, so this third click opens a capture, and Q replaces 左クリック
        // in record 7, the candle box's slot.
        Click(IDC_CANDLE);
    });
    Step([] {
        EXPECT_EQ(Dlg()->m_nFlg, 1);
        EXPECT_EQ(BoxText(IDC_CANDLE), "");
        Key('Q', 0x10);
    });
    SaveAndExpect(kFile, With(UnusualNames(), 7, "Q"));
}

// Binding it by clicking elsewhere: the box's next click is swallowed and
// only the one after starts a capture.
TEST_F(ToolTest, LeftButtonBoundElsewhere) {
    WriteFile(kFile, FileBytes(UnusualNames()));
    Step([] { Click(IDC_CANDLE); });
    // A left click off every box binds 左クリック to the capturing candle box.
    Step([] { ClickBackground(); });
    Step([] {
        EXPECT_EQ(BoxText(IDC_CANDLE), "左クリック");
        EXPECT_EQ(Dlg()->m_nFlg, 0);
        Click(IDC_CANDLE);
    });
    Step([] {
        EXPECT_EQ(Dlg()->m_nFlg, 0) << "swallowed";
        EXPECT_EQ(BoxText(IDC_CANDLE), "左クリック");
        // Only this second click after the binding opens a capture.
        Click(IDC_CANDLE);
    });
    Step([] {
        EXPECT_EQ(Dlg()->m_nFlg, 1);
        Key('Q', 0x10);
    });
    SaveAndExpect(kFile, With(UnusualNames(), 7, "Q"));
}

// A click on another box binds the left button and starts that box's capture.
TEST_F(ToolTest, ClickOnAnotherBoxBindsAndCapturesThere) {
    // One click on the action box binds 左クリック to the capturing candle box and also moves m_nID to
    // the action box with a new capture there.
    WriteFile(kFile, FileBytes(UnusualNames()));
    Step([] { Click(IDC_CANDLE); });
    Step([] { Click(IDC_ACTION); });
    Step([] {
        EXPECT_EQ(BoxText(IDC_CANDLE), "左クリック");
        EXPECT_EQ(Dlg()->m_nFlg, 1);
        EXPECT_EQ(Dlg()->m_nID, IDC_ACTION);
        EXPECT_EQ(FocusId(), IDC_ACTION);
        EXPECT_EQ(BoxText(IDC_ACTION), "");
        Key('Q', 0x10);
    });
    // Both changes are saved: record 7 gets 左クリック and record 10 gets Q.
    SaveAndExpect(kFile, With(With(UnusualNames(), 7, "左クリック"), 10, "Q"));
}

TEST_F(ToolTest, FocusLossWhileCapturingRestoresAndReactivationCapturesAgain) {
    WriteFile(kFile, FileBytes(UnusualNames()));
    Step([] { Click(IDC_CROUCH); });
    Step([] {
        EXPECT_EQ(BoxText(IDC_CROUCH), "");
        // Deactivated mid-capture: the box shows its saved N9 again and the caption is the normal
        // one, but m_nFlg stays 1, save stays disabled and no control has the focus.
        pfmfc::InputActivate(false);
    });
    Step([] {
        EXPECT_EQ(BoxText(IDC_CROUCH), "N9");
        EXPECT_EQ(Caption(), "Bindweave");
        EXPECT_EQ(Dlg()->m_nFlg, 1) << "still capturing";
        EXPECT_FALSE(SaveEnabled());
        EXPECT_EQ(FocusId(), 0);
        // Reactivation puts the focus back on the crouch box and blanks it, so the capture goes on
        // and Q lands in record 9.
        pfmfc::InputActivate(true);
    });
    Step([] {
        EXPECT_EQ(FocusId(), IDC_CROUCH);
        EXPECT_EQ(BoxText(IDC_CROUCH), "");
        Key('Q', 0x10);
    });
    SaveAndExpect(kFile, With(UnusualNames(), 9, "Q"));
}

// Holding Space after binding it must not press the focused save button.
TEST_F(ToolTest, HeldKeyRepeatsAfterABindingAreSwallowed) {
    WriteFile(kFile, FileBytes(UnusualNames()));
    bool stillOpen = false;
    Step([] { Click(IDC_INFO); });
    Step([] {
        // One press, then five further key-downs with no release between them as the held key's
        // repeats, then the release. The first press binds SPACE and moves the focus to save.
        pfmfc::InputKey(VK_SPACE, 0x39, false, true);
        for (int i = 0; i < 5; ++i) pfmfc::InputKey(VK_SPACE, 0x39, false, true);
        pfmfc::InputKey(VK_SPACE, 0x39, false, false);
    });
    Step([&] {
        stillOpen = true;
        EXPECT_EQ(BoxText(IDC_INFO), "SPACE");
        EXPECT_EQ(FocusId(), IDOK);
        // The file is still as written, so none of the repeats pressed the focused save button.
        EXPECT_EQ(ReadFile(kFile), FileBytes(UnusualNames())) << "not saved";
        // A new press of Space on the focused button saves.
        Key(VK_SPACE, 0x39);
    });
    // The new Space press above is expected to save and close the dialog, so the script should end
    // before this point.
    Unreached("Space did not press the save button");
    RunTool();
    // The flag is set only in the second step, so it proves the held repeats did not close the
    // dialog before that step ran.
    EXPECT_TRUE(stillOpen) << "the held Space pressed the save button";
    NameList expected = UnusualNames();
    // Only record 15 differs from the file written at the start.
    expected[15] = "SPACE";
    EXPECT_EQ(ReadFile(kFile), FileBytes(expected));
}

// Enter held down to answer the start-up "エラー" box: its repeats reach
// the dialog but must not press 保存 before the user has seen it.
TEST_F(ToolTest, HeldEnterThroughTheStartUpBoxDoesNotSave) {
    // Sent before the tool starts. The file is written only in the second step, so the start-up
    // read fails and shows the error box that this press stands for answering.
    pfmfc::InputKey(VK_RETURN, 0x1C, false, true);  // the press that answered the box
    bool stillOpen = false;
    Step([] {
        // Eight repeats of the held key, then its release.
        for (int i = 0; i < 8; ++i) pfmfc::InputKey(VK_RETURN, 0x1C, false, true);
        pfmfc::InputKey(VK_RETURN, 0x1C, false, false);
    });
    Step([&] {
        stillOpen = true;
        ASSERT_EQ(pfmfc::MessageBoxLog().size(), 1u);
        EXPECT_EQ(pfmfc::MessageBoxLog()[0].caption, SJIS_ERROR);
        EXPECT_EQ(FocusId(), IDOK);
        // Replaced so a save can be seen: the final check expects the defaults the dialog loaded,
        // not these names.
        WriteFile(kFile, FileBytes(UnusualNames()));  // what a save would replace
        Key(VK_RETURN, 0x1C);  // a new press saves
    });
    Unreached("a new Enter did not save");
    RunTool();
    EXPECT_TRUE(stillOpen) << "the held Enter saved and closed the dialog";
    EXPECT_EQ(ReadFile(kFile), FileBytes(DefaultNames()));
}

// A double-click on a box: the first click starts the capture, the second
// is a double-click, which binds nothing; the capture goes on.
TEST_F(ToolTest, DoubleClickOnABoxStartsOneCaptureAndBindsNothing) {
    WriteFile(kFile, FileBytes(UnusualNames()));
    Step([] {
        int x = 0, y = 0;
        // The gas box's centre, so both clicks of the double-click land on it.
        ASSERT_TRUE(pfmfc::ControlCentre(IDC_GAS, &x, &y));
        pfmfc::InputDoubleClick(0, x, y);
    });
    Step([] {
        EXPECT_EQ(Dlg()->m_nFlg, 1);
        EXPECT_EQ(Dlg()->m_nID, IDC_GAS);
        EXPECT_EQ(BoxText(IDC_GAS), "");
        EXPECT_EQ(FocusId(), IDC_GAS);
        EXPECT_FALSE(SaveEnabled());
        // A single left-click trace line after the read shows that the second click neither
        // started a second capture nor bound the left button.
        EXPECT_EQ(pfmfc::TraceLog(), std::vector<std::string>({"ファイル読み込み成功\n", "左クリック CMyEdit m_LFlg::0 m_LFlg::0\n"}))
            << "one capture started, no left-button binding";
        Key('Q', 0x10);
    });
    SaveAndExpect(kFile, With(UnusualNames(), 6, "Q"));
}

// The button Enter presses is drawn as the default one: 保存 from the start,
// the focused button after Tab, 保存 again while a box has the focus.
TEST_F(ToolTest, DefaultButtonIsMarkedFromTheStartAndFollowsTheFocus) {
    WriteFile(kFile, FileBytes(UnusualNames()));
    auto marked = [] {
        std::vector<int> ids;
        for (int id : {IDOK, IDCANCEL})
            if ((pfmfc::FromHwnd(Dlg()->GetDlgItem(id)->m_hWnd)->style & 0x0F) == BS_DEFPUSHBUTTON) ids.push_back(id);
        return ids;
    };
    Step([&] {
        EXPECT_EQ(marked(), std::vector<int>({IDOK})) << "at start";
        Key(VK_TAB, 0x0F);
    });
    Step([&] {
        EXPECT_EQ(marked(), std::vector<int>({IDCANCEL})) << "after Tab";
        Click(IDC_GAS);
    });
    Step([&] {
        EXPECT_EQ(marked(), std::vector<int>({IDOK})) << "while a box captures";
        Key(VK_ESCAPE, 0x01);
    });
    RunTool();
}

// A key binding leaves the box idle for clicks: the next click on it starts
// a new capture at once.
TEST_F(ToolTest, AfterAKeyBindingTheNextClickOnTheBoxCaptures) {
    WriteFile(kFile, FileBytes(UnusualNames()));
    Step([] { Click(IDC_GAS); });
    Step([] { Key('Q', 0x10); });
    Step([] {
        EXPECT_EQ(BoxText(IDC_GAS), "Q");
        EXPECT_EQ(Dlg()->m_editGas.m_LFlg, 0);
        // After a key binding, m_LFlg is 0, so this click opens a capture at once; Z then lands in
        // record 6.
        Click(IDC_GAS);
    });
    Step([] {
        EXPECT_EQ(Dlg()->m_nFlg, 1) << "the click started a capture";
        EXPECT_EQ(BoxText(IDC_GAS), "");
        Key('Z', 0x2C);
    });
    SaveAndExpect(kFile, With(UnusualNames(), 6, "Z"));
}

// With all three mouse buttons already bound elsewhere, each is refused
// with its name in the caption, and the capture goes on.
TEST_F(ToolTest, MouseButtonsAlreadyTakenAreRefused) {
    // With the wheel name in record 4 as well, all three mouse-button names are held by other
    // records.
    NameList names = DefaultNames();  // 右クリック and 左クリック taken
    names[4] = "ホイールクリック";
    WriteFile(kFile, FileBytes(names));
    struct Press {
        const char* what;
        std::function<void()> press;
        const char* caption;
    };
    const Press presses[] = {
        {"right button on the box", [] { Click(IDC_GAS, 1); }, "[右クリック]はすでに使われています"},
        {"middle button on the box", [] { Click(IDC_GAS, 2); }, "[ホイールクリック]はすでに使われています"},
        {"left button elsewhere", [] { ClickBackground(0); }, "[左クリック]はすでに使われています"},
        {"right button elsewhere", [] { ClickBackground(1); }, "[右クリック]はすでに使われています"},
    };
    // One capture on the gas box stays open through all four refused presses.
    Step([] { Click(IDC_GAS); });
    for (const Press& p : presses) {
        // p is captured by reference; presses lives until RunTool runs these steps later in this
        // same function.
        Step([&p] { p.press(); });
        Step([&p] {
            SCOPED_TRACE(p.what);
            EXPECT_EQ(Caption(), p.caption);
            EXPECT_EQ(BoxText(IDC_GAS), "");
            EXPECT_EQ(Dlg()->m_nFlg, 1);
            EXPECT_EQ(FocusId(), IDC_GAS);
            EXPECT_FALSE(SaveEnabled());
        });
    }
    Step([] { Key('Q', 0x10); });
    Step([] {
        EXPECT_EQ(Caption(), "Bindweave");
        Click(IDOK);
    });
    RunTool();
    // Only the gas box's record 6 changes; the refusals wrote nothing.
    names[6] = "Q";
    EXPECT_EQ(ReadFile(kFile), FileBytes(names));
}

// Losing the focus while the caption names a duplicate puts the caption
// and the box's old name back.
TEST_F(ToolTest, FocusLossAfterADuplicateResetsTheCaption) {
    WriteFile(kFile, FileBytes(DefaultNames()));
    Step([] { Click(IDC_MOVE_BACK); });
    Step([] { Key('W', 0x11); });
    Step([] {
        EXPECT_EQ(Caption(), "[W]はすでに使われています");
        pfmfc::InputActivate(false);
    });
    Step([] {
        EXPECT_EQ(Caption(), "Bindweave");
        // S is record 1 of the defaults, put back after the refusal.
        EXPECT_EQ(BoxText(IDC_MOVE_BACK), "S");
        Key(VK_ESCAPE, 0x01);
    });
    RunTool();
}

// Each box has its action's label just above it.
TEST_F(ToolTest, EveryLabelStandsOverItsBox) {
    const struct {
        int id;
        const char* label;
    } boxes[] = {
        {IDC_MOVE_FORWARD, "上移動"}, {IDC_MOVE_BACK, "下移動"},       {IDC_MOVE_RIGHT, "右移動"},
        {IDC_MOVE_LEFT, "左移動"},     {IDC_USE_RIGHT, "右手武器使用"}, {IDC_USE_LEFT, "左手武器使用"},
        {IDC_JUMP, "ジャンプ"},        {IDC_CROUCH, "しゃがむ"},       {IDC_SPRAY, "殺虫スプレー"},
        {IDC_GAS, "設置型ガス"},       {IDC_CANDLE, "ロウソク"},       {IDC_SWITCH_LEFT, "左手武器切り替え"},
        {IDC_NEWSPAPER, "新聞紙の筒"}, {IDC_ACTION, "アクション"},     {IDC_SPRAY_DROP, "殺虫スプレー放棄"},
        {IDC_INFO, "情報バー"},
    };
    WriteFile(kFile, FileBytes(UnusualNames()));
    Step([&] {
        pfmfc::Window* dlg = pfmfc::FromHwnd(Dlg()->m_hWnd);
        for (const auto& b : boxes) {
            const RECT& box = pfmfc::FromHwnd(Dlg()->GetDlgItem(b.id)->m_hWnd)->rect;
            // The nearest label above the box that shares its columns.
            const pfmfc::Window* over = nullptr;
            for (const pfmfc::Window* c : dlg->children) {
                // Statics that reach below the box's top are not above it and are skipped.
                if (c->kind != pfmfc::KIND_STATIC || c->rect.bottom > box.top) continue;
                // Statics with no horizontal overlap with the box are skipped.
                if (c->rect.left >= box.right || c->rect.right <= box.left) continue;
                // Of the statics left, the one with the lowest bottom edge is the nearest one
                // above the box.
                if (!over || c->rect.bottom > over->rect.bottom) over = c;
            }
            ASSERT_NE(over, nullptr) << b.label;
            EXPECT_EQ(over->text, b.label);
            // The gap between the label's bottom and the box's top is at most 4 units.
            EXPECT_LE(box.top - over->rect.bottom, 4) << b.label << ": just above";
        }
        Key(VK_ESCAPE, 0x01);
    });
    RunTool();
}

TEST_F(ToolTest, OpensWithTheFocusOnSaveAndNoCapture) {
    WriteFile(kFile, FileBytes(UnusualNames()));
    Step([] {
        EXPECT_EQ(FocusId(), IDOK);
        EXPECT_EQ(Dlg()->m_nFlg, 0);
        EXPECT_TRUE(SaveEnabled());
        EXPECT_EQ(Caption(), "Bindweave");
        // Every box shows a name loaded from the file; none is blank.
        for (int id : kRecordIds) EXPECT_NE(BoxText(id), "");
        Key(VK_ESCAPE, 0x01);
    });
    RunTool();
}

TEST_F(ToolTest, TabMovesBetweenTheButtonsAndEnterPressesTheFocusedOne) {
    struct Case {
        const char* what;
        std::function<void()> keys;
        bool saved;
    };
    const Case cases[] = {
        {"Enter on save", [] { Key(VK_RETURN, 0x1C); }, true},
        {"Tab, Enter on cancel", [] { Key(VK_TAB, 0x0F); Key(VK_RETURN, 0x1C); }, false},
        {"Tab, Tab, Enter back on save", [] { Key(VK_TAB, 0x0F); Key(VK_TAB, 0x0F); Key(VK_RETURN, 0x1C); }, true},
        {"Tab, Space on cancel", [] { Key(VK_TAB, 0x0F); Key(VK_SPACE, 0x39); }, false},
        {"Space on save", [] { Key(VK_SPACE, 0x39); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(kFile, "");  // unreadable: rewritten with the defaults at start
        pfmfc::ScriptReset();
        Step([] {
            // The start-up has already rewritten the file with the defaults. These names replace
            // them, so a save yields the defaults with Q in record 15 and no save leaves these
            // names.
            WriteFile(kFile, FileBytes(UnusualNames()));  // what a save would replace
            Click(IDC_INFO);
            Key('Q', 0x10);
        });
        Step([&] { c.keys(); });
        Unreached("the dialog is still open");
        RunTool();
        NameList expected = DefaultNames();
        expected[15] = "Q";
        EXPECT_EQ(ReadFile(kFile), c.saved ? FileBytes(expected) : FileBytes(UnusualNames()));
    }
}

TEST_F(ToolTest, MinimisedDialogDrawsItsIconCentred) {
    WriteFile(kFile, FileBytes(UnusualNames()));
    CRect client;
    Step([] { pfmfc::InputIconic(true); });
    Step([&] {
        // Read while the dialog exists; the icon draw is checked after the tool returns.
        Dlg()->GetClientRect(&client);
        Key(VK_ESCAPE, 0x01);
    });
    RunTool();
    ASSERT_EQ(pfmfc::IconDrawLog().size(), 1u);
    // The 32 x 32 icon's middle is the client's middle, to half a pixel.
    int x = pfmfc::IconDrawLog()[0].x, y = pfmfc::IconDrawLog()[0].y;
    EXPECT_NEAR(x + 16, client.Width() / 2.0, 0.5);
    EXPECT_NEAR(y + 16, client.Height() / 2.0, 0.5);
    EXPECT_NE(client.Width(), client.Height()) << "so a swap of the axes shows";
}

}  // namespace
