/*
 * Covers the rules that keep generated names and configured folders usable on Windows.
 * IsDeviceName spots names that would open a device, GuardDeviceName alters them until they no
 * longer do, and two functions bring relative and absolute folders into one normal form. A refused
 * folder must leave an empty result, so a caller that ignores the verdict does not go on with old
 * text.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/file_name_rules.h"

// Case, an extension and spaces after the device part make no difference, and the superscript
// digits of the Windows code page count as port numbers. COM0, COM10 and longer words are ordinary
// names.
TEST(DeviceNames, TheNamesThatOpenADevice) {
  const char* devices[] = {"CON", "con", "Prn", "AUX", "NUL", "COM1", "com9", "LPT1", "lpt9", "CON ", "CON.tif",
                           "con .x.y", "CONIN$", "conout$", "COM\xB9", "LPT\xB2"};
  for (const char* name : devices) EXPECT_TRUE(IsDeviceName(std::string(name))) << name;
  const char* files[] = {"", "CONS", "ACON", "COM", "COM0", "COM10", "LPT", "CO N", "_CON", "CON_", "photo"};
  for (const char* name : files) EXPECT_FALSE(IsDeviceName(std::string(name))) << name;
}

TEST(DeviceNames, TheMarkGoesAfterTheDevicePart) {
  const struct {
    const char* name;
    // With 1 here the mark goes in front of the last character, so COM1 becomes COM_1 and its
    // digit stays at the end.
    size_t kept;
    const char* expected;
  } cases[] = {
      {"CON", 0, "CON_"}, {"con.x", 0, "con_.x"}, {"CON ", 0, "CON_ "}, {"COM1", 1, "COM_1"},
      {"AUX.", 0, "AUX_."}, {"photo", 0, "photo"},
  };
  for (const auto& c : cases) {
    std::string name = c.name;
    GuardDeviceName(name, c.kept, 255);
    EXPECT_EQ(name, c.expected) << c.name;
    EXPECT_FALSE(IsDeviceName(name)) << c.name;
  }
  std::string full = "NUL";
  // The limit of 3 leaves no room to insert, so the mark replaces the last character and NUL
  // becomes NU_.
  EXPECT_TRUE(GuardDeviceName(full, 0, 3));
  EXPECT_EQ(full, "NU_");
}

// Extra backslashes are dropped, but a doubtful component refuses the whole folder. Trailing dots
// and spaces are refused because Windows strips them, so the folder on disk would have another
// name.
TEST(FolderNames, RelativeFoldersKeepToTheirComponents) {
  const struct {
    const char* folder;
    bool valid;
    const char* normalised;
  } cases[] = {
      {"Sport", true, "Sport"},
      {"News\\Sport", true, "News\\Sport"},
      {"\\News\\\\Sport\\", true, "News\\Sport"},
      {"", true, ""},
      {"..\\x", false, ""},
      {"a\\..\\..\\b", false, ""},
      {".", false, ""},
      {"C:\\x", false, ""},
      {"C:x", false, ""},
      {"a\\CON", false, ""},
      {"com1.dir", false, ""},
      {"a.", false, ""},
      {"a ", false, ""},
      {" . ", false, ""},
      {"a*b", false, ""},
      {"a/b", false, ""},
      {"a\x01", false, ""},
  };
  for (const auto& c : cases) {
    // Stale text goes in first, to prove that a refusal clears it.
    std::string normalised = "x";
    EXPECT_EQ(NormaliseRelativeFolder(c.folder, 64, normalised), c.valid) << c.folder;
    EXPECT_EQ(normalised, c.normalised) << c.folder;
  }
  std::string normalised;
  EXPECT_FALSE(NormaliseRelativeFolder(std::string(65, 'a').c_str(), 64, normalised));
}

TEST(FolderNames, AbsoluteFoldersOnADriveOrAShare) {
  const struct {
    const char* folder;
    bool valid;
    const char* normalised;
  } cases[] = {
      {"D:\\Out2", true, "D:\\Out2"},
      {"d:\\Out\\Next\\", true, "d:\\Out\\Next"},
      {"D:\\", true, "D:\\"},
      {"\\\\server\\share\\out", true, "\\\\server\\share\\out"},
      {"\\\\server", false, ""},
      {"\\\\?\\C:\\x", false, ""},
      {"\\\\.\\COM1", false, ""},
      {"\\\\\\server\\share", false, ""},
      {"D:out", false, ""},
      {"Out", false, ""},
      {"D:\\a\\..\\b", false, ""},
      {"D:\\a:b", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    std::string normalised = "x";
    EXPECT_EQ(NormaliseAbsoluteFolder(c.folder, normalised), c.valid) << c.folder;
    EXPECT_EQ(normalised, c.normalised) << c.folder;
  }
  std::string normalised;
  // 3 characters plus 253 make 256, which is too long.
  EXPECT_FALSE(NormaliseAbsoluteFolder(("D:\\" + std::string(253, 'a')).c_str(), normalised));
}
