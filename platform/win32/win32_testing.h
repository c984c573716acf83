// Switches of the Win32 and winmm layers for tests: scripted message-box
// answers with a log of every box, scripted input injected as real SDL events,
// a settable clock, a fixed screen size, captured debug traces and a
// temporary working directory. The game never calls these.
#pragma once

#include <string>
#include <vector>

#include "live_objects.h"
#include "win32_types.h"

// Everything back to normal: switches off, logs, queue and key state cleared,
// windows destroyed. Call between tests that create windows.
void Win32TestReset();
int Win32TestWindowCount();  // windows created and not destroyed
int Win32TestWindowIcon(HWND hwnd);  // resource id of the icon shown, 0 for none

// ---- message boxes ----
struct Win32BoxRecord {
    std::string text;     // as given (game texts are CP932 bytes)
    std::string caption;  // as given
    unsigned int type;    // MB_* flags
    int answer;           // ID* returned
};
// From now on boxes are not shown: each takes the next answer; once they run
// out, a box answers as Esc would (Cancel, else No, else OK).
void Win32TestScriptBoxes(const std::vector<int>& answers);
void Win32TestShowRealBoxes();
// Every box asked for since the last reset, scripted or shown.
const std::vector<Win32BoxRecord>& Win32TestBoxLog();

// ---- debug traces ----
void Win32TestCaptureTraces(bool on);
const std::vector<std::string>& Win32TestTraceLog();  // texts as given

// ---- what reached the disk, in order: "commit <absolute file>" for each
// _commit, "move <from> <to>" for each MoveFileExA, "folder <absolute
// folder>" for each folder it flushed (write-through) ----
const std::vector<std::string>& Win32TestDiskLog();
void Win32TestClearDiskLog();

// ---- input, injected as SDL events into the game window ----
// Now: pushed at once; Win32TestPump (or the next PeekMessageA) takes them in.
void Win32TestKey(int vk, bool down);       // keys and VK_LBUTTON/RBUTTON/MBUTTON
void Win32TestMouseMove(int dx, int dy);    // relative to the current cursor
void Win32TestCursorTo(int x, int y);       // screen coordinates (virtual in full screen)
void Win32TestCloseWindow();                // as the close button does
void Win32TestPump();                       // turns pending SDL events into state and messages
// Per frame: queued for the idle turn of the given number (0 is the first
// time PeekMessageA finds the queue empty), injected just before it.
void Win32TestKeyAt(int frame, int vk, bool down);
void Win32TestMouseMoveAt(int frame, int dx, int dy);
void Win32TestCursorAt(int frame, int x, int y);
void Win32TestCloseAt(int frame);
int Win32TestIdleTurns();  // idle turns so far
// Called once at the start of every idle turn with its number, before the
// turn's queued input goes in, so a test can decide the turn's input from
// what the program did in the turns before (closed-loop driving). Input it
// gives with the calls above lands in the same turn. Null for none.
void Win32TestSetIdleHook(void (*hook)(int turn));

// ---- screen and clock ----
void Win32TestSetScreenSize(int width, int height);  // 0, 0: the real display
void Win32TestSetClock(DWORD milliseconds);          // timeGetTime returns this from now on
void Win32TestAdvanceClock(DWORD milliseconds);
void Win32TestRealClock();
int Win32TestTimerPeriodDepth();  // timeBeginPeriod calls not yet ended

// ---- the layer's objects alive now (textures, meshes, sprites, sound
// buffers, ...): created and not yet released to their end ----
int Win32TestLiveObjects(PfObjectKind kind);
int Win32TestLiveObjectsTotal();

// ---- a fresh working directory, removed with everything in it afterwards ----
class Win32TestTempDir {
public:
    Win32TestTempDir();   // creates it and changes into it
    ~Win32TestTempDir();  // changes back and removes it
    Win32TestTempDir(const Win32TestTempDir&) = delete;
    Win32TestTempDir& operator=(const Win32TestTempDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};
