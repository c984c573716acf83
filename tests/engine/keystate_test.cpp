// Edge states from the real key state of the window layer.
#include "engine_fixture.h"
#include "keystate.h"

using KeyStateTest = EngineTest;

// Each case starts from its preset state and runs one frame per step: a press or release is posted
// and pumped so the window layer's key state changes, then KeyTriggerUpdate runs once. From UP a
// press gives TRIGGER, a key still down gives HOLD, and a release gives UP.
TEST_F(KeyStateTest, EdgesFollowPressHoldAndRelease) {
    ShowWindow(hwnd_, SW_SHOW);
    struct Step {
        int action;  // 1 press, -1 release, 0 nothing
        int expected;
    };
    struct Case {
        const char* what;
        int vk;
        int preset;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"held three frames, released, pressed again", 'A', KEY_STATE_UP,
         {{1, KEY_STATE_TRIGGER}, {0, KEY_STATE_HOLD}, {0, KEY_STATE_HOLD}, {-1, KEY_STATE_UP}, {1, KEY_STATE_TRIGGER}}},
        {"preset to held while the key is still down", VK_SPACE, KEY_STATE_HOLD,
         {{1, KEY_STATE_HOLD}, {0, KEY_STATE_HOLD}, {-1, KEY_STATE_UP}, {1, KEY_STATE_TRIGGER}, {0, KEY_STATE_HOLD}}},
        {"mouse button like a key", VK_LBUTTON, KEY_STATE_UP,
         {{0, KEY_STATE_UP}, {1, KEY_STATE_TRIGGER}, {0, KEY_STATE_HOLD}, {-1, KEY_STATE_UP}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Preset to HOLD, as in the second case, a press seen on the first frame stays HOLD rather
        // than TRIGGER.
        int state = c.preset;
        int frame = 0;
        for (const Step& s : c.steps) {
            if (s.action) {
                Win32TestKey(c.vk, s.action > 0);
                Win32TestPump();
            }
            KeyTriggerUpdate(c.vk, &state);
            EXPECT_EQ(state, s.expected) << "frame " << frame;
            ++frame;
        }
        // Releasing the key after each case leaves none of them down.
        Win32TestKey(c.vk, false);
        Win32TestPump();
    }
}

// Both the press and the release are posted before one pump. The second query has nothing new to
// see, so it drops straight to UP with no HOLD frame.
TEST_F(KeyStateTest, PressAndReleaseBetweenTwoFramesStillTriggers) {
    ShowWindow(hwnd_, SW_SHOW);
    int state = KEY_STATE_UP;
    Win32TestKey('Z', true);
    Win32TestKey('Z', false);
    Win32TestPump();
    KeyTriggerUpdate('Z', &state);  // the "pressed since the last query" bit alone counts
    EXPECT_EQ(state, KEY_STATE_TRIGGER);
    KeyTriggerUpdate('Z', &state);
    EXPECT_EQ(state, KEY_STATE_UP);
}
