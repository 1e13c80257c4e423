/*
 * Shows the setup windows' message boxes. The three specialised boxes prepare their language text
 * and pass it to SetupMessageBox, which asks the observer first and opens a real window only when
 * none is set.
 */
#include "setup/setup_boxes_win32.h"

#include <cstdio>

#include "base/language_strings.h"

namespace {

SetupBoxObserver g_observer = nullptr;

}  // namespace

int SetupMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  if (g_observer) return g_observer(text, caption ? caption : "", style);
  return MessageBoxA(owner, text, caption, style);
}

void SetSetupBoxObserver(SetupBoxObserver observer) { g_observer = observer; }

void ShowNumberRangeBox(HWND owner, const char* caption, int64_t minimum, int64_t maximum) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters and a terminator, so 24
  // bytes hold either bound.
  char low[24];
  char high[24];
  std::snprintf(low, sizeof low, "%lld", static_cast<long long>(minimum));
  std::snprintf(high, sizeof high, "%lld", static_cast<long long>(maximum));
  char text[512];
  std::snprintf(text, sizeof text, LanguageFormat(IDS_NUMBERRANGE), low, high);
  SetupMessageBox(owner, text, caption, MB_OK | MB_ICONWARNING);
}

void ShowBadNameCharsBox(HWND owner, const char* caption) {
  SetupMessageBox(owner, LanguageText(IDS_BADNAMECHARS), caption, MB_OK | MB_ICONWARNING);
}

void ShowBadPathBox(HWND owner, const char* caption, const char* path) {
  char text[1024];
  // A path too long for the buffer is cut by snprintf, not written past its end.
  std::snprintf(text, sizeof text, LanguageFormat(IDS_BADPATH), path);
  SetupMessageBox(owner, text, caption, MB_OK | MB_ICONWARNING);
}
