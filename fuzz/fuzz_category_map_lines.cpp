// The category map: random category tables (2048 bytes, no NULs guaranteed) become list
// lines and are stored back; the stored tables must list the same lines again, every
// slot NUL-terminated. The rest of the input is extra lines split at line ends.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/category_map_lines.h"

// Checks that storing category lines reaches a fixed point. The input fills two tables, which are
// listed as lines, joined by extra lines and stored into fresh tables. Those are listed, stored
// and listed once more, and the last two listings must be equal. The first listing is not
// compared, because it comes from unchecked bytes and lacks the extra lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The trailing parentheses zero the table, so a short input leaves the remaining slots empty.
  auto* categories = new char[kCategorySlots][kCategorySlotBytes]();
  auto* newCategories = new char[kCategorySlots][kCategorySlotBytes]();
  const size_t tableBytes = sizeof(CategoryTable);
  const size_t first = size < tableBytes ? size : tableBytes;
  if (first) std::memcpy(categories, data, first);
  // With 1024-byte tables, a 1500-byte input gives 1024 bytes to the first and 476 to the second,
  // leaving no extra text.
  const size_t second = size - first < tableBytes ? size - first : tableBytes;
  if (second) std::memcpy(newCategories, data + first, second);

  std::vector<std::string> lines = CategoryTablesToLines(*reinterpret_cast<CategoryTable*>(categories),
                                                         *reinterpret_cast<CategoryTable*>(newCategories));
  std::string extra(reinterpret_cast<const char*>(data) + first + second, size - first - second);
  size_t start = 0;
  // Empty lines in the middle are kept but a final line end adds none: "a\n\nb" gives "a", "" and
  // "b", while "a\n" gives only "a".
  while (start < extra.size()) {
    size_t end = extra.find('\n', start);
    if (end == std::string::npos) end = extra.size();
    lines.push_back(extra.substr(start, end - start));
    start = end + 1;
  }

  // Not zeroed, unlike the input tables, so the terminators checked below have to be written by
  // LinesToCategoryTables itself.
  auto* storedCategories = new char[kCategorySlots][kCategorySlotBytes];
  auto* storedNew = new char[kCategorySlots][kCategorySlotBytes];
  const int filled = LinesToCategoryTables(lines, *reinterpret_cast<CategoryTable*>(storedCategories),
                                           *reinterpret_cast<CategoryTable*>(storedNew));
  if (filled < 0 || filled > kCategorySlots) std::abort();
  for (int slot = 0; slot < kCategorySlots; ++slot) {
    if (storedCategories[slot][3] != '\0' || storedNew[slot][3] != '\0') std::abort();
  }
  const std::vector<std::string> again = CategoryTablesToLines(*reinterpret_cast<CategoryTable*>(storedCategories),
                                                               *reinterpret_cast<CategoryTable*>(storedNew));
  if (again.size() < static_cast<size_t>(filled)) std::abort();
  std::vector<std::string> stable = again;
  // The input tables can be overwritten here because their lines were already copied into strings.
  LinesToCategoryTables(again, *reinterpret_cast<CategoryTable*>(categories),
                        *reinterpret_cast<CategoryTable*>(newCategories));
  if (CategoryTablesToLines(*reinterpret_cast<CategoryTable*>(categories),
                            *reinterpret_cast<CategoryTable*>(newCategories)) != stable)
    std::abort();
  delete[] categories;
  delete[] newCategories;
  delete[] storedCategories;
  delete[] storedNew;
  return 0;
}
