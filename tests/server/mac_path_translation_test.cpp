// Macintosh and drive paths into local and network ones: the alias table, the
// volumes of the Macintosh file services and the drive cache.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "server/drive_unc_cache.h"
#include "server/mac_path_translation.h"

namespace {

CaseFoldTable Fold() {
  CaseFoldTable fold;
  BuildWindows1252CaseFold(&fold);
  return fold;
}

// The size is passed along with the data, so a NUL inside the text reaches the parser, which the
// test of long halves relies on.
std::unique_ptr<AliasTable> Aliases(const std::string& text) {
  auto table = std::make_unique<AliasTable>();
  ParseAliasTable(text.data(), text.size(), table.get());
  return table;
}

MacVolumeList Volumes(std::initializer_list<std::pair<const char*, const char*>> volumes) {
  MacVolumeList list = {};
  for (const auto& volume : volumes) AddMacVolume(&list, volume.first, volume.second);
  return list;
}

// Translation happens in place in a buffer of 256 bytes, so a path given here may have at most 255
// characters. The result is 1 when the path was translated and 0 when it was left as it was.
std::string Translated(const std::string& path, const AliasTable* table, const MacVolumeList& volumes,
                       int* result = nullptr) {
  char buffer[256];
  std::strcpy(buffer, path.c_str());
  const int translated = TranslateMacPath(buffer, table, volumes, Fold());
  if (result) *result = translated;
  return buffer;
}

TEST(AliasTableTest, PairsUntilALineWithoutEquals) {
  // Blanks and tabs around both halves go, and lines may end in CR LF or in LF alone. F:\Empty and
  // "No local" each lack a half and are passed over, but the blank line has no equals sign and
  // ends the table, so H:\After is never read.
  auto table = Aliases(" D:\\Images = Server HD:Images \r\n\tE:\\\\Sport\\\\\\x=Sport HD\nF:\\Empty=\r\n=No local\r\n"
                       "G:\\Last=Last HD\r\n\r\nH:\\After=After HD\r\n");
  ASSERT_EQ(3, table->count);
  EXPECT_STREQ("D:\\Images", table->pairs[0].local);
  EXPECT_STREQ("Server HD:Images", table->pairs[0].mac);
  EXPECT_STREQ("E:\\Sport\\x", table->pairs[1].local);  // repeated backslashes collapse
  EXPECT_STREQ("Sport HD", table->pairs[1].mac);
  EXPECT_STREQ("G:\\Last", table->pairs[2].local);      // pairs with an empty half are skipped
}

TEST(AliasTableTest, LongHalvesAreSkippedAndANulEndsTheData) {
  // A half holds at most 255 characters. This one is a single character too long, and its line is
  // skipped without ending the table.
  const std::string longHalf(256, 'm');
  std::string text = "D:\\A=" + longHalf + "\r\nD:\\B=B HD\r\nD:\\C=C HD";
  // What is left of that line is a lone "D" with no equals sign, so only the D:\B pair counts.
  text[text.size() - 8] = '\0';  // a NUL after the "D" of the last line ends the data
  auto table = Aliases(text);
  ASSERT_EQ(1, table->count);
  EXPECT_STREQ("D:\\B", table->pairs[0].local);
  const std::string fits(255, 'm');
  auto kept = Aliases("D:\\A=" + fits);
  ASSERT_EQ(1, kept->count);
  EXPECT_EQ(fits, kept->pairs[0].mac);
}

TEST(AliasTableTest, AtMost256Pairs) {
  std::string text;
  // Pairs 0 to 255 are kept in order; the remaining 44 are dropped and replace nothing.
  for (int i = 0; i < 300; ++i) text += "D:\\F" + std::to_string(i) + "=HD" + std::to_string(i) + "\r\n";
  auto table = Aliases(text);
  EXPECT_EQ(256, table->count);
  EXPECT_STREQ("D:\\F255", table->pairs[255].local);
}

TEST(MacPathTranslation, AliasOfTheFolderPart) {
  auto table = Aliases("D:\\Images=Server HD:Images\r\nE:\\Other=Server HD\r\n");
  const MacVolumeList none = {};
  int result = 0;
  // Both aliases fit this path, and the one that names the folder wins over the one that names
  // just the volume. "Server HD:Images" becomes D:\Images, and ":News:pic1" follows as \News\pic1.
  EXPECT_EQ("D:\\Images\\News\\pic1", Translated("Server HD:Images:News:pic1", table.get(), none, &result));
  EXPECT_EQ(1, result);
  EXPECT_EQ("D:\\Images\\pic1", Translated("server hd:images:pic1", table.get(), none));
  // A prefix counts only before ':' or the end: "Images2" is not "Images".
  EXPECT_EQ("E:\\Other\\Images2\\x", Translated("Server HD:Images2:x", table.get(), none));
  // A ':' at the very end is dropped.
  EXPECT_EQ("D:\\Images\\News", Translated("Server HD:Images:News:", table.get(), none));
}

TEST(MacPathTranslation, WhatTranslatesNowhereStays) {
  auto table = Aliases("D:\\Images=Server HD:Images\r\n");
  const MacVolumeList none = {};
  // In turn: a drive path, a network path, a name without a colon, an unknown volume, and a known
  // volume whose folder has no alias.
  const char* const unchanged[] = {"C:\\In\\a.tif", "\\\\srv\\share\\a", "pic1", "Other HD:pic1", "Server HD:pic1"};
  for (const char* path : unchanged) {
    // Starts at a value the function does not return here, so the 0 below must come from the call.
    int result = 9;
    EXPECT_EQ(path, Translated(path, table.get(), none, &result)) << path;
    EXPECT_EQ(0, result) << path;
  }
  // A null table is allowed and means that there are no aliases.
  EXPECT_EQ("Server HD:Images:x", Translated("Server HD:Images:x", nullptr, none));
}

TEST(MacPathTranslation, AResultOver255CharactersIsNotUsed) {
  // The local half has 253 characters; a backslash and the ten of the file name make 264, more
  // than 255. The path must then stay whole, not come back cut.
  const std::string local = "D:\\" + std::string(250, 'l');
  auto table = Aliases(local + "=HD:Images\r\n");
  const MacVolumeList none = {};
  const std::string path = "HD:Images:" + std::string(10, 'f');
  int result = 9;
  EXPECT_EQ(path, Translated(path, table.get(), none, &result));
  EXPECT_EQ(0, result);
}

TEST(MacPathTranslation, VolumesComeFirst) {
  // The alias would turn Images into E:\Alias, but the volume of that name is tried first and
  // gives D:\Images.
  auto table = Aliases("E:\\Alias=Images\r\n");
  const MacVolumeList volumes = Volumes({{"Photos", "F:\\Photo volume"}, {"Images", "D:\\Images"}});
  EXPECT_EQ("D:\\Images\\News\\pic1", Translated("Images:News:pic1", table.get(), volumes));
  EXPECT_EQ("F:\\Photo volume\\a", Translated("photos:a", table.get(), volumes));
  // The name must be followed by ':' in the path.
  EXPECT_EQ("Images2:a", Translated("Images2:a", nullptr, volumes));
}

TEST(MacVolumesTest, TheReverseFormInsideAVolume) {
  const MacVolumeList volumes = Volumes({{"Images", "D:\\Images"}});
  char out[256];
  // The volume's folder gives way to its name and a colon, and the remaining backslashes become
  // colons.
  LocalPathToMacVolume("D:\\Images\\News\\pic1", out, volumes, Fold());
  EXPECT_STREQ("Images:News:pic1", out);
  // The folder itself, matched without regard to case, gives the bare volume name with its colon.
  LocalPathToMacVolume("d:\\images", out, volumes, Fold());
  EXPECT_STREQ("Images:", out);
  // D:\Images is only a text prefix here, not a whole folder name. Without a match the output is
  // set to an empty string, so nothing from the call before remains.
  LocalPathToMacVolume("D:\\Images2\\x", out, volumes, Fold());
  EXPECT_STREQ("", out);
  LocalPathToMacVolume("C:\\x", out, volumes, Fold());
  EXPECT_STREQ("", out);
}

TEST(MacVolumesTest, RegistryValuesAreReadWithinTheirSize) {
  // A list of strings, each ended by a NUL. The literal's own NUL comes after the last written one
  // and forms the empty string that ends the list.
  const char data[] = "Password=\0MaxUses=-1\0Path=D:\\Images\0Properties=1\0";
  char path[128];
  EXPECT_TRUE(FindMacVolumePath(reinterpret_cast<const uint8_t*>(data), sizeof data, path));
  EXPECT_STREQ("D:\\Images", path);
  // Cut inside the path's line, unterminated: what is there counts.
  const size_t cut = std::strlen("Password=") + 1 + std::strlen("MaxUses=-1") + 1 + std::strlen("Path=D:\\Im");
  EXPECT_TRUE(FindMacVolumePath(reinterpret_cast<const uint8_t*>(data), cut, path));
  EXPECT_STREQ("D:\\Im", path);
  // The empty string ends the list; a path of more than 127 characters is no volume.
  const char ended[] = "A=1\0\0Path=D:\\X\0";
  EXPECT_FALSE(FindMacVolumePath(reinterpret_cast<const uint8_t*>(ended), sizeof ended, path));
  // Three characters and 125 more make a path of 128, one over the limit; with its NUL it would
  // not fit into path.
  const std::string longPath = "Path=D:\\" + std::string(125, 'p');
  EXPECT_FALSE(FindMacVolumePath(reinterpret_cast<const uint8_t*>(longPath.data()), longPath.size() + 1, path));
  MacVolumeList list = {};
  EXPECT_FALSE(AddMacVolume(&list, std::string(128, 'n').c_str(), "D:\\X"));
  EXPECT_TRUE(AddMacVolume(&list, std::string(127, 'n').c_str(), "D:\\X"));
  // Starts at 1 because the name of 127 characters took the first place, while the refused one
  // took none. Repeated names are accepted, so V can fill the rest.
  for (int i = 1; i < kMacVolumeLimit; ++i) EXPECT_TRUE(AddMacVolume(&list, "V", "D:\\V"));
  EXPECT_FALSE(AddMacVolume(&list, "W", "D:\\W"));
  EXPECT_EQ(kMacVolumeLimit, list.count);
}

TEST(DriveUncCacheTest, BothDirectionsAtComponentBoundaries) {
  DriveUncCache cache;
  ClearDriveUncCache(&cache);
  RememberDriveUncPair(&cache, "\\\\SRV\\SHARE", "X:");
  // An empty network path asks for drive to network. The path below the drive is carried over: X:
  // becomes \\SRV\SHARE and \Images\a.tif follows.
  char network[256] = "", drive[256] = "X:\\Images\\a.tif";
  ASSERT_EQ(1, LookUpDriveUncCache(&cache, network, drive, Fold()));
  EXPECT_STREQ("\\\\SRV\\SHARE\\Images\\a.tif", network);
  // With a network path present the lookup goes the other way and overwrites drive, even though
  // drive still holds text.
  std::strcpy(network, "\\\\srv\\share\\b.tif");
  ASSERT_EQ(1, LookUpDriveUncCache(&cache, network, drive, Fold()));
  EXPECT_STREQ("X:\\b.tif", drive);
  // "\\SRV\SHARE2" is another share.
  std::strcpy(network, "\\\\SRV\\SHARE2\\b.tif");
  std::strcpy(drive, "unchanged");
  EXPECT_EQ(0, LookUpDriveUncCache(&cache, network, drive, Fold()));
  EXPECT_STREQ("unchanged", drive);
  // Emptying network turns the lookup back to the drive, and Y: has no row.
  network[0] = 0;
  std::strcpy(drive, "Y:\\a");
  EXPECT_EQ(0, LookUpDriveUncCache(&cache, network, drive, Fold()));
}

TEST(DriveUncCacheTest, AReconnectedDriveReplacesItsRow) {
  DriveUncCache cache;
  ClearDriveUncCache(&cache);
  RememberDriveUncPair(&cache, "\\\\OLD\\SHARE", "X:");
  // Drive names match without regard to case, so this replaces the row for X: instead of adding a
  // second one that a lookup might miss.
  RememberDriveUncPair(&cache, "\\\\NEW\\SHARE", "x:");
  EXPECT_EQ(1, cache.count);
  char network[256] = "", drive[256] = "X:\\a";
  ASSERT_EQ(1, LookUpDriveUncCache(&cache, network, drive, Fold()));
  EXPECT_STREQ("\\\\NEW\\SHARE\\a", network);
  ForgetDriveUncRow(&cache, "X:");
  EXPECT_EQ(0, cache.count);
  // Three names more than there are rows: the count stops at the limit. Which drives remain is
  // left open here.
  for (int i = 0; i < kDriveUncRows + 3; ++i) {
    const std::string name = "D" + std::to_string(i) + ":";
    RememberDriveUncPair(&cache, "\\\\S\\X", name.c_str());
  }
  EXPECT_EQ(kDriveUncRows, cache.count);
}

TEST(DriveUncCacheTest, ResultsThatDoNotFitAreNotFound) {
  DriveUncCache cache;
  ClearDriveUncCache(&cache);
  // The share has 246 characters, and the backslash with twenty letters adds 21, giving 267. That
  // does not fit into 256 bytes, so the lookup reports nothing found and leaves network empty.
  const std::string share = "\\\\SRV\\" + std::string(240, 's');
  RememberDriveUncPair(&cache, share.c_str(), "X:");
  char network[256] = "";
  char drive[256];
  std::strcpy(drive, ("X:\\" + std::string(20, 'f')).c_str());
  EXPECT_EQ(0, LookUpDriveUncCache(&cache, network, drive, Fold()));
  EXPECT_STREQ("", network);
}

}  // namespace
