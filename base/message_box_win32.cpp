#include <windows.h>

#include <cstring>
#include <string>

#include "memory.h"
#include "message_box.h"

namespace {

// The parameters of one timed box, carried from the caller to the hidden dialog in a
// movable global block attached to that dialog as the property "MSGBOXDATA".
struct TimedBoxData {
  const char* text;
  const char* caption;
  uint32_t style;
  uint32_t timerId;
  UINT_PTR elapse;  // milliseconds; the platform's timer identifier once the timer runs
  HWND owner;
};

constexpr const char* kDataProperty = "MSGBOXDATA";

// The hidden dialog: 10 x 10, no controls, never shown. Built in memory so the box
// needs no resource in whichever executable uses it.
struct HiddenDialogTemplate {
  DLGTEMPLATE dialog;
  WORD menu, windowClass, title;
};

const HiddenDialogTemplate* HiddenDialog() {
  alignas(4) static const HiddenDialogTemplate hidden = {{WS_POPUP, 0, 0, 0, 0, 10, 10}, 0, 0, 0};
  return &hidden;
}

// Finds the message box this call opened: a dialog-class window of the calling thread,
// other than the hidden dialog itself, whose caption is the box's caption. Boxes of
// other threads (one the operator is answering) are never touched.
struct BoxSearch {
  HWND hidden;
  const char* caption;
  HWND found;
};

BOOL CALLBACK MatchBox(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<BoxSearch*>(parameter);
  if (window == search->hidden) return TRUE;
  char name[16];
  if (!GetClassNameA(window, name, sizeof name) || std::strcmp(name, "#32770") != 0) return TRUE;
  const int length = GetWindowTextLengthA(window);
  std::string title(static_cast<size_t>(length) + 1, '\0');
  GetWindowTextA(window, &title[0], length + 1);
  title.resize(static_cast<size_t>(length));
  if (title != search->caption) return TRUE;
  search->found = window;
  return FALSE;
}

HWND FindOwnBox(HWND hidden, const char* caption) {
  BoxSearch search = {hidden, caption, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), MatchBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void OnHiddenDialogInit(HWND dialog, HGLOBAL block) {
  if (!SetPropA(dialog, kDataProperty, block)) {
    EndDialog(dialog, -1);
    return;
  }
  ShowWindow(dialog, SW_HIDE);
  auto* data = static_cast<TimedBoxData*>(GlobalLock(block));
  if (data->elapse > 0) data->elapse = SetTimer(dialog, data->timerId, static_cast<UINT>(data->elapse), nullptr);
  const TimedBoxData copy = *data;
  GlobalUnlock(block);
  const int pressed = MessageBoxA(copy.owner, copy.text, copy.caption, copy.style);
  EndDialog(dialog, pressed);
}

void OnHiddenDialogTimer(HWND dialog, UINT_PTR timer) {
  HGLOBAL block = GetPropA(dialog, kDataProperty);
  if (!block) return;
  auto* data = static_cast<TimedBoxData*>(GlobalLock(block));
  const bool ours = data->elapse != 0 && timer == data->timerId;
  const TimedBoxData copy = *data;
  GlobalUnlock(block);
  if (!ours) return;
  KillTimer(dialog, timer);
  HWND box = FindOwnBox(dialog, copy.caption);
  if (box) EndDialog(box, copy.timerId);
}

void OnHiddenDialogDestroy(HWND dialog) {
  HGLOBAL block = RemovePropA(dialog, kDataProperty);
  if (!block) return;
  auto* data = static_cast<TimedBoxData*>(GlobalLock(block));
  if (data->elapse != 0) KillTimer(dialog, data->timerId);
  GlobalUnlock(block);
}

INT_PTR CALLBACK HiddenDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnHiddenDialogInit(dialog, reinterpret_cast<HGLOBAL>(lParam));
      return TRUE;
    case WM_TIMER:
      OnHiddenDialogTimer(dialog, wParam);
      return TRUE;
    case WM_DESTROY:
      OnHiddenDialogDestroy(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

DWORD WINAPI InfoBoxThread(void* parameter) {
  char* text = static_cast<char*>(parameter);
  MessageBoxA(nullptr, text, kInfoBoxCaption, MB_OK | MB_ICONINFORMATION);
  MemFree(text);
  return 0;
}

}  // namespace

int ShowInfoBoxAsync(const char* text) {
  const size_t length = text ? std::strlen(text) : 0;
  char* copy = static_cast<char*>(MemAlloc(length + 1));
  if (length) std::memcpy(copy, text, length);
  copy[length] = '\0';
  HANDLE thread = CreateThread(nullptr, 0, InfoBoxThread, copy, 0, nullptr);
  if (!thread) {
    MemFree(copy);
    return 0;
  }
  CloseHandle(thread);
  return 1;
}

int ShowTimedMessageBox(void* instance, void* owner, const char* text, const char* caption, uint32_t style,
                        uint32_t timerId, uint32_t elapseMs) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(TimedBoxData));
  if (!block) return -1;
  auto* data = static_cast<TimedBoxData*>(GlobalLock(block));
  if (!data) {
    GlobalFree(block);
    return -1;
  }
  // Without an owner the box belongs to the desktop: it is a top-level window of its own.
  HWND ownerWindow = static_cast<HWND>(owner);
  // A box without a caption is titled "Error"; the time-out looks the box up by that title.
  *data = {text, caption ? caption : "Error", style, timerId, elapseMs, ownerWindow};
  GlobalUnlock(block);
  const INT_PTR result = DialogBoxIndirectParamA(static_cast<HINSTANCE>(instance), &HiddenDialog()->dialog, ownerWindow,
                                                 HiddenDialogProc, reinterpret_cast<LPARAM>(block));
  GlobalFree(block);
  return static_cast<int>(result);
}
