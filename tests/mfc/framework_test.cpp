// The dialog framework's own behaviour, on its model (no display): focus
// order, notifications and their reflection, the message filter, dialog
// keys, activation, dialog units, strings, data exchange and key names.
#include "afxwin.h"
#include "mfc_model.h"
#include "mfc_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// IDC_OFF is the disabled button. The static label takes id -1.
enum { IDD_PROBE = 900, IDC_A = 10, IDC_B = 11, IDC_OFF = 12 };

// The read-only boxes have no WS_TABSTOP, so the buttons are the only tab stops and OK is the
// first.
const DWORD kBox = WS_CHILD | WS_VISIBLE | ES_READONLY;
const DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// Each row gives class, text, id, x, y, width and height in dialog units, then style and extended
// style. Tab order follows row order: OK, the disabled Off, Cancel. The label sits under box A
// from y 26 to 34.
const AFX_DLGITEMTEMPLATE kItems[] = {
    {"EDIT", "", IDC_A, 10, 10, 50, 14, kBox, 0},
    {"STATIC", "label", -1, 10, 26, 50, 8, WS_CHILD | WS_VISIBLE, 0},
    {"EDIT", "", IDC_B, 70, 10, 50, 14, kBox, 0},
    {"BUTTON", "OK", IDOK, 10, 40, 40, 20, kButton, 0},
    {"BUTTON", "Off", IDC_OFF, 60, 40, 40, 20, kButton | WS_DISABLED, 0},
    {"BUTTON", "Cancel", IDCANCEL, 110, 40, 40, 20, kButton, 0},
};
// The dialog is 160 x 70 dialog units in a 9-point font; ControlsArePlacedInDialogUnitsOfTheFont
// checks the pixel sizes these give.
const AFX_DLGTEMPLATE kProbe = {IDD_PROBE, WS_POPUP | WS_CAPTION, 0, 160, 70, "Probe", "MS UI Gothic", 9,
                                kItems, (int)(sizeof(kItems) / sizeof(kItems[0]))};
// CProbeDlg opens this template through IDD_PROBE.
AfxDialogResource s_probe(&kProbe);

// One list shared by every handler and test, kept as a function-local static and cleared in SetUp
// and inside steps.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Through DDX_Control this class takes over box A, so A's EN_UPDATE reaches this reflect handler
// and never the parent's ON_EN_UPDATE(IDC_A).
class CProbeEdit : public CEdit {
public:
    afx_msg void OnReflectedUpdate() { Log().push_back("reflected update " + std::to_string(GetDlgCtrlID())); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeEdit, CEdit)
    ON_CONTROL_REFLECT(EN_UPDATE, &CProbeEdit::OnReflectedUpdate)
END_MESSAGE_MAP()

class CProbeDlg : public CDialog {
public:
    CProbeDlg() : CDialog(IDD_PROBE) {}
    CProbeEdit m_a;
    // Five characters, shown in box A when the dialog is set up; the tests check for a length of
    // 5.
    CString m_textA = "first";
    // When true the filter returns TRUE, so the message is dropped before delivery.
    bool m_swallow = false;
    // Called from OnInitDialog once the window and its controls exist, so a message box opened
    // there has an owner.
    std::function<void()> m_onInit;

