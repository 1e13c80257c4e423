// The tab header of the main window: the tab cells, the page area below them and the
// owner-drawn tab buttons, which the header creates on its first paint.
#pragma once

#include <windows.h>

#include "tab_layout.h"

// Paints the header in answer to WM_PAINT (it begins and ends the painting): tab
// `selected` - 1 raised and joined to the page area, the others flat. A slot of
// `buttons` (count entries) that holds no button yet gets the owner-drawn button
// 1000 + i.
void PaintTabHeader(HWND window, HWND* buttons, int left, int top, int right, int bottom, int count, int selected);

// Draws one tab button in answer to WM_DRAWITEM: filled with `fill` (a solid
// PALETTERGB(80,80,130) brush when null) and its text centred and cut to the width,
// embossed when it is the selected tab, else in black. Buttons with an id that stands
// for no page draw nothing; returns whether it drew.
bool DrawTabButton(const DRAWITEMSTRUCT& item, const char* text, bool selected, HBRUSH fill);
