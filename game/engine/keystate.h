// Per-frame edge state of one key or mouse button, kept in the caller's table.
#pragma once

constexpr int KEY_STATE_UP = 0;       // not pressed
constexpr int KEY_STATE_TRIGGER = 1;  // pressed in this frame
constexpr int KEY_STATE_HOLD = 2;     // held since an earlier frame

// Advances *state for the virtual-key code vk (keys and mouse buttons alike).
void KeyTriggerUpdate(int vk, int* state);
