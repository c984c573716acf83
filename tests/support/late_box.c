/* A stand-in for a message box that is slow to come up: a window captioned
 * as the game's boxes, listed in the window tree for a while before it is
 * mapped, that ends with 0 when Return is pressed and released in it, or
 * with 1 after a minute without. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

int main(void)
{
    Display *d = XOpenDisplay(NULL);
    if (!d)
        return 2;
    XSetWindowAttributes a;
    a.event_mask = KeyPressMask | KeyReleaseMask;
    Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 200, 100, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWEventMask, &a);
    static const char caption[] = "\xe7\xa2\xba\xe8\xaa\x8d";  /* the boxes' caption, UTF-8 */
    XChangeProperty(d, w, XA_WM_NAME, XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                    (const unsigned char *)caption, sizeof caption - 1);
    XSync(d, False);
    sleep(2);
    XMapRaised(d, w);
    XFlush(d);
    int pressed = 0;
    time_t end = time(NULL) + 60;
    while (time(NULL) < end) {
        if (!XPending(d)) {
            struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 500);
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == KeyPress && XLookupKeysym(&e.xkey, 0) == XK_Return)
            pressed = 1;
        if (e.type == KeyRelease && pressed && XLookupKeysym(&e.xkey, 0) == XK_Return)
            return 0;
    }
    return 1;
}
