// What the Activity page draws itself: its background, the grey panel around the
// file boxes, the two headings, the conversion phase and the memory figures.
#pragma once

#include <windows.h>

constexpr COLORREF kActivityGrey = RGB(192, 192, 192);

// The page's own fonts ("MS Sans Serif" height 8, normal and semibold) and its light
// grey brush, made when the page is created and deleted with it.
struct ActivityPageLook {
  HFONT normalFont;
  HFONT semiboldFont;
  HBRUSH greyBrush;
};
void CreateActivityPageLook(ActivityPageLook* look);
void DeleteActivityPageLook(ActivityPageLook* look);

// WM_PAINT: the page filled with the program's dark brush, the sunken grey panel from
// (5, 151) to (621, 249), the headings "History log" at (5, 1) and "Waiting list" at
// (5, 257) in white semibold over a black copy 2 pixels right and down; then both
// lists are repainted.
void PaintActivityPage(HWND window, const ActivityPageLook& look, HWND historyList, HWND waitingList);

// Clears (457, 204)-(611, 224) in grey and draws `text` (none: nothing) centred in
// the box at (457, 207), 154 x 20, in the semibold font.
void DrawConversionPhase(HWND window, const ActivityPageLook& look, const char* text);

// The timer's figures: (457, 169)-(611, 204) cleared in grey, "Memory:" and "Load:"
// at (457, 169) and (457, 184), and after the wider of the two the memory in use and
// the load, each with its highest value since start.
void DrawMemoryUse(HWND window, const ActivityPageLook& look);
