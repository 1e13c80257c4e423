/*
 * Checks the conversion between two parallel tables of 256 four-byte slots and text lines of the
 * form "category = new category". Reading stops at the first empty category, and storing cuts each
 * side to three characters and clears the slots left over. The tests prefill the tables with zeros
 * or letters to show which bytes are read or written.
 */
#include "base/category_map_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Both tables as the record holds them: 256 slots of 4 bytes, zero-filled.
struct Tables {
  CategoryTable categories;
  CategoryTable newCategories;
  Tables() {
    std::memset(categories, 0, sizeof categories);
    std::memset(newCategories, 0, sizeof newCategories);
  }
  // Copies no terminator and relies on the zero fill, so a text should have at most three
  // characters and its slot should not have been set before.
  void Set(int slot, const char* category, const char* newCategory) {
    std::memcpy(categories[slot], category, std::strlen(category));
    std::memcpy(newCategories[slot], newCategory, std::strlen(newCategory));
  }
};

TEST(CategoryMapLines, ListEndsAtTheFirstEmptyCategory) {
  Tables t;
  t.Set(0, "SPO", "SP");
  t.Set(1, "POL", "");
  t.Set(3, "ECO", "E");  // after the empty slot 2: not listed
  // Only an empty category ends the list; an empty new category is listed with nothing after the
  // separator.
  EXPECT_EQ(CategoryTablesToLines(t.categories, t.newCategories),
            (std::vector<std::string>{"SPO = SP", "POL = "}));
}

TEST(CategoryMapLines, SlotsWithoutNulAreReadWithinThreeCharacters) {
  Tables t;
  std::memset(t.categories, 'A', sizeof t.categories);
  std::memset(t.newCategories, 'B', sizeof t.newCategories);
  const auto lines = CategoryTablesToLines(t.categories, t.newCategories);
  ASSERT_EQ(lines.size(), 256u);
  EXPECT_EQ(lines[0], "AAA = BBB");
  EXPECT_EQ(lines[255], "AAA = BBB");
}

TEST(CategoryMapLines, SplitsAtTheFirstSeparator) {
  // The separator is " = " with its blanks. "A = B = C" is therefore cut once, into "A" and "B =
  // C", while "X=Y" has no separator and is all category.
  struct Case {
    const char* line;
    const char* category;
    const char* newCategory;
  } cases[] = {
      {"SPO = SP", "SPO", "SP"},
      {"A = B = C", "A", "B = C"},
      {"NOSEP", "NOSEP", ""},
      {"X=Y", "X=Y", ""},
      {" = Z", "", "Z"},
  };
  for (const Case& c : cases) {
    std::string category, newCategory;
    SplitCategoryLine(c.line, &category, &newCategory);
    EXPECT_EQ(category, c.category) << c.line;
    EXPECT_EQ(newCategory, c.newCategory) << c.line;
  }
}

TEST(CategoryMapLines, StoringCutsEachSideToThreeCharactersAndTerminates) {
  Tables t;
  // The letters stand for old content: the loop below proves that slots after the last stored line
  // are cleared.
  std::memset(t.categories, 'Q', sizeof t.categories);
  EXPECT_EQ(LinesToCategoryTables({"SPORT = SPORTS", "A = BCDE"}, t.categories, t.newCategories), 2);
  // Comparing four bytes includes the terminator: "SPORT" must leave S, P, O and a NUL.
  EXPECT_EQ(std::memcmp(t.categories[0], "SPO\0", 4), 0);
  EXPECT_EQ(std::memcmp(t.newCategories[0], "SPO\0", 4), 0);
  EXPECT_EQ(std::memcmp(t.categories[1], "A\0\0\0", 4), 0);
  EXPECT_EQ(std::memcmp(t.newCategories[1], "BCD\0", 4), 0);
  for (int slot = 2; slot < kCategorySlots; ++slot) {
    EXPECT_EQ(std::memcmp(t.categories[slot], "\0\0\0\0", 4), 0) << slot;
  }
}

TEST(CategoryMapLines, KeepsAtMost256LinesAndSkipsEmptyCategories) {
  // The line without a category takes no slot, so "0" lands in slot 0 and "255" in slot 255; the
  // other 44 lines are dropped.
  std::vector<std::string> lines{" = X"};
  for (int i = 0; i < 300; ++i) lines.push_back(std::to_string(i % 1000) + " = N");
  Tables t;
  EXPECT_EQ(LinesToCategoryTables(lines, t.categories, t.newCategories), 256);
  EXPECT_EQ(CategorySlotText(t.categories[0]), "0");
  EXPECT_EQ(CategorySlotText(t.categories[255]), "255");
  EXPECT_EQ(CategoryTablesToLines(t.categories, t.newCategories).size(), 256u);
}

TEST(CategoryMapLines, RoundTripKeepsTheLines) {
  // The parts have at most three characters, as longer ones would come back cut.
  const std::vector<std::string> lines{"SPO = SP", "POL = P", "ECO = "};
  Tables t;
  LinesToCategoryTables(lines, t.categories, t.newCategories);
  EXPECT_EQ(CategoryTablesToLines(t.categories, t.newCategories), lines);
}

TEST(CategoryMapLines, AddIsOfferedBelow256Lines) {
  EXPECT_TRUE(CanAddCategoryLine(0));
  EXPECT_TRUE(CanAddCategoryLine(255));
  EXPECT_FALSE(CanAddCategoryLine(256));
  EXPECT_FALSE(CanAddCategoryLine(400));
}

}  // namespace