    BOOL PreTranslateMessage(MSG* pMsg) override {
        CWnd* target = CWnd::FromHandle(pMsg->hwnd);
        // Logs the message and its target, 0 for the dialog itself, so tests can see where input
        // was sent.
        int id = target == this ? 0 : target->GetDlgCtrlID();
        Log().push_back("filter " + std::to_string(pMsg->message) + " " + std::to_string(id));
        if (m_swallow) return TRUE;
        return CDialog::PreTranslateMessage(pMsg);
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        // Attaching the control comes first so that m_a is live when the text is exchanged.
        // DDX_Text then copies in the direction UpdateData asks for.
        DDX_Control(pDX, IDC_A, m_a);
        DDX_Text(pDX, IDC_A, m_textA);
    }
    BOOL OnInitDialog() override {
        // The base call runs the data exchange. Returning TRUE leaves the first tab stop with the
        // focus.
        CDialog::OnInitDialog();
        if (m_onInit) m_onInit();
        return TRUE;
    }
    afx_msg void OnSetA() { Log().push_back("set A"); }
    afx_msg void OnKillA() { Log().push_back("kill A"); }
    afx_msg void OnSetB() { Log().push_back("set B"); }
    afx_msg void OnKillB() { Log().push_back("kill B"); }
    afx_msg void OnUpdateA() { Log().push_back("parent update A"); }
    afx_msg void OnUpdateB() { Log().push_back("parent update B"); }
    DECLARE_MESSAGE_MAP()
};

// Focus and update notifications from both boxes come to the parent, but A's update is taken by
// reflection first.
BEGIN_MESSAGE_MAP(CProbeDlg, CDialog)
    ON_EN_SETFOCUS(IDC_A, &CProbeDlg::OnSetA)
    ON_EN_KILLFOCUS(IDC_A, &CProbeDlg::OnKillA)
    ON_EN_SETFOCUS(IDC_B, &CProbeDlg::OnSetB)
    ON_EN_KILLFOCUS(IDC_B, &CProbeDlg::OnKillB)
    ON_EN_UPDATE(IDC_A, &CProbeDlg::OnUpdateA)
    ON_EN_UPDATE(IDC_B, &CProbeDlg::OnUpdateB)
END_MESSAGE_MAP()

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        pfmfc::ScriptReset();
        Log().clear();
    }
    void Step(std::function<void()> step) {
        // Each step is counted when queued and again when it runs, so Run can report a dialog that
        // closed early.
        ++m_queued;
        pfmfc::ScriptStep([this, step] {
            ++m_ran;
            step();
        });
    }
    INT_PTR Run() {
        // DoModal runs the scripted steps inside its loop and returns the value given to
        // EndDialog.
        INT_PTR r = m_dlg.DoModal();
        EXPECT_EQ(m_ran, m_queued) << "the dialog ended before every step ran";
        return r;
    }
    int FocusId() {
        // Gives 0 when no window has the focus.
        CWnd* f = CWnd::GetFocus();
        return f ? f->GetDlgCtrlID() : 0;
    }
    CProbeDlg m_dlg;
    int m_queued = 0;
    int m_ran = 0;
};

