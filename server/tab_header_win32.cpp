/*
 * Paints the tab cells, lays the page area over their lower rows and then opens its upper edge
 * under the selected tab. This order matters, because the cells are 30 rows high and the page area
 * begins at row 25. The same pass creates missing tab buttons as children of the window; their
 * faces are painted separately by DrawTabButton. Cells and buttons are indexed from 0, while the
 * selected tab passed to PaintTabHeader counts from 1.
 */
#include "tab_header_win32.h"

#include "app_palette_win32.h"
#include "gdi_scope_win32.h"
#include "panel_drawing_win32.h"
#include "text_drawing_win32.h"

namespace {

constexpr int kJoinRows = 3;  // rows of the page area's upper edge under the selected tab

HWND CreateTabButton(HWND window, const TabHeaderLayout& layout, int index) {
  const TabPlace place = TabButtonPlace(layout, index);
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
  return CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, place.x, place.y, place.width,
                         place.height, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstTabButtonId + index)),
                         instance, nullptr);
}

void DrawTabCell(HDC dc, const TabHeaderLayout& layout, int index, bool selected) {
  const int left = TabCellLeft(layout, index);
  const int right = left + TabCellWidth(layout);
  const int bottom = layout.top + kTabCellHeight;
  if (selected) {
    DrawFramedPanel(dc, left, layout.top, right, bottom, 0, kPageBlueGrey);
  } else {
    FillRectWithPen(dc, left, layout.top, right, bottom, kPageBlueGrey, kFrameBlack);
  }
}

// Opens the page area's upper edge under the selected tab, so that tab and page form
// one surface: the tab's light and dark edges run on down, its fill across the edge.
void JoinTabToPage(HDC dc, const TabHeaderLayout& layout, int index) {
  // With kMainTabHeader and index 0 the cell runs from 12 to 215 and the join begins at 27: light
  // edge at x 13, dark edge at x 213, fill from 14 to 212.
  const int left = TabCellLeft(layout, index);
  const int right = left + TabCellWidth(layout);
  const int top = layout.top + kTabPageAreaOffset;
  {
    ScopedPen light(dc, kLightEdge);
    DoMoveTo(dc, left + 1, top);
    DoLineTo(dc, left + 1, top + kJoinRows);
  }
  {
    ScopedPen dark(dc, kDarkEdge);
    DoMoveTo(dc, right - 2, top);
    DoLineTo(dc, right - 2, top + kJoinRows);
  }
  HBRUSH fill = CreateSolidBrush(kPageBlueGrey);
  // FillRect leaves out the right and bottom borders, so the dark edge at right - 2 keeps its
  // colour.
  const RECT across = {left + 2, top, right - 2, top + kJoinRows};
  FillRect(dc, &across, fill);
  DeleteObject(fill);
}

}  // namespace

void PaintTabHeader(HWND window, HWND* buttons, int left, int top, int right, int bottom, int count, int selected) {
  const TabHeaderLayout layout = {left, top, right, bottom, count};
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  SelectAppPaletteBg(dc);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  for (int i = 0; i < count; ++i) {
    DrawTabCell(dc, layout, i, selected - i == 1);
    // A failed creation leaves the slot null, so the next paint tries again.
    if (buttons && !buttons[i]) buttons[i] = CreateTabButton(window, layout, i);
  }
  DrawFramedPanel(dc, left, top + kTabPageAreaOffset, right, bottom, 0, kPageBlueGrey);
  // A selection of 0 or above count raises no tab and leaves the edge closed.
  if (selected >= 1 && selected <= count) JoinTabToPage(dc, layout, selected - 1);
  EndPaint(window, &paint);
}

bool DrawTabButton(const DRAWITEMSTRUCT& item, const char* text, bool selected, HBRUSH fill) {
  if (TabPageForButtonId(static_cast<int>(item.CtlID)) < 0) return false;
  HDC dc = item.hDC;
  const RECT& box = item.rcItem;
  SelectAppPaletteBg(dc);
  // A brush made here is deleted here; a brush passed in stays the caller's.
  HBRUSH own = fill ? nullptr : CreateSolidBrush(kPageBlueGrey);
  FillRect(dc, &box, fill ? fill : own);
  if (own) DeleteObject(own);

  const int previousMode = SetBkMode(dc, TRANSPARENT);
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  if (selected) {
    // The dark copy goes one pixel down and right, the light one up and left over it, which makes
    // the letters look raised.
    SetTextColor(dc, RGB(64, 64, 64));
    DrawTextCentredClipped(dc, box.left + 1, box.top + 1, width, height, text);
    SetTextColor(dc, RGB(235, 235, 235));
    DrawTextCentredClipped(dc, box.left - 1, box.top - 1, width, height, text);
  } else {
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextCentredClipped(dc, box.left, box.top, width, height, text);
  }
  SetBkMode(dc, previousMode);
  return true;
}
