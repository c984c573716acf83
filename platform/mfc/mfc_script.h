// Driving the framework without a display: desktop input as the desktop
// would deliver it, steps run whenever the modal loop has nothing to do,
// scripted message-box answers, and logs of boxes, traces and icon drawing.
// The GTK view feeds the same Input* functions from real events.
#pragma once

#include "afxwin.h"

#include <functional>
#include <string>
#include <vector>

namespace pfmfc {

struct MessageBoxRecord {
    HWND owner;
    std::string text;     // Shift-JIS bytes
    std::string caption;
    UINT type;
};

struct IconDrawRecord {
    int x;
    int y;
    HICON icon;
};

// Clears steps, answers, logs, queued input and held keys.
void ScriptReset();
// Runs when the modal loop's queue is empty; with no step left a headless
// modal loop ends with -1.
void ScriptStep(std::function<void()> step);
// Answer of the next message box (the default answer is IDOK).
void ScriptAnswer(int answer);

const std::vector<MessageBoxRecord>& MessageBoxLog();
const std::vector<std::string>& TraceLog();
const std::vector<IconDrawRecord>& IconDrawLog();

// A physical key: its virtual-key code as the layout gives it, its scan code
// and extended flag. Held keys are tracked, so a second down is a repeat.
void InputKey(UINT vk, UINT scan, bool extended, bool down);
void InputKeyPress(UINT vk, UINT scan, bool extended);
// Keys found down when the dialog is shown or activated (the desktop's
// view of the keyboard): they act in the dialog only after their release.
struct KeyDown {
    UINT vk;
    UINT scan;
    bool extended;
};
void InputKeysAlreadyDown(const std::vector<KeyDown>& keys);
// Mouse button 0 left, 1 right, 2 middle, at dialog client pixels, at the
// desktop's time of the event in milliseconds. A second press on a control
// whose class takes double-clicks, soon and close enough, is delivered as
// the button's double-click message.
void InputButtonAt(int button, int x, int y, bool down, DWORD time);
// The same at the script's clock, which moves on a second per press, so
// scripted clicks are never double-clicks ...
void InputButton(int button, int x, int y, bool down);
void InputClick(int button, int x, int y);
// ... unless made as one: two clicks 150 ms apart.
void InputDoubleClick(int button, int x, int y);
// Centre of a control of the open dialog, in dialog client pixels.
bool ControlCentre(int id, int* x, int* y);
void InputClickControl(int id, int button);
void InputActivate(bool active);
void InputClose();
void InputIconic(bool iconic);
void InputPaint();

}  // namespace pfmfc
