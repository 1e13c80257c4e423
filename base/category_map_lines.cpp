/*
 * Converts between two parallel tables of fixed-size slots and a list of editable text lines.
 * Reading joins the two slots of each index; storing splits each line again and packs the results
 * from slot 0 without gaps. Both directions use the same separator.
 */
#include "category_map_lines.h"

#include <cstring>

namespace {

const char kLineSeparator[] = " = ";

void StoreSlot(const std::string& text, char (&slot)[kCategorySlotBytes]) {
  // Clearing 4 bytes and copying at most 3 leaves the last one NUL: "ABCD" is stored as "ABC".
  std::memset(slot, 0, sizeof slot);
  std::memcpy(slot, text.data(), text.size() < kCategoryMaxCharacters ? text.size() : kCategoryMaxCharacters);
}

}  // namespace

std::string CategorySlotText(const char (&slot)[kCategorySlotBytes]) {
  size_t length = 0;
  while (length < kCategoryMaxCharacters && slot[length] != '\0') ++length;
  return std::string(slot, length);
}

std::string CategoryLine(const std::string& category, const std::string& newCategory) {
  return category + kLineSeparator + newCategory;
}

void SplitCategoryLine(const std::string& line, std::string* category, std::string* newCategory) {
  // The separator array counts 4 bytes with its NUL, hence the - 1 below: "A = B = C" gives "A"
  // and "B = C".
  const size_t at = line.find(kLineSeparator);
  if (at == std::string::npos) {
    *category = line;
    newCategory->clear();
    return;
  }
  *category = line.substr(0, at);
  *newCategory = line.substr(at + sizeof kLineSeparator - 1);
}

std::vector<std::string> CategoryTablesToLines(const CategoryTable& categories, const CategoryTable& newCategories) {
  std::vector<std::string> lines;
  for (int slot = 0; slot < kCategorySlots; ++slot) {
    const std::string category = CategorySlotText(categories[slot]);
    if (category.empty()) break;
    lines.push_back(CategoryLine(category, CategorySlotText(newCategories[slot])));
  }
  return lines;
}

int LinesToCategoryTables(const std::vector<std::string>& lines, CategoryTable& categories, CategoryTable& newCategories) {
  // The parameter is an array reference, so sizeof covers all 1,024 bytes.
  std::memset(categories, 0, sizeof categories);
  std::memset(newCategories, 0, sizeof newCategories);
  int filled = 0;
  for (const std::string& line : lines) {
    if (filled == kCategorySlots) break;
    std::string category;
    std::string newCategory;
    SplitCategoryLine(line, &category, &newCategory);
    // A category that starts with NUL would also read back as empty, so it takes no slot.
    if (category.empty() || category[0] == '\0') continue;
    StoreSlot(category, categories[filled]);
    StoreSlot(newCategory, newCategories[filled]);
    ++filled;
  }
  return filled;
}

bool CanAddCategoryLine(size_t lineCount) { return lineCount < static_cast<size_t>(kCategorySlots); }
