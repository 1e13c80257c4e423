/*
 * Checks the rules that turn a channel record's flags, folders, extensions and numbers into what
 * an option page shows, and back again. Most cases feed a stored or typed value to one rule and
 * compare the result. The extension tests fill a whole record instead, to see which bytes change.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/channel_option_rules.h"

namespace {

TEST(ChannelOptionRules, NameHandlingUsesBitsTwoToFourAndKeepsTheRest) {
  // The index picks one bit: 1 is bit 2, 2 is bit 3, 3 is bit 4, and 0 means none of them.
  // Applying 0 to 0x7FFFFFFF clears 0x1C and gives 0x7FFFFFE3.
  EXPECT_EQ(NameHandlingIndex(0), 0);
  EXPECT_EQ(NameHandlingIndex(1 << 2), 1);
  EXPECT_EQ(NameHandlingIndex(1 << 3 | 3), 2);
  EXPECT_EQ(NameHandlingIndex(1 << 4), 3);
  EXPECT_EQ(ApplyNameHandling(0x7FFFFFFF, 0), 0x7FFFFFE3);
  EXPECT_EQ(ApplyNameHandling(0x3, 3), 0x13);
  EXPECT_EQ(WithFlagBit(0x40, 1, true), 0x42);
  EXPECT_EQ(WithFlagBit(0x43, 0, false), 0x42);
}

TEST(ChannelOptionRules, NameLengthAndKeptRange) {
  // Lengths are held within 8 to 256. The kept range stops at 255, so it differs from the length
  // only at the top.
  EXPECT_EQ(ClampNameLength(5000), 256);
  EXPECT_EQ(ClampNameLength(-3), 8);
  EXPECT_EQ(ClampNameLength(31), 31);
  EXPECT_EQ(KeptCharactersLimit(256), 255);
  EXPECT_EQ(KeptCharactersLimit(31), 31);
}

TEST(ChannelOptionRules, RelativeFolderIsShownJoinedAndStaysRelative) {
  const char* input = "D:\\In";
  EXPECT_EQ(ShownChannelFolder(input, "ERROR FILES"), "D:\\In\\ERROR FILES");
  EXPECT_EQ(ShownChannelFolder(input, "E:\\Errors"), "E:\\Errors");
  std::string store;
  // A text equal to the joined path counts as unchanged, so the short relative form is stored
  // again; another path is stored as typed.
  ASSERT_TRUE(ChannelFolderToStore(input, "ERROR FILES", "D:\\In\\ERROR FILES", &store));
  EXPECT_EQ(store, "ERROR FILES");
  ASSERT_TRUE(ChannelFolderToStore(input, "ERROR FILES", "F:\\Chosen", &store));
  EXPECT_EQ(store, "F:\\Chosen");
  EXPECT_FALSE(ChannelFolderToStore(input, "x", std::string(400, 'a').c_str(), &store));
}

TEST(ChannelOptionRules, DefaultExtensionsAtTheirOffsets) {
  static ChannelRecord record;
  // The fill makes untouched bytes visible: 9226 to 9305 must be cleared, while 9306 must still
  // hold 'z'.
  std::memset(&record, 'z', sizeof record);
  SetDefaultExtensions(&record);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&record);
  const struct {
    size_t at;
    const char* text;
  } cases[] = {{9146, "jpg"}, {9076, "tif"}, {9086, "eps"}, {9166, "pic"}, {9176, "gif"}, {9186, "bmp"},
               {9216, ".O."}, {9196, ".T."}, {9206, ".B."}, {9106, "c"},   {9116, "m"},   {9126, "y"},
               {9136, "k"},   {9096, "eps"}, {9156, "iim"}};
  for (const auto& c : cases) EXPECT_STREQ(reinterpret_cast<const char*>(b + c.at), c.text) << c.at;
  for (size_t at = 9226; at < 9306; ++at) EXPECT_EQ(b[at], 0) << at;
  EXPECT_EQ(b[9306], 'z');
}

TEST(ChannelOptionRules, MacExtensionChangeIgnoresCase) {
  static ChannelRecord record;
  std::memset(&record, 0, sizeof record);
  SetDefaultExtensions(&record);
  const MacExtensionSet before = TakeMacExtensions(record);
  std::strcpy(record.namingTable[0], "TIF");
  EXPECT_FALSE(MacExtensionsChanged(before, record));
  std::strcpy(record.namingTable[0], "tiff");
  EXPECT_TRUE(MacExtensionsChanged(before, record));
  // Slot 0 is put back first, so that slot 3 is the only difference left.
  std::strcpy(record.namingTable[0], "tif");
  std::strcpy(record.namingTable[3], "cc");  // a DCS plate: not registered
  EXPECT_FALSE(MacExtensionsChanged(before, record));
}

// The number is kept as text, so "0042" keeps its zeros. Nine digits are accepted and ten refused;
// an empty entry is stored as "0", whereas an empty stored text is shown as "0000001".
TEST(ChannelOptionRules, NextNumberIsWrittenAsTyped) {
  const struct {
    const char* typed;
    bool ok;
    const char* stored;
  } cases[] = {{"0042", true, "0042"}, {"42", true, "42"}, {"", true, "0"}, {"123456789", true, "123456789"},
               {"1234567890", false, ""}, {"4a", false, ""}, {"-1", false, ""}};
  for (const auto& c : cases) {
    std::string store;
    EXPECT_EQ(NextNumberToStore(c.typed, &store), c.ok) << c.typed;
    if (c.ok) {
      EXPECT_EQ(store, c.stored);
    }
  }
  EXPECT_EQ(NextNumberShown("0042"), "0042");
  EXPECT_EQ(NextNumberShown("1234567890"), "0000001");
  EXPECT_EQ(NextNumberShown("12x"), "0000001");
  EXPECT_EQ(NextNumberShown(""), "0000001");
}

}  // namespace
