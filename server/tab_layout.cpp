/*
 * Computes the header's places from its bounds and tab count alone, without drawing or keeping
 * state.
 */
#include "tab_layout.h"

namespace {

constexpr int kCellInset = 10;
constexpr int kCellGap = 2;
constexpr int kHeaderSlack = 18;
constexpr int kButtonInsetX = 5;
constexpr int kButtonInsetY = 4;
constexpr int kButtonHeight = 20;

}  // namespace

int TabCellWidth(const TabHeaderLayout& layout) {
  if (layout.count <= 0) return 0;
  // For kMainTabHeader this is (636 - 3 - 3 - 2 - 18) / 3 = 203, the remainder dropped.
  return (layout.right - layout.count - layout.count - layout.left - kHeaderSlack) / layout.count;
}

int TabCellLeft(const TabHeaderLayout& layout, int index) {
  // Tab 1 of kMainTabHeader begins at 2 + 10 + 1 x 205 = 217.
  return layout.left + kCellInset + index * (TabCellWidth(layout) + kCellGap);
}

TabPlace TabButtonPlace(const TabHeaderLayout& layout, int index) {
  return {TabCellLeft(layout, index) + kButtonInsetX, layout.top + kButtonInsetY,
          TabCellWidth(layout) - 2 * kButtonInsetX, kButtonHeight};
}

int TabPageForButtonId(int id) {
  const int page = id - kFirstTabButtonId;
  return page >= 0 && page < kPageTabCount ? page : -1;
}
