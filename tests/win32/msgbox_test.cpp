#include <windows.h>

#include <gtest/gtest.h>

#include "win32_testing.h"

TEST(Win32MessageBox, ScriptedAnswersAreLoggedWithTextCaptionAndFlags) {
    Win32TestReset();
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
    Win32TestCaptureTraces(true);
    OutputDebugStringA("\x83\x45\x83\x42(1,2)\n");
    OutputDebugStringA(nullptr);
    ASSERT_EQ(Win32TestTraceLog().size(), 1u);
    EXPECT_EQ(Win32TestTraceLog()[0], "\x83\x45\x83\x42(1,2)\n");
    Win32TestReset();
}
