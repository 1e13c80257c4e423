// Texts drawn with TextOutA in the DC's current font, colour and background mode. A
// null text draws nothing. Texts that are cut to a width are cut in a working copy of
// at most 299 characters.
#pragma once

#include <windows.h>

#include "text_fit.h"

// Width in pixels of the text (0 for a null text); of its first n characters.
int TextWidth(HDC dc, const char* text);
int TextWidthN(HDC dc, const char* text, int n);

// Cuts the working copy from its end until it is at most `limit` pixels wide in the
// DC's font; returns its width.
int ShortenTextInDc(HDC dc, TextWorkingCopy* copy, int limit);

// Cut to width - 4, drawn centred in the box.
void DrawTextCentredClipped(HDC dc, int x, int y, int width, int height, const char* text);
// Cut to width - 4, drawn at x, centred vertically by the height of the whole text.
void DrawTextLeftClipped(HDC dc, int x, int y, int width, int height, const char* text);
// Drawn so that it ends at `right`, centred vertically; `unused` is not read.
void DrawTextRightAligned(HDC dc, int right, int y, int unused, int height, const char* text);
// Drawn at x, centred vertically; `unused` is not read.
void DrawTextVCentred(HDC dc, int x, int y, int unused, int height, const char* text);
