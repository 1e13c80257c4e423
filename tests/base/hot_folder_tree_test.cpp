/*
 * Checks how a hot folder tree is formed from a base path and a set of names, and how the purge
 * record for one of its folders is laid out. The tree tests pass a base to FormHotFolderTree and
 * compare the resulting strings, with default names, unusual bases and translated names in turn.
 * The last test reads the record by byte offset, so a field that moves is caught even though the
 * code still compiles.
 */
#include "base/hot_folder_tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

int32_t WordAt(const void* record, size_t offset) {
  int32_t value;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, 4);
  return value;
}

TEST(HotFolderTree, FoldersLieBelowTheBase) {
  HotFolderTree tree;
  ASSERT_TRUE(FormHotFolderTree("D:\\Images", DefaultTreeNames(), &tree));
  EXPECT_STREQ(tree.folders[kTreeBase], "D:\\Images");
  EXPECT_STREQ(tree.folders[kTreeImagesToDo], "D:\\Images\\Images to do");
  EXPECT_STREQ(tree.folders[kTreeImagesDone], "D:\\Images\\Images done");
  EXPECT_STREQ(tree.folders[kTreeErrors], "D:\\Images\\Errors");
  EXPECT_STREQ(tree.folders[kTreeErrorFiles], "D:\\Images\\Errors\\Error Files");
  EXPECT_STREQ(tree.folders[kTreeUnknownFiles], "D:\\Images\\Errors\\Unknown Files");
}

// A drive root keeps its backslash, since "C:" alone would mean the current folder of that drive.
// Other bases lose all trailing ones, so joining a name never doubles the separator.
TEST(HotFolderTree, BaseFormsAreNormalised) {
  struct Case {
    const char* base;
    const char* root;
    const char* toDo;
  } cases[] = {
      {"C:\\", "C:\\", "C:\\Images to do"},
      {"C:\\Work\\\\", "C:\\Work", "C:\\Work\\Images to do"},
      {"\\\\server\\share\\", "\\\\server\\share", "\\\\server\\share\\Images to do"},
  };
  for (const Case& c : cases) {
    HotFolderTree tree;
    ASSERT_TRUE(FormHotFolderTree(c.base, DefaultTreeNames(), &tree)) << c.base;
    EXPECT_STREQ(tree.folders[kTreeBase], c.root);
    EXPECT_STREQ(tree.folders[kTreeImagesToDo], c.toDo);
  }
}

TEST(HotFolderTree, RefusesBasesThatAreNotFullOrLeaveNoRoom) {
  // The longest folder is base + "\Errors\Unknown Files" (21 characters).
  const std::string fits = "C:\\" + std::string(255 - 21 - 3, 'a');
  // 255 - 21 - 3 = 231 letters after "C:\" make a base of 234 characters, and 234 + 21 = 255 is
  // the longest path accepted. One more letter is refused.
  const std::string tooLong = fits + "a";
  const char* refused[] = {"", "Images", "C:Images", "\\Images", tooLong.c_str()};
  for (const char* base : refused) {
    HotFolderTree tree;
    EXPECT_FALSE(FormHotFolderTree(base, DefaultTreeNames(), &tree)) << base;
    // The first and last strings stand for the tree: a refusal leaves them empty even when, as
    // with tooLong, the base alone would have fitted.
    EXPECT_EQ(tree.folders[kTreeBase][0], 0);
    EXPECT_EQ(tree.folders[kTreeUnknownFiles][0], 0);
  }
  HotFolderTree tree;
  ASSERT_TRUE(FormHotFolderTree(fits.c_str(), DefaultTreeNames(), &tree));
  EXPECT_EQ(std::strlen(tree.folders[kTreeUnknownFiles]), 255u);
}

TEST(HotFolderTree, TranslatedNamesThatLeaveTheirFolderAreReplaced) {
  // Each unusable name falls back to its own default, while "Fehler" is kept and becomes the
  // parent of the last two folders.
  HotFolderTreeNames names = {"..", "a\\b", "Fehler", "", "x:y"};
  HotFolderTree tree;
  ASSERT_TRUE(FormHotFolderTree("C:\\B", names, &tree));
  EXPECT_STREQ(tree.folders[kTreeImagesToDo], "C:\\B\\Images to do");
  EXPECT_STREQ(tree.folders[kTreeImagesDone], "C:\\B\\Images done");
  EXPECT_STREQ(tree.folders[kTreeErrors], "C:\\B\\Fehler");
  EXPECT_STREQ(tree.folders[kTreeErrorFiles], "C:\\B\\Fehler\\Error Files");
  EXPECT_STREQ(tree.folders[kTreeUnknownFiles], "C:\\B\\Fehler\\Unknown Files");
  const char* refused[] = {".", "...", " . ", "a/b", "a*", "\t", nullptr};
  for (const char* name : refused) EXPECT_FALSE(IsTreeFolderName(name)) << (name ? name : "null");
  EXPECT_TRUE(IsTreeFolderName("Bilder zu tun"));
  EXPECT_TRUE(IsTreeFolderName(".hidden"));
}

TEST(HotFolderTree, PurgeRecordHoldsOnlyTheTreeFields) {
  FilePurgeRecord record;
  // The fill makes bytes that the call leaves untouched show up as non-zero below.
  std::memset(&record, 0xAB, sizeof record);
  MakeTreePurgeRecord(&record, "Error Files", "D:\\Images\\Errors\\Error Files", 50);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 0), "Error Files");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 33), "D:\\Images\\Errors\\Error Files");
  EXPECT_EQ(WordAt(bytes, 384), 1);
  EXPECT_EQ(WordAt(bytes, 756), 1);
  EXPECT_EQ(WordAt(bytes, 760), 50);
  EXPECT_EQ(WordAt(bytes, 788), 0);
  // Everything else is zero: the age rule (764, 768), word 752, the target, the guard.
  const size_t words[] = {752, 764, 768, 772, 776, 780, 784, 792};
  for (size_t offset : words) EXPECT_EQ(WordAt(bytes, offset), 0) << offset;
  for (size_t i = 388; i < 752; ++i) ASSERT_EQ(bytes[i], 0) << i;
  // The path starts at 33 and has 28 characters, so the terminator and the unused rest, bytes 61
  // to 383, must be zero.
  for (size_t i = 33 + 28; i < 384; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

}  // namespace
