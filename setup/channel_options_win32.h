// The channel options sheet's pages and the pieces they share: the routing work areas
// (one per routing type, edited by the Auto Routing child pages and turned into the
// channel's rule block after OK), the host page's child pages, and the Macintosh
// registration the File Extensions page asks for on OK.
#pragma once

#include <windows.h>

#include <cstdint>

// The sheet on the edited channel (EditedChannel()): the property-sheet result.
INT_PTR RunChannelOptionsSheet(HWND owner);

// Pages 1 to 4 and 6 (General, File name, File Extensions, Error Folders, Auto Routing).
INT_PTR CALLBACK InputOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FileNamingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK OutputNamesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ErrorFoldersPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AutoRoutingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The next-number dialog 179 of the File name page.
INT_PTR CALLBACK NextFileNumberDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The work area of a routing type; null outside 0..8.
uint8_t* RoutingWorkArea(int32_t type);
// Zero-fills the nine work areas and sets their defaults.
void ResetRoutingWorkAreas();

// Destroys `oldChild` (which writes its work area back); with `show` non-zero creates
// the child page of `type` from its dialog resource as a modeless child of `host`.
// Returns the new child page, null when none was made.
HWND CreateAutoRoutePage(int32_t type, HWND host, HWND oldChild, int show);

// The nine child pages, types 0 to 8.
INT_PTR CALLBACK ArPrefDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ArCatDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ArWeekdayDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ArMonthDayDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ArFoldDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ArQualDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ArSizeDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ArColDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ArTextDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Sent by the host page to its child when the page is left or OK pressed: the child
// checks its entries (showing the box of a refused one, focus on its edit) and
// answers TRUE when they may be kept.
constexpr UINT kRouteChildCheck = WM_APP + 41;
// Where a child page sits on its host, in pixels.
constexpr int kRouteChildX = 15;
constexpr int kRouteChildY = 70;
// The host page's title, the caption of the child pages' boxes.
const char* AutoRoutingTitle();

// The Macintosh registration calls the File Extensions page makes on OK. Tests replace
// them; null restores the setup module's own.
struct MacRegistration {
  bool (*present)();
  void (*typeCreator)(const char* valueName, const char* type, const char* creator, const char* comment);
  void (*extension)(const char* extension, const char* id);
};
void SetMacRegistration(const MacRegistration* registration);
const MacRegistration& CurrentMacRegistration();
