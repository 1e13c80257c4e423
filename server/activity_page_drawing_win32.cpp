/*
 * Draws the Activity page along two paths. PaintActivityPage answers a paint request with the
 * background, panel and headings, while DrawConversionPhase and DrawMemoryUse draw at once on a DC
 * of their own, outside WM_PAINT. Those two each clear their own strip of the panel first, and the
 * strips meet at y 204 without overlapping, so either can be refreshed alone. Fonts and brush come
 * from an ActivityPageLook, which has to be created before the first drawing and deleted after the
 * last; the memory peaks outlive it.
 */
#include "server/activity_page_drawing_win32.h"

#include "base/language_strings.h"
#include "base/memory.h"
#include "server/activity_texts.h"
#include "server/app_palette_win32.h"
#include "server/panel_drawing_win32.h"
#include "server/text_drawing_win32.h"
#include "server/window_classes_win32.h"

namespace {

constexpr int kFontHeight = 8;
constexpr RECT kPanel = {5, 151, 621, 249};
constexpr POINT kHistoryHeading = {5, 1};
constexpr POINT kWaitingHeading = {5, 257};
constexpr int kShadowOffset = 2;
constexpr COLORREF kHeadingWhite = PALETTERGB(255, 255, 255);
constexpr RECT kPhaseArea = {457, 204, 611, 224};
constexpr RECT kPhaseBox = {457, 207, 457 + 154, 207 + 20};
constexpr RECT kMemoryArea = {457, 169, 611, 204};
constexpr int kMemoryLineY = 169;
constexpr int kLoadLineY = 184;

// Highest figures since the program started.
MemoryPeaks g_peaks;

// A positive height asks for the character cell, internal leading included; -8 would ask for 8
// units of the character itself and give a larger font.
HFONT MakePageFont(int weight) {
  return CreateFontA(kFontHeight, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
}

int Length(const char* text) { return static_cast<int>(lstrlenA(text)); }

void DrawHeading(HDC dc, POINT at, const char* text) {
  SetBkColor(dc, kPageBlueGrey);
  SetBkMode(dc, OPAQUE);
  SetTextColor(dc, kFrameBlack);
  // The black copy goes first, with an opaque background: for a heading at (5, 1) it lands at (7,
  // 3). The white text must then be transparent, or its background box would wipe out part of the
  // shadow.
  TextOutA(dc, at.x + kShadowOffset, at.y + kShadowOffset, text, Length(text));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kHeadingWhite);
  TextOutA(dc, at.x, at.y, text, Length(text));
}

// A DC of the page with the palette, the font and black transparent text.
class PageDc {
 public:
  PageDc(HWND window, HFONT font) : window_(window), dc_(GetDC(window)) {
    SelectAppPaletteBg(dc_);
    previous_ = SelectObject(dc_, font);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(0, 0, 0));
  }
  ~PageDc() {
    // The page's font must leave the DC before the release, because DeleteObject fails on a font
    // that is still selected.
    SelectObject(dc_, previous_);
    ReleaseDC(window_, dc_);
  }
  // A copy would release the same DC twice.
  PageDc(const PageDc&) = delete;
  PageDc& operator=(const PageDc&) = delete;
  HDC get() const { return dc_; }
  void Clear(const RECT& area, HBRUSH grey) const { FillRect(dc_, &area, grey); }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ previous_;
};

uint64_t FreePhysicalMemory() {
  MEMORYSTATUSEX status = {};
  // GlobalMemoryStatusEx fails unless the size is filled in first; a failure is reported as 0
  // bytes free.
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
}

}  // namespace

void CreateActivityPageLook(ActivityPageLook* look) {
  look->normalFont = MakePageFont(FW_NORMAL);
  look->semiboldFont = MakePageFont(FW_SEMIBOLD);
  look->greyBrush = CreateSolidBrush(kActivityGrey);
}

// Skips what was not created and ends by zeroing the struct, so a second call does nothing.
void DeleteActivityPageLook(ActivityPageLook* look) {
  if (look->normalFont) DeleteObject(look->normalFont);
  if (look->semiboldFont) DeleteObject(look->semiboldFont);
  if (look->greyBrush) DeleteObject(look->greyBrush);
  *look = ActivityPageLook{};
}

void PaintActivityPage(HWND window, const ActivityPageLook& look, HWND historyList, HWND waitingList) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  SelectAppPaletteBg(dc);
  RECT client;
  GetClientRect(window, &client);
  HBRUSH dark = GetProgramDarkBrush();
  if (dark) FillRect(dc, &client, dark);
  DrawBevelPanel(dc, kPanel.left, kPanel.top, kPanel.right, kPanel.bottom, 1, kActivityGrey);
  HGDIOBJ previous = SelectObject(dc, look.semiboldFont);
  DrawHeading(dc, kHistoryHeading, LanguageText(IDS_LOGGLIST));
  DrawHeading(dc, kWaitingHeading, LanguageText(IDS_WAITLIST));
  SelectObject(dc, previous);
  EndPaint(window, &paint);
  InvalidateRect(historyList, nullptr, TRUE);
  InvalidateRect(waitingList, nullptr, TRUE);
}

void DrawConversionPhase(HWND window, const ActivityPageLook& look, const char* text) {
  PageDc dc(window, look.semiboldFont);
  dc.Clear(kPhaseArea, look.greyBrush);
  // Null text still clears the strip, which is how a finished phase is taken off the page.
  if (!text) return;
  DrawTextCentredClipped(dc.get(), kPhaseBox.left, kPhaseBox.top, kPhaseBox.right - kPhaseBox.left,
                         kPhaseBox.bottom - kPhaseBox.top, text);
}

void DrawMemoryUse(HWND window, const ActivityPageLook& look) {
  int64_t bytes = 0, blocks = 0;
  GetMemoryTotals(&bytes, &blocks);
  char memoryLine[kMemoryLineBytes], loadLine[kMemoryLineBytes];
  // The only use of g_peaks; it is static, so the highest figures carry over from one call to the
  // next.
  FormatMemoryLines(bytes, FreePhysicalMemory(), &g_peaks, memoryLine, loadLine);
  PageDc dc(window, look.normalFont);
  dc.Clear(kMemoryArea, look.greyBrush);
  const char* memoryLabel = LanguageText(IDS_MEMORYUSED);
  const char* loadLabel = LanguageText(IDS_MEMORYLOAD);
  const int x = kMemoryArea.left;
  TextOutA(dc.get(), x, kMemoryLineY, memoryLabel, Length(memoryLabel));
  TextOutA(dc.get(), x, kLoadLineY, loadLabel, Length(loadLabel));
  const int memoryWidth = TextWidth(dc.get(), memoryLabel), loadWidth = TextWidth(dc.get(), loadLabel);
  // Both figures start at one x, behind the wider label: with labels 50 and 38 pixels wide, both
  // are drawn at 457 + 50 = 507. The widths are measured in this DC because they depend on the
  // font selected there and on the language.
  const int after = x + (memoryWidth > loadWidth ? memoryWidth : loadWidth);
  TextOutA(dc.get(), after, kMemoryLineY, memoryLine, Length(memoryLine));
  TextOutA(dc.get(), after, kLoadLineY, loadLine, Length(loadLine));
}
