/*
 * Places a routing child page on its host, answers the host's check, and works out the value a
 * control leaves without rewriting a stored one the user did not touch.
 */
#include "setup/routing_child_common_win32.h"

#include <uxtheme.h>

#include "setup/channel_options_win32.h"

void PlaceRouteChild(HWND page) {
  // The host page draws the tab's background; the child page draws the same.
  EnableThemeDialogTexture(page, ETDT_ENABLETAB);
  SetWindowPos(page, HWND_TOP, kRouteChildX, kRouteChildY, 0, 0, SWP_NOSIZE);
  ShowWindow(page, SW_SHOW);
}

// A stored 5 stays 5 while ticked and becomes 0 when cleared; a stored 0 becomes 1 when ticked.
int32_t KeptFlag(int32_t stored, bool checked) { return (stored != 0) == checked ? stored : (checked ? 1 : 0); }

int32_t KeptChoice(int32_t stored, int shown, int selected) {
  return selected < 0 || selected == shown ? stored : selected;
}

INT_PTR AnswerRouteCheck(HWND page, bool ok) {
  SetWindowLongPtrA(page, DWLP_MSGRESULT, ok ? TRUE : FALSE);
  return TRUE;
}

std::string FieldString(const char* field, size_t bytes) {
  size_t length = 0;
  while (length + 1 < bytes && field[length]) ++length;
  return std::string(field, length);
}
