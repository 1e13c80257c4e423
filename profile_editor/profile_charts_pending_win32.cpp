// Charts of the profile editor that are not built yet: nothing is drawn, and the
// print-result dialog answers as cancelled.
#include "profile_editor/profile_charts_win32.h"

void DrawInkBars(HDC, int, int, int, int, int, int, int, int) {}
void DrawCurve(HDC, int, int, int, int, const uint8_t[21], COLORREF, int, int, int) {}
void DrawScale(HDC, int, int, int, int, int, int, int) {}
int ShowDotGainFeedbackDialog(HWND, const char*, const char*, uint8_t[21]) { return 0; }
