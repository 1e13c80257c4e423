/*
 * Checks the rules behind editing character mappings: reading a typed code, listing the changed
 * entries as text lines, and filling the tables from presets. A preset runs a text conversion to
 * build a 256-byte table, and substitution slots are then derived from that table. A code that
 * maps to itself counts as unchanged, so it gets neither a line nor a slot text.
 */
#include "base/char_mapping_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/char_conversion.h"

namespace {

TEST(CharCodeEntry, OneNonDigitIsItsCodeAnythingElseADecimalNumber) {
  struct Case {
    const char* text;
    // A lone digit is a number, so "7" gives 7 and not its character code 55. Reading and range
    // are separate checks: "256" reads successfully, but IsAddableCode refuses it.
    bool read;
    int code;
  } const cases[] = {{"A", true, 65}, {"B", true, 66}, {"7", true, 7}, {"65", true, 65}, {"255", true, 255},
                     {"256", true, 256}, {"0", true, 0}, {"", false, 0}, {"1a", false, 0}, {"ab", false, 0},
                     {"\xE9", true, 0xE9}};
  for (const Case& c : cases) {
    int code = -1;
    EXPECT_EQ(ReadCharCode(c.text, &code), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(code, c.code) << c.text;
    }
  }
  EXPECT_TRUE(IsAddableCode(255));
  EXPECT_FALSE(IsAddableCode(0));
  EXPECT_FALSE(IsAddableCode(256));
  EXPECT_TRUE(IsAddableNewCode(254));
  EXPECT_FALSE(IsAddableNewCode(255));
  EXPECT_FALSE(IsAddableNewCode(0));
}

TEST(CharMappingLines, TranslationLinesListChangedCodesInOrder) {
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  table[66] = 98;
  table[65] = 66;
  const auto lines = TranslationLines(table);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].code, 65);
  EXPECT_EQ(lines[0].text, "ASCII 65 (A)  ->  ASCII 66 (B)");
  EXPECT_EQ(lines[1].text, "ASCII 66 (B)  ->  ASCII 98 (b)");
}

TEST(CharMappingLines, SubstitutionSlotsAreReadWithinThreeBytes) {
  char slots[256][4] = {};
  // All four bytes are filled, yet only "aeX" is shown: reading stops after three characters even
  // without a NUL.
  std::memcpy(slots[228], "aeXY", 4);  // no NUL within the slot
  std::memcpy(slots[246], "oe", 3);
  const auto lines = SubstitutionLines(slots);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].code, 228);
  EXPECT_EQ(lines[0].text, "ASCII 228 (\xE4)   ->  \"aeX\"");
  EXPECT_EQ(lines[1].text, "ASCII 246 (\xF6)   ->  \"oe\"");
  EXPECT_EQ(SubstitutionLineText(65, "x", 2), "ASCII 65 (A)  ->  \"x\"");
  SetSlot(slots[1], "abcdef");
  EXPECT_EQ(std::string(slots[1], 4), std::string("abc\0", 4));
  SetSlot(slots[1], "");
  EXPECT_EQ(SlotText(slots[1]), "");
}

void Upper(char* text, int) {
  for (char* p = text; *p; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
  }
}
// Cuts the text at index 10, so the characters after it no longer line up with their codes.
void Shorten(char* text, int) { text[10] = '\0'; }
void WinToMac(char* text, int) { WinToMacText(text); }

TEST(CharPresets, ConversionsChangeOnlyCodesFrom32AndKeepTheTableWhole) {
  uint8_t table[256];
  BuildPresetTable(Upper, table);
  EXPECT_EQ(table['a'], 'A');
  EXPECT_EQ(table['A'], 'A');
  for (int i = 0; i < 32; ++i) EXPECT_EQ(table[i], i);
  BuildPresetTable(Shorten, table);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(table[i], i);  // a text cut short: identity
  BuildPresetTable(nullptr, table);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(table[i], i);
  BuildPresetTable(WinToMac, table);
  EXPECT_EQ(table[0xE9], 0x8E);  // e acute, Windows to Mac Roman
  for (int i = 0; i < 32; ++i) EXPECT_EQ(table[i], i);
}

TEST(CharPresets, SubstitutionSlotsFollowThePresetTable) {
  uint8_t table[256];
  BuildPresetTable(Upper, table);
  char slots[256][4];
  // The nonzero fill shows that slots of unchanged codes are actively emptied: 'b' gets "B", while
  // 'B', which maps to itself, gets "".
  std::memset(slots, 'z', sizeof slots);
  SlotsFromPresetTable(table, slots);
  EXPECT_EQ(std::string(slots['b']), "B");
  EXPECT_EQ(std::string(slots['B']), "");
  BuildPresetTable(nullptr, table);
  SlotsFromPresetTable(table, slots);
  EXPECT_TRUE(SubstitutionLines(slots).empty());  // "Clear all" empties every slot
}

TEST(CharPresets, AStoredIndexOutsideThePresetsShowsCustom) {
  EXPECT_EQ(ShownTranslationPreset(1), 1);
  EXPECT_EQ(ShownTranslationPreset(9), 9);
  // Presets 1 to 9 are shown as stored; 10 and -3 fall back to 0.
  EXPECT_EQ(ShownTranslationPreset(10), 0);
  EXPECT_EQ(ShownTranslationPreset(-3), 0);
}

}  // namespace
