/*
 * Covers the rules for creating a channel from a wizard: which folder paths and names are
 * accepted, what a copied channel keeps, how a purge record is filled and which profile names may
 * be exported. The record tests work on raw byte offsets, so they pin the storage layout as well
 * as the values. They fill memory with a pattern first, which makes both missed clearing and
 * writing too far visible.
 */
#include "base/new_channel_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/memory.h"
#include "tests/support/channel_bytes.h"

namespace {

TEST(WizardFolders, OnlyFullStorablePathsAreTaken) {
  // 3 + 252 = 255 characters, the longest path accepted; one more is refused.
  const std::string long255 = "C:\\" + std::string(252, 'a');
  const std::string long256 = long255 + "b";
  struct Case {
    std::string path;
    bool taken;
  };
  // A path needs a folder below the drive or a share below the server: "C:\" and "\\server" are
  // refused, while "\\server\share" is enough.
  const Case cases[] = {{"C:\\Images to do\\News", true}, {"\\\\server\\share\\In", true}, {"\\\\server\\share", true},
                        {long255, true},                 {long256, false},                {"", false},
                        {"Images\\News", false},         {"\\News", false},               {"C:News", false},
                        {"C:\\", false},                 {" C:\\x", false},               {"\\\\server", false},
                        {"\\\\server\\", false},         {"C:\\a|b", false},              {"C:\\a\tb", false}};
  for (const Case& c : cases) EXPECT_EQ(IsWizardFolderPath(c.path.c_str()), c.taken) << c.path;
}

TEST(WizardNames, FolderNameIsSanitizedAndMustShowACharacter) {
  char folder[kWizardNameBytes];
  FormWizardFolderName(folder, sizeof folder, "News: A/B");
  EXPECT_STREQ(folder, "News_ A_B");
  EXPECT_TRUE(IsUsableWizardName(folder));
  FormWizardFolderName(folder, sizeof folder, "   ");
  EXPECT_FALSE(IsUsableWizardName(folder));
  FormWizardFolderName(folder, sizeof folder, "");
  EXPECT_FALSE(IsUsableWizardName(folder));
  const std::string longName(300, 'n');
  FormWizardFolderName(folder, sizeof folder, longName.c_str());
  // The 300 characters are cut to 255 rather than refused.
  EXPECT_EQ(std::strlen(folder), 255u);
  char path[600];
  FormWizardFolder(path, sizeof path, "C:\\Root\\Images to do", "News");
  EXPECT_STREQ(path, "C:\\Root\\Images to do\\News");
}

TEST(CopiedChannel, StatisticsAreZeroAndOnlyTheRoutingTypesBlockStays) {
  ChannelCopy copy;
  ClearChannelCopy(&copy);
  auto* bytes = reinterpret_cast<uint8_t*>(&copy.record);
  // The 32 bytes from 3816 to 3847 must be cleared. The two four-byte patterns on either side
  // catch a clear that starts too early or runs too long.
  std::memset(bytes + 3816, 0x5A, 32);
  std::memset(bytes + 3812, 0x11, 4);
  std::memset(bytes + 3848, 0x22, 4);
  int32_t on = 1, type = 8;
  std::memcpy(bytes + 15932, &on, 4);
  std::memcpy(bytes + 15936, &type, 4);
  // Blocks exist for types 8 and 2, but the record is switched on with type 8, so block 2 must be
  // dropped and block 8 kept with its content.
  EnsureChannelRoutingBlock(&copy, 8)[0] = 'w';
  EnsureChannelRoutingBlock(&copy, 2);
  PrepareCopiedChannel(&copy);
  for (size_t at = 3816; at < 3848; ++at) ASSERT_EQ(bytes[at], 0) << at;
  EXPECT_EQ(bytes[3812], 0x11);
  EXPECT_EQ(bytes[3848], 0x22);
  ASSERT_NE(copy.routing[8], nullptr);
  EXPECT_EQ(copy.routing[8][0], 'w');
  EXPECT_EQ(copy.routing[2], nullptr);
  // The kept block still belongs to the copy, so it is released before the copy is cleared for the
  // second half.
  ReleaseChannelCopy(&copy);
  // Routing off: no block is carried over.
  ClearChannelCopy(&copy);
  EnsureChannelRoutingBlock(&copy, 0);
  PrepareCopiedChannel(&copy);
  for (uint8_t* block : copy.routing) EXPECT_EQ(block, nullptr);
}

TEST(WizardPurge, RecordIsZeroButNameFolderAndAnOffCountLimit) {
  FilePurgeRecord record;
  // With every byte nonzero beforehand, a field that the initialiser skips cannot pass for a
  // cleared one.
  std::memset(&record, 0x77, sizeof record);
  InitWizardPurgeRecord(&record, "News", "C:\\Images done\\News");
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes), "News");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 33), "C:\\Images done\\News");
  int32_t word;
  std::memcpy(&word, bytes + 756, 4);
  EXPECT_EQ(word, 1);
  std::memcpy(&word, bytes + 760, 4);
  EXPECT_EQ(word, 500);
  std::memcpy(&word, bytes + 384, 4);
  EXPECT_EQ(word, 0);
  std::memcpy(&word, bytes + 788, 4);
  EXPECT_EQ(word, 0);
  // The folder takes 19 characters and its NUL from offset 33, so the check starts at 53, the
  // first byte behind the text, and covers the rest up to 384.
  for (size_t at = 33 + 20; at < 384; ++at) ASSERT_EQ(bytes[at], 0) << at;
}

TEST(ProfileGroupNames, OnlyNamesThatStayInTheProfilesFolder) {
  struct Case {
    const char* name;
    bool taken;
  };
  const Case cases[] = {{"Newsprint", true}, {"a.b", true},      {"", false},         {"..\\evil", false},
                        {"..", false},       {"a/b", false},     {"c:x", false},      {"x\\y", false},
                        {"a..b", false},     {"tab\there", false}};
  for (const Case& c : cases) {
    char field[33] = {};
    // At most 32 characters go into a zeroed field of 33, so each of these names is terminated.
    std::strncpy(field, c.name, 32);
    EXPECT_EQ(IsExportableProfileName(field, sizeof field), c.taken) << c.name;
  }
  char full[33];
  // A field with no NUL inside its size must be refused without reading past it; with the NUL in
  // the last byte, 32 characters are accepted.
  std::memset(full, 'a', sizeof full);  // 33 characters, no NUL
  EXPECT_FALSE(IsExportableProfileName(full, sizeof full));
  full[32] = '\0';  // 32 characters
  EXPECT_TRUE(IsExportableProfileName(full, sizeof full));
}

}  // namespace
