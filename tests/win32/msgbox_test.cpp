/*
 * Tests MessageBoxA and OutputDebugStringA as the layer emulates them. Scripted answers are used
 * in order and logged with text, caption, flags and answer. Boxes without a script answer as
 * Escape would. Traces are kept only while capture is on. The last test uses the real display to
 * show that a box asked for after a quit request never appears.
 */
#include <windows.h>

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <thread>

#include "win32_fixture.h"
#include "win32_testing.h"
#include "x_windows.h"

TEST(Win32MessageBox, ScriptedAnswersAreLoggedWithTextCaptionAndFlags) {
    Win32TestReset();
    // Answers are taken in order, one per box.
    Win32TestScriptBoxes({IDNO, IDYES});
    // Shift-JIS bytes, as the game's sources produce them.
    const char kText[] = "\x96\x7b\x93\x96\x82\xc9\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";
    const char kCaption[] = "\x8a\x6d\x94\x46";
    EXPECT_EQ(MessageBoxA(nullptr, kText, kCaption, MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "second", "ERROR", MB_ICONERROR), IDYES);
    const auto& log = Win32TestBoxLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, kText);
    EXPECT_EQ(log[0].caption, kCaption);
    EXPECT_EQ(log[0].type, (unsigned)(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(log[0].answer, IDNO);
    EXPECT_EQ(log[1].type, (unsigned)MB_ICONERROR);
    Win32TestReset();
    EXPECT_TRUE(Win32TestBoxLog().empty());
}

// With no script, each box returns what Escape gives: Cancel where there is a Cancel button, No
// for Yes/No, and OK for a lone OK button.
TEST(Win32MessageBox, UnscriptedBoxesAnswerAsEscape) {
    Win32TestReset();
    Win32TestScriptBoxes({});
    struct Case {
        UINT type;
        int answer;
    };
    const Case cases[] = {
        {MB_YESNOCANCEL | MB_ICONQUESTION | MB_TOPMOST, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_OK | MB_ICONINFORMATION, IDOK},
        {MB_ICONERROR, IDOK},
        {MB_OKCANCEL, IDCANCEL},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.type), c.answer) << c.type;
    Win32TestReset();
}

TEST(Win32Trace, CapturedWhenAskedAndKeptAsGiven) {
    Win32TestReset();
    OutputDebugStringA("before\n");
    // The line written before capture is not logged, and a null string adds nothing; captured
    // bytes are kept unchanged.
    Win32TestCaptureTraces(true);
    OutputDebugStringA("\x83\x45\x83\x42(1,2)\n");
    OutputDebugStringA(nullptr);
    ASSERT_EQ(Win32TestTraceLog().size(), 1u);
    EXPECT_EQ(Win32TestTraceLog()[0], "\x83\x45\x83\x42(1,2)\n");
    Win32TestReset();
}

// A quit asked just before a box (a signal while the program was busy in a
// frame) leaves no box waiting for an answer: it answers as Esc at once. On
// the real display, with SDL catching the signal as in the game; a watcher
// answers a box that does show, so the test cannot hang on it.
TEST_F(WindowTest, NoBoxWaitsOnceAQuitIsAsked) {
    const char kCaption[] = "Quit asked test";
    struct sigaction now = {};
    ASSERT_NE(nullptr, Make(0, 0, 200, 100));
    sigaction(SIGTERM, nullptr, &now);
    // Without SDL's handler, SIGTERM would end the test process, so the test is skipped.
    if (now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN) GTEST_SKIP() << "SDL does not catch SIGTERM here";
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, x);
    const struct {
        const char* what;
        void (*ask)();
    } cases[] = {
        {"a signal SDL has caught", [] { raise(SIGTERM); }},
        {"a quit the layer has taken in",
         [] {
             SDL_Event quit = {};
             quit.type = SDL_QUIT;
             SDL_PushEvent(&quit);
             Win32TestPump();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Win32TestShowRealBoxes();
        c.ask();
        std::atomic<bool> done{false}, shown{false};
        // The watcher looks every 50 ms for a window with the test caption and presses Return on
        // it, so a shown box is answered and recorded rather than hanging the test.
        std::thread watcher([&] {
            while (!done) {
                for (Window w : XTitledWindows(x, kCaption)) {
                    shown = true;
                    XPressReturn(x, w);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        const int answer = MessageBoxA(nullptr, "quit", kCaption, MB_YESNO | MB_ICONQUESTION);
        done = true;
        watcher.join();
        EXPECT_FALSE(shown) << "the box was shown after the quit was asked";
        // IDNO is the Escape answer for a Yes/No box.
        EXPECT_EQ(IDNO, answer);
        // Each case starts again from a reset layer with a new window.
        Win32TestReset();
        ASSERT_NE(nullptr, Make(0, 0, 200, 100));
    }
    XCloseDisplay(x);
}
