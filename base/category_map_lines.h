// The category map of a channel as the operator edits it: two tables of 256 slots of 4
// bytes (a category of at most 3 characters and its new category, slot by slot; the
// map ends at the first empty category) turned into list lines "category = new" and
// back. The tables come from the configuration file, so a slot is read within its 4
// bytes even when it holds no NUL.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

constexpr int kCategorySlots = 256;
constexpr size_t kCategorySlotBytes = 4;
constexpr size_t kCategoryMaxCharacters = 3;

using CategoryTable = char[kCategorySlots][kCategorySlotBytes];

// The text of a slot: up to its first NUL, at most 3 characters.
std::string CategorySlotText(const char (&slot)[kCategorySlotBytes]);

// "category = new category".
std::string CategoryLine(const std::string& category, const std::string& newCategory);

// Splits a line at its first " = ": the text before and the text after it. A line
// without " = " is all category with an empty new category.
void SplitCategoryLine(const std::string& line, std::string* category, std::string* newCategory);

// One line per slot from slot 0 up to the first empty category slot.
std::vector<std::string> CategoryTablesToLines(const CategoryTable& categories, const CategoryTable& newCategories);

// Empties both tables, then stores the lines slot by slot, each side cut to 3
// characters and NUL-terminated. A line whose category is empty would end the map
// early and hide every later line, so it is skipped. At most 256 lines are stored.
// Returns the number of slots filled.
int LinesToCategoryTables(const std::vector<std::string>& lines, CategoryTable& categories, CategoryTable& newCategories);

// "Add" is offered only while the list has room for another stored line.
bool CanAddCategoryLine(size_t lineCount);
