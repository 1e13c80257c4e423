// The program's file paths and the name of the dated backup.
#include <gtest/gtest.h>

#include <string>

#include "server/program_paths.h"

namespace {

TEST(ProgramPaths, AllFilesLiveBelowTheProgramFolder) {
  ProgramPaths paths;
  ASSERT_TRUE(FormProgramPaths("C:\\Platewell", &paths));
  EXPECT_STREQ(paths.programFolder, "C:\\Platewell");
  EXPECT_STREQ(paths.configuration, "C:\\Platewell\\Configuration\\Platewell CONFIGURATION DATA");
  EXPECT_STREQ(paths.oldConfiguration, "C:\\Platewell\\PLATEWELL CONFIGURATION DATA");
  EXPECT_STREQ(paths.oldConfigurationBackup, "C:\\Platewell\\Configuration Backup\\Old PLATEWELL CONFIGURATION DATA");
  EXPECT_STREQ(paths.profileGroup, "C:\\Platewell\\DEFAULT.PGP");
  EXPECT_STREQ(paths.ini, "C:\\Platewell\\Platewell.INI");
}

TEST(ProgramPaths, ARootFolderGivesNoDoubleBackslash) {
  ProgramPaths paths;
  ASSERT_TRUE(FormProgramPaths("D:\\", &paths));
  // The root keeps its backslash, since "D:" alone would mean the current directory of that drive;
  // names joined to it must then bring none of their own.
  EXPECT_STREQ(paths.programFolder, "D:\\");
  EXPECT_STREQ(paths.configuration, "D:\\Configuration\\Platewell CONFIGURATION DATA");
  char folder[kProgramPathBytes];
  ASSERT_TRUE(FormProgramSubfolder("D:\\", "Profiles", folder, sizeof folder));
  EXPECT_STREQ(folder, "D:\\Profiles");
}

TEST(ProgramPaths, AFolderWhosePathsPass255CharactersIsRefused) {
  // The longest path is the old file's backup: the folder and 54 characters.
  const std::string fits = "C:\\" + std::string(255 - 54 - 3, 'a');
  // The folder has 3 + 198 = 201 characters, so its longest path comes to 201 + 54 = 255, the last
  // length accepted.
  ProgramPaths paths;
  ASSERT_TRUE(FormProgramPaths(fits.c_str(), &paths));
  EXPECT_EQ(std::string(paths.oldConfigurationBackup).size(), 255u);
  EXPECT_FALSE(FormProgramPaths((fits + "a").c_str(), &paths));
  // The same object still held the paths of the accepted folder, so empty strings here show that a
  // refusal clears earlier results.
  EXPECT_STREQ(paths.configuration, "");
  EXPECT_STREQ(paths.programFolder, "");
}

TEST(BackupName, EveryCharacterThatCannotStandInANameBecomesAnUnderscore) {
  // Together the rows cover the nine characters Windows forbids in a file name; dots, hyphens and
  // spaces stay. An empty date still gives a name, ending in "backup .scd".
  struct Case {
    const char* dateTime;
    const char* name;
  } cases[] = {
      {"12/27/2026 10:15:03 PM", "12_27_2026 10_15_03 PM"},
      {"27.12.2026 22:15:03", "27.12.2026 22_15_03"},
      {"2026-12-27 22:15", "2026-12-27 22_15"},
      {"a\\b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
      {"", ""},
  };
  for (const Case& c : cases) {
    char path[kProgramPathBytes];
    ASSERT_TRUE(FormBackupPath("C:\\Platewell", "C:\\Platewell\\Configuration\\Platewell CONFIGURATION DATA",
                               c.dateTime, path, sizeof path))
        << c.dateTime;
    EXPECT_EQ(std::string(path), std::string("C:\\Platewell\\Configuration Backup\\Platewell CONFIGURATION DATA backup ") +
                                     c.name + ".scd");
  }
}

TEST(BackupName, APathThatDoesNotFitIsRefused) {
  // The folder has 203 characters and the rest of the backup path 84, which makes 287.
  const std::string folder = "C:\\" + std::string(200, 'f');
  char path[kProgramPathBytes];
  EXPECT_FALSE(FormBackupPath(folder.c_str(), "x\\Platewell CONFIGURATION DATA", "12/27/2026 10:15:03 PM", path,
                              sizeof path));
  // The buffer was never initialised, so the refusing call itself must have written the empty
  // string.
  EXPECT_STREQ(path, "");
}

}  // namespace
