#include "keystate.h"

#include <windows.h>

void KeyTriggerUpdate(int vk, int* state) {
    // Any bit counts, the "pressed since the last query" bit included.
    if (GetAsyncKeyState(vk) == 0) {
        *state = KEY_STATE_UP;
        return;
    }
    if (*state == KEY_STATE_UP)
        *state = KEY_STATE_TRIGGER;
    else if (*state == KEY_STATE_TRIGGER)
        *state = KEY_STATE_HOLD;
}
