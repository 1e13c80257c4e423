// Message boxes for an unattended server: an information box on a thread of its own,
// so the caller goes on at once, and a timed box that closes itself after a given time
// as if the button with the timer's id had been pressed.
//
// Win32 only (message_box_win32.cpp). Handles are passed as void*: `instance` is an
// HINSTANCE, `owner` an HWND.
#pragma once
#include <cstdint>

constexpr const char* kInfoBoxCaption = "Platewell Info";

// Shows `text` in an information box (information icon, OK) titled "Platewell Info"
// with no owner, on a new thread, and returns at once. The thread shows its own copy
// of the text and frees it when the box is closed. Returns 1 when the thread started.
int ShowInfoBoxAsync(const char* text);

// Shows a message box (owned by `owner`, or top-level under the desktop when none) and waits
// for it. When `elapseMs` is above 0 and no button was pressed by then, the box closes
// itself and answers `timerId`. Returns the button pressed, the timer id, or -1 when
// the box's data block cannot be had.
int ShowTimedMessageBox(void* instance, void* owner, const char* text, const char* caption, uint32_t style,
                        uint32_t timerId, uint32_t elapseMs);
