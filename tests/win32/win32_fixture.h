// A registered window class whose procedure records every message it gets.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "sdl_window.h"
#include "win32_testing.h"

struct RecordedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Filled only for WM_WINDOWPOSCHANGING, after g_adjustPos has changed it; zero for every other
    // message.
    WINDOWPOS pos;  // copy for WM_WINDOWPOSCHANGING
};

inline std::vector<RecordedMessage> g_recorded;
// When set, lets a test change the proposed position before it is recorded and before
// DefWindowProcA applies it.
inline void (*g_adjustPos)(WINDOWPOS*) = nullptr;

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    RecordedMessage r = {message, wParam, lParam, {}};
    if (message == WM_WINDOWPOSCHANGING) {
        WINDOWPOS* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (g_adjustPos) g_adjustPos(wp);
        r.pos = *wp;
    }
    g_recorded.push_back(r);
    // Passing each message on keeps default answers, such as destroying the window on WM_CLOSE.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Win32TestReset();
        g_recorded.clear();
        g_adjustPos = nullptr;
        // The class is registered once per process, and later tests reuse it.
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXA wc = {};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = RecordingProc;
            wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            wc.lpszClassName = "Recording Window";
            ASSERT_NE(RegisterClassExA(&wc), 0);
            registered = true;
        }
    }
    void TearDown() override { Win32TestReset(); }

    HWND Make(int x, int y, int w, int h) {
        return CreateWindowExA(0, "Recording Window", "Test", WS_OVERLAPPEDWINDOW, x, y, w, h, nullptr, nullptr,
                               nullptr, nullptr);
    }
    // Waits for the X server to apply what SDL asked for, then takes the events.
    void Settle() {
        // About 100 ms in ten 10 ms steps, pumping after each.
        for (int i = 0; i < 10; ++i) {
            SDL_Delay(10);
            Win32TestPump();
        }
    }
    // Counts everything recorded since SetUp or since a test's own clear.
    int Count(UINT message) const {
        int n = 0;
        for (const RecordedMessage& r : g_recorded)
            if (r.message == message) ++n;
        return n;
    }
};
