// Finding the program's windows and boxes on an X display by their titles,
// and answering a box with Return, for the tests that watch the program from
// outside its process or thread.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Generous, for a loaded machine that starts a program and its GL slowly.
constexpr auto kXPatience = std::chrono::seconds(60);

// Until `done` holds or the patience runs out; whether it held.
template <typename F>
bool XWaitFor(F done) {
    const auto end = std::chrono::steady_clock::now() + kXPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

inline int XIgnoreError(Display*, XErrorEvent*) { return 0; }

// The shown top-level windows whose UTF-8 title is `title`. A window may go
// between being listed and being asked about: errors are let pass meanwhile.
inline std::vector<Window> XTitledWindows(Display* d, const char* title) {
    std::vector<Window> out;
    XErrorHandler previous = XSetErrorHandler(XIgnoreError);
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, root, &root, &parent, &children, &n)) {
        const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
        for (unsigned int i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
            XTextProperty text{};
            if (!XGetTextProperty(d, children[i], &text, netName) || !text.value) continue;
            if (std::string((const char*)text.value, text.nitems) == title) out.push_back(children[i]);
            XFree(text.value);
        }
        if (children) XFree(children);
    }
    XSync(d, False);
    XSetErrorHandler(previous);
    return out;
}

// Return pressed and let go in a window: a box's first button.
inline void XPressReturn(Display* d, Window w) {
    XKeyEvent e{};
    e.display = d;
    e.window = w;
    e.root = DefaultRootWindow(d);
    e.time = CurrentTime;
    e.same_screen = True;
    e.keycode = XKeysymToKeycode(d, XK_Return);
    e.type = KeyPress;
    XSendEvent(d, w, True, KeyPressMask, (XEvent*)&e);
    e.type = KeyRelease;
    XSendEvent(d, w, True, KeyReleaseMask, (XEvent*)&e);
    XFlush(d);
}