TEST_F(FrameworkTest, OpensWithTheFocusOnTheFirstTabStop) {
    Step([&] {
        EXPECT_EQ(FocusId(), IDOK);
        m_dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(Run(), IDCANCEL);
    // Focus given at set-up raises no "set" notification.
    for (const std::string& e : Log()) EXPECT_EQ(e.find("set"), std::string::npos) << e;
}

TEST_F(FrameworkTest, KillFocusComesBeforeSetFocusInsideSetFocus) {
    Step([&] {
        Log().clear();
        m_dlg.GetDlgItem(IDC_A)->SetFocus();
        EXPECT_EQ(Log(), std::vector<std::string>({"set A"}));
        Log().clear();
        m_dlg.GetDlgItem(IDC_B)->SetFocus();
        // Kill for the old box is logged before set for the new one. Moving to OK logs only "kill
        // B", since OK has no handler.
        EXPECT_EQ(Log(), std::vector<std::string>({"kill A", "set B"}));
        Log().clear();
        m_dlg.GetDlgItem(IDOK)->SetFocus();
        EXPECT_EQ(Log(), std::vector<std::string>({"kill B"}));
        m_dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(Run(), IDOK);
}

TEST_F(FrameworkTest, EveryTextChangeRaisesUpdateReflectedToTheControlsOwnMap) {
    Step([&] {
        Log().clear();
        m_dlg.SetDlgItemText(IDC_A, "x");
        m_dlg.SetDlgItemText(IDC_A, "x");  // the same text again
        m_dlg.SetDlgItemText(IDC_B, "y");
        m_dlg.GetDlgItem(IDC_B)->SetWindowText("y");
        m_dlg.EndDialog(IDOK);
    });
    Run();
    // Both of A's changes are reflected, even when the text is the same. B's two changes, one
    // through the dialog and one on the window, both reach the parent, and "parent update A" never
    // shows.
    EXPECT_EQ(Log(), std::vector<std::string>({"reflected update 10", "reflected update 10", "parent update B",
                                               "parent update B"}));
}

TEST_F(FrameworkTest, ClickTakesTheFocusAndEveryInputPassesTheFilter) {
    Step([] {
        Log().clear();
        pfmfc::InputClickControl(IDC_A, 0);
    });
    Step([&] {
        EXPECT_EQ(FocusId(), IDC_A);
        // The focus moves between the button-down and the button-up.
        std::vector<std::string> expected = {"filter " + std::to_string(WM_LBUTTONDOWN) + " 10", "set A",
                                             "filter " + std::to_string(WM_LBUTTONUP) + " 10"};
        EXPECT_EQ(Log(), expected);
        Log().clear();
        pfmfc::InputKeyPress('K', 0x25, false);
    });
    Step([&] {
        // Both key messages go through the filter addressed to box A.
        std::vector<std::string> expected = {"filter " + std::to_string(WM_KEYDOWN) + " 10",
                                             "filter " + std::to_string(WM_KEYUP) + " 10"};
        EXPECT_EQ(Log(), expected);
        EXPECT_EQ(m_dlg.m_a.GetWindowTextLength(), 5) << "keys never type into a box";
        m_dlg.EndDialog(IDOK);
    });
    Run();
}

TEST_F(FrameworkTest, ADiscardedMessageIsNotDelivered) {
    Step([&] {
        m_dlg.m_swallow = true;
        pfmfc::InputClickControl(IDC_A, 0);
        pfmfc::InputKeyPress(VK_ESCAPE, 0x01, false);
    });
    Step([&] {
        // The click was dropped. Esc was dropped too, since the dialog is still open.
        EXPECT_EQ(FocusId(), IDOK) << "the click did not reach the box";
        m_dlg.m_swallow = false;
        pfmfc::InputKeyPress(VK_ESCAPE, 0x01, false);
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(FrameworkTest, ClicksOnADisabledControlGoToTheDialogAndLabelsLetThemThrough) {
    Step([&] {
        Log().clear();
        pfmfc::InputClickControl(IDC_OFF, 0);
        int x = 0, y = 0, bx = 0, by = 0;
        ASSERT_TRUE(pfmfc::ControlCentre(IDC_A, &x, &y));
        pfmfc::BaseUnits("MS UI Gothic", 9, &bx, &by);
        // The x is box A's centre, which also lies inside the label's span of 10 to 60. The y is
        // the label's middle, 30 units, turned to pixels as base height / 8 with rounding.
        pfmfc::InputClick(0, x, (30 * by + 4) / 8);  // the label's middle
    });
    Step([&] {
        std::string down = "filter " + std::to_string(WM_LBUTTONDOWN) + " ";
        ASSERT_GE(Log().size(), 3u);
        // A click on the disabled button, and one on the label, reach the filter as the dialog's
        // own.
        EXPECT_EQ(Log()[0], down + "0");
        EXPECT_EQ(Log()[2], down + "0");
        EXPECT_EQ(FocusId(), IDOK);
        m_dlg.EndDialog(IDOK);
    });
    Run();
}

// A second press soon and close on an edit or a button is its double-click
// message; on the dialog itself, or late, or away, or a third, a press.
TEST_F(FrameworkTest, SecondPressOnAControlSoonAndCloseIsADoubleClick) {
    auto filtered = [](UINT message, int id) { return "filter " + std::to_string(message) + " " + std::to_string(id); };
    struct Case {
        const char* what;
        int id;  // 0: the dialog's background
        int dx;  // the second press this far right of the first
        DWORD gap;
        UINT second;
    };
    // Within 2 pixels and 500 ms a press is a double-click; at 3 pixels or 501 ms it is not. On
    // the background it never is.
    const Case cases[] = {
        {"edit", IDC_A, 0, 150, WM_LBUTTONDBLCLK},
        {"edit, 2 pixels away", IDC_A, 2, 500, WM_LBUTTONDBLCLK},
        {"edit, 3 pixels away", IDC_A, 3, 150, WM_LBUTTONDOWN},
        {"edit, too late", IDC_A, 0, 501, WM_LBUTTONDOWN},
        {"dialog", 0, 0, 150, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The script and log restart for each case. The step counters add up across cases and
        // still have to match.
        pfmfc::ScriptReset();
        Log().clear();
        Step([&] {
            // (2, 2) is background: every control starts at 10 units.
            int x = 2, y = 2;
            if (c.id) {
                ASSERT_TRUE(pfmfc::ControlCentre(c.id, &x, &y));
            }
            Log().clear();
            // Times are passed in explicitly, so each gap is exact.
            pfmfc::InputButtonAt(0, x, y, true, 10000);
            pfmfc::InputButtonAt(0, x, y, false, 10050);
            pfmfc::InputButtonAt(0, x + c.dx, y, true, 10000 + c.gap);
            pfmfc::InputButtonAt(0, x + c.dx, y, false, 10000 + c.gap + 50);
            // The third press is 100 ms after the second, at the same point. After a double-click
            // it is a plain press; after a plain second press it becomes a double-click.
            pfmfc::InputButtonAt(0, x + c.dx, y, true, 10000 + c.gap + 100);  // a third press
        });
        Step([&] {
            std::vector<std::string> presses;
            for (const std::string& line : Log())
                if (line.rfind("filter ", 0) == 0 && line.find(" " + std::to_string(WM_LBUTTONUP) + " ") == std::string::npos)
                    presses.push_back(line);
            UINT third = c.second == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : WM_LBUTTONDBLCLK;
            if (c.id == 0) third = WM_LBUTTONDOWN;
            std::vector<std::string> expected = {filtered(WM_LBUTTONDOWN, c.id), filtered(c.second, c.id),
                                                 filtered(third, c.id)};
            EXPECT_EQ(presses, expected);
            m_dlg.EndDialog(IDOK);
        });
        Run();
    }
}

// A push button's double-click presses it as a second click would.
TEST_F(FrameworkTest, DoubleClickOnAButtonPressesIt) {
    Step([&] {
        int x = 0, y = 0;
        ASSERT_TRUE(pfmfc::ControlCentre(IDCANCEL, &x, &y));
        Log().clear();
        pfmfc::InputButtonAt(0, x, y, true, 10000);
        // The release lands on the background, so the first press makes no click.
        pfmfc::InputButtonAt(0, 2, 2, false, 10050);  // let go off the button: no click
        pfmfc::InputButtonAt(0, x, y, true, 10150);
        pfmfc::InputButtonAt(0, x, y, false, 10200);
    });
    EXPECT_EQ(Run(), IDCANCEL);
    ASSERT_GE(Log().size(), 3u);
    // Entry 0 is the first press and entry 1 the release off the button, so entry 2 is the
    // double-click, which presses Cancel.
    EXPECT_EQ(Log()[2], "filter " + std::to_string(WM_LBUTTONDBLCLK) + " " + std::to_string(IDCANCEL));
}

// A key already down when the dialog comes up, or when it is activated,
// acts in it only after its release.
TEST_F(FrameworkTest, KeyDownBeforeTheDialogActsOnlyAfterItsRelease) {
    struct Case {
        const char* what;
        std::function<void()> before;  // in the first step, before the repeats
    };
    // The cases differ only in how Esc came to be down: before DoModal (set up below for case 0),
    // pressed while the dialog was inactive, or reported as already down.
    const Case cases[] = {
        {"down before the dialog was shown", [] {}},
        {"down while another window was active",
         [] {
             pfmfc::InputActivate(false);
             pfmfc::InputKey(VK_ESCAPE, 0x01, false, true);
             pfmfc::InputActivate(true);
         }},
        {"down as the desktop says when the dialog came up",
         [] { pfmfc::InputKeysAlreadyDown({{VK_ESCAPE, 0x01, false}}); }},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        pfmfc::ScriptReset();
        if (i == 0) pfmfc::InputKey(VK_ESCAPE, 0x01, false, true);
        bool open = false;
        Step([&] {
            c.before();
            Log().clear();
            for (int r = 0; r < 5; ++r) pfmfc::InputKey(VK_ESCAPE, 0x01, false, true);  // repeats
            pfmfc::InputKey(VK_ESCAPE, 0x01, false, false);
        });
        Step([&] {
            open = true;
            EXPECT_EQ(Log(), std::vector<std::string>()) << "neither the repeats nor the release reach the dialog";
            pfmfc::InputKeyPress(VK_ESCAPE, 0x01, false);  // a new press acts
        });
        EXPECT_EQ(Run(), IDCANCEL);
        EXPECT_TRUE(open);
    }
}

TEST_F(FrameworkTest, DialogKeys) {
    struct Case {
        const char* what;
        std::function<void()> keys;
        INT_PTR result;
    };
    // Tab from OK skips the disabled Off and lands on Cancel. Shift+Tab from OK wraps to the last
    // tab stop, which is also Cancel.
    const Case cases[] = {
        {"Enter presses the focused OK", [] { pfmfc::InputKeyPress(VK_RETURN, 0x1C, false); }, IDOK},
        {"Esc cancels", [] { pfmfc::InputKeyPress(VK_ESCAPE, 0x01, false); }, IDCANCEL},
        {"Tab skips the disabled button, Enter presses Cancel",
         [] {
             pfmfc::InputKeyPress(VK_TAB, 0x0F, false);
             pfmfc::InputKeyPress(VK_RETURN, 0x1C, false);
         },
         IDCANCEL},
        {"Shift+Tab wraps to Cancel, Space presses it",
         [] {
             pfmfc::InputKey(VK_SHIFT, 0x2A, false, true);
             pfmfc::InputKeyPress(VK_TAB, 0x0F, false);
             pfmfc::InputKey(VK_SHIFT, 0x2A, false, false);
             pfmfc::InputKeyPress(VK_SPACE, 0x39, false);
         },
         IDCANCEL},
        {"Space presses OK on release only",
         [] {
             pfmfc::InputKey(VK_SPACE, 0x39, false, true);
             pfmfc::InputKey(VK_SPACE, 0x39, false, false);
         },
         IDOK},
        {"Alt+F4 closes", [] {
             pfmfc::InputKey(VK_MENU, 0x38, false, true);
             pfmfc::InputKeyPress(VK_F4, 0x3E, false);
         },
         IDCANCEL},
        {"window close", [] { pfmfc::InputClose(); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pfmfc::ScriptReset();
        // Each case gets a fresh dialog and queues its keys directly, without the fixture's
        // counting.
        CProbeDlg dlg;
        pfmfc::ScriptStep(c.keys);
        EXPECT_EQ(dlg.DoModal(), c.result);
    }
}

TEST_F(FrameworkTest, SpaceDownAloneDoesNotPress) {
    // With no release, Space never presses OK, and only EndDialog ends the dialog.
    Step([] { pfmfc::InputKey(VK_SPACE, 0x39, false, true); });
    Step([&] { m_dlg.EndDialog(IDABORT); });
    EXPECT_EQ(Run(), IDABORT);
}

TEST_F(FrameworkTest, DeactivationKillsTheFocusAndReactivationRestoresIt) {
    Step([] { pfmfc::InputClickControl(IDC_B, 0); });
    Step([&] {
        Log().clear();
        pfmfc::InputActivate(false);
    });
    Step([&] {
        EXPECT_EQ(FocusId(), 0);
        // Losing activation kills the focus, which logs "kill B".
        EXPECT_EQ(Log(), std::vector<std::string>({"kill B"}));
        Log().clear();
        pfmfc::InputKeyPress('K', 0x25, false);  // an inactive window gets no keys
        pfmfc::InputActivate(true);
    });
    Step([&] {
        EXPECT_EQ(FocusId(), IDC_B);
        // The key sent while inactive logged nothing, and reactivation put the focus back on B.
        EXPECT_EQ(Log(), std::vector<std::string>({"set B"}));
        m_dlg.EndDialog(IDOK);
    });
    Run();
}

TEST_F(FrameworkTest, AClickOnAnInactiveDialogActivatesItAndIsDelivered) {
    Step([] { pfmfc::InputClickControl(IDC_A, 0); });
    Step([] { pfmfc::InputActivate(false); });
    Step([&] {
        Log().clear();
        pfmfc::InputClickControl(IDC_B, 0);
    });
    Step([&] {
        // Activation gives the focus back to A, then the click moves it to B.
        EXPECT_EQ(FocusId(), IDC_B);
        std::vector<std::string> expected = {"set A", "filter " + std::to_string(WM_LBUTTONDOWN) + " 11", "kill A",
                                             "set B", "filter " + std::to_string(WM_LBUTTONUP) + " 11"};
        EXPECT_EQ(Log(), expected);
        m_dlg.EndDialog(IDOK);
    });
    Run();
}

// A dialog unit is a quarter of the font's average width across and an
// eighth of its height down: each control sits at its template place as a
// share of the dialog's size, for a 9-point font a few pixels per unit.
TEST_F(FrameworkTest, ControlsArePlacedInDialogUnitsOfTheFont) {
    Step([&] {
        CRect client;
        m_dlg.GetClientRect(&client);
        // 160 x 70 units: for a 9-point font about 7 pixels of width and
        // 14 of height per four and eight units.
        EXPECT_GE(client.Width(), 160 * 5 / 4);
        EXPECT_LE(client.Width(), 160 * 9 / 4);
        EXPECT_GE(client.Height(), 70 * 10 / 8);
        EXPECT_LE(client.Height(), 70 * 16 / 8);
        pfmfc::Window* b = pfmfc::FromHwnd(m_dlg.GetDlgItem(IDC_B)->m_hWnd);
        // Box B: x 70 to 120 of 160, y 10 to 24 of 70.
        EXPECT_NEAR(b->rect.left, client.Width() * 70 / 160.0, 1.0);
        EXPECT_NEAR(b->rect.right, client.Width() * 120 / 160.0, 1.0);
        EXPECT_NEAR(b->rect.top, client.Height() * 10 / 70.0, 1.0);
        EXPECT_NEAR(b->rect.bottom, client.Height() * 24 / 70.0, 1.0);
        m_dlg.EndDialog(IDOK);
    });
    Run();
}

TEST_F(FrameworkTest, DataExchangeBothWays) {
    Step([&] {
        EXPECT_EQ(m_dlg.m_a.GetWindowTextLength(), 5) << "shown at set-up";
        m_dlg.SetDlgItemText(IDC_A, "second");
        // TRUE reads the control into m_textA; FALSE below writes the member back to the control.
        m_dlg.UpdateData(TRUE);
        EXPECT_EQ(m_dlg.m_textA, "second");
        m_dlg.m_textA = "third";
        m_dlg.UpdateData(FALSE);
        char buf[4];
        // A 4-byte buffer holds three characters and the terminator; the call returns the 3 it
        // copied.
        EXPECT_EQ(m_dlg.GetDlgItemText(IDC_A, buf, sizeof(buf)), 3) << "cut to the buffer";
        EXPECT_STREQ(buf, "thi");
        m_dlg.EndDialog(IDOK);
    });
    Run();
    // After DoModal both the dialog and its attached control have lost their window handles.
    EXPECT_EQ(m_dlg.m_hWnd, nullptr);
    EXPECT_EQ(m_dlg.m_a.m_hWnd, nullptr);
}

TEST_F(FrameworkTest, MessageBoxIsOwnedAndScripted) {
    // The scripted answer comes back even though the box offers only OK.
    pfmfc::ScriptAnswer(IDCANCEL);
    int answer = 0;
    m_dlg.m_onInit = [&] { answer = m_dlg.MessageBox("text", "caption", MB_OK); };
    Step([&] { m_dlg.EndDialog(IDOK); });
    Run();
    EXPECT_EQ(answer, IDCANCEL);
    ASSERT_EQ(pfmfc::MessageBoxLog().size(), 1u);
    EXPECT_NE(pfmfc::MessageBoxLog()[0].owner, nullptr);
    EXPECT_EQ(pfmfc::MessageBoxLog()[0].caption, "caption");
    // Without a window the box has no owner.
    CWnd none;
    none.MessageBox("x", "y", MB_OK | MB_ICONSTOP);
    EXPECT_EQ(pfmfc::MessageBoxLog()[1].owner, nullptr);
    EXPECT_EQ(pfmfc::MessageBoxLog()[1].type, (UINT)(MB_OK | MB_ICONSTOP));
}

TEST(CStringTest, KeepsBytesAndCountsThem) {
    const char sjis[] = "\x89\x45\x83\x4e\x83\x8a\x83\x62\x83\x4e";  // 右クリック
    CString s(sjis);
    // Length counts bytes, not characters.
    EXPECT_EQ(s.GetLength(), 10);
    // Comparing 11 bytes also checks the terminator.
    EXPECT_EQ(memcmp((const char*)s, sjis, 11), 0);
    CString copy = s;
    EXPECT_TRUE(copy == s);
    CString f;
    f.Format("[%s]%d", sjis, 7);
    // "[" + 10 bytes + "]" + "7" = 13.
    EXPECT_EQ(f.GetLength(), 13);
    char* buf = f.GetBuffer(40);
    strcpy(buf, "%d%%");
    // The length is taken again from the terminator. "%d%%" is stored as written, with no
    // formatting.
    f.ReleaseBuffer();
    EXPECT_EQ(f, "%d%%");
    EXPECT_TRUE(CString().IsEmpty());
}

TEST(RuntimeClassTest, KindOf) {
    CProbeEdit edit;
    // IsKindOf walks up the base classes, CEdit then CWnd. CDialog is not among them.
    EXPECT_TRUE(edit.IsKindOf(RUNTIME_CLASS(CEdit)));
    EXPECT_TRUE(edit.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(edit.IsKindOf(RUNTIME_CLASS(CDialog)));
}

LONG KeyData(unsigned scan, bool extended, bool eitherSide = false) {
    // Key data in lParam form: repeat count 1 in the low word, scan code in bits 16 to 23, bit 24
    // for an extended key, and bit 25 to drop the left/right distinction. For example, scan 0x39
    // alone gives 0x00390001.
    return (LONG)(1 | (scan << 16) | (extended ? 1u << 24 : 0u) | (eitherSide ? 1u << 25 : 0u));
}

TEST(KeyNameTest, NamesByScanCode) {
    struct Case {
        unsigned scan;
        bool extended;
        bool eitherSide;
        const char* name;
    };
    // 0x36 is "Right Shift" unless bit 25 is set. Extended 0x1D is the right Control. The arrows
    // are named the same whether extended or not. Non-extended 0x4C is "Num 5".
    const Case cases[] = {
        {0x11, false, false, "W"},     {0x02, false, false, "1"},      {0x0B, false, false, "0"},
        {0x2C, false, false, "Z"},     {0x0F, false, false, "Tab"},     {0x2A, false, false, "Shift"},
        {0x36, false, false, "Right Shift"},                            {0x36, false, true, "Shift"},
        {0x1D, false, false, "Ctrl"},  {0x1D, true, false, "Right Control"},
        {0x1D, true, true, "Ctrl"},    {0x39, false, false, "Space"},   {0x48, true, false, "Up"},
        {0x48, false, false, "Up"},    {0x50, false, false, "Down"},    {0x4B, false, false, "Left"},
        {0x4D, true, false, "Right"},  {0x4C, false, false, "Num 5"},   {0x01, false, false, "Esc"},
        {0x1C, false, false, "Enter"}, {0x0E, false, false, "Backspace"}, {0x3B, false, false, "F1"},
    };
    for (const Case& c : cases) {
        char buf[256];
        int n = GetKeyNameTextA(KeyData(c.scan, c.extended, c.eitherSide), buf, sizeof(buf));
        EXPECT_STREQ(buf, c.name) << std::hex << c.scan;
        EXPECT_EQ(n, (int)strlen(c.name));
    }
    char buf[4];
    // A 4-byte buffer truncates "Space" to three characters and returns 3.
    EXPECT_EQ(GetKeyNameTextA(KeyData(0x39, false), buf, sizeof(buf)), 3);
    EXPECT_STREQ(buf, "Spa");
    // Scan 0x7F has no name: the call returns 0 and leaves an empty string.
    EXPECT_EQ(GetKeyNameTextA(KeyData(0x7F, false), buf, sizeof(buf)), 0);
    EXPECT_STREQ(buf, "");
}

TEST(KeyNameTest, LettersFollowTheLayout) {
    pfmfc::LayoutSetAlnum(0x10, false, 'A');  // a layout with A where Q is on a US board
    char buf[8];
    GetKeyNameTextA(KeyData(0x10, false), buf, sizeof(buf));
    // The US letter goes back before the check, so a failure does not leave the changed layout to
    // later tests.
    pfmfc::LayoutSetAlnum(0x10, false, 'Q');
    EXPECT_STREQ(buf, "A");
}

}  // namespace
