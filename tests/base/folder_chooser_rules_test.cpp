/*
 * Checks the text rules behind a folder chooser that is built on a file dialog. They turn the
 * returned dummy file into its folder, label the select button, tell folders, the parent entry and
 * drives apart in the list, and judge names for new folders. All of them work on plain strings, so
 * no window is needed.
 */
#include "base/folder_chooser_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FolderChooserRules, FolderOfTheReturnedFile) {
  struct Case {
    const char* file;
    const char* folder;
  } cases[] = {
      {"C:\\Dummy", "C:\\"},  // the root, never the drive-relative "C:"
      {"C:\\Images\\Dummy", "C:\\Images"},
      {"\\\\server\\share\\Dummy", "\\\\server\\share"},
      {"Dummy", ""},
  };
  for (const Case& c : cases) {
    char out[256];
    FolderOfChosenFile(out, sizeof out, c.file);
    EXPECT_STREQ(out, c.folder) << c.file;
  }
  const std::string deep = "C:\\" + std::string(200, 'd');
  char out[256];
  FolderOfChosenFile(out, sizeof out, (deep + "\\Dummy").c_str());
  EXPECT_EQ(out, deep);  // whole, never cut
  // The folder has 203 characters and the buffer 100. The result is empty, because a shortened
  // path could name a different folder.
  FolderOfChosenFile(out, 100, (deep + "\\Dummy").c_str());
  EXPECT_STREQ(out, "");
}

TEST(FolderChooserRules, SelectButtonNamesTheLastPartOrTheRoot) {
  char text[300];
  FolderButtonText(text, sizeof text, "Select Folder", "C:\\");
  EXPECT_STREQ(text, "Select Folder C:\\");
  FolderButtonText(text, sizeof text, "Select Folder", "C:\\Images\\Images to do");
  EXPECT_STREQ(text, "Select Folder Images to do");
}

TEST(FolderChooserRules, ListItems) {
  char name[256];
  EXPECT_TRUE(SubfolderOfListItem("[Images]", name, sizeof name));
  EXPECT_STREQ(name, "Images");
  // Only the outer pair of brackets belongs to the list; the inner pair is part of the folder's
  // name.
  EXPECT_TRUE(SubfolderOfListItem("[[odd]]", name, sizeof name));
  EXPECT_STREQ(name, "[odd]");
  // The parent entry is no subfolder, and a missing or lone bracket, an empty name and null are
  // refused as well.
  const char* notFolders[] = {"[..]", "Images", "[]", "[x", "", nullptr};
  for (const char* item : notFolders) EXPECT_FALSE(SubfolderOfListItem(item, name, sizeof name));
  EXPECT_TRUE(IsParentFolderItem("[..]"));
  // The letter is returned in upper case and the label after it is ignored. Items without a drive
  // letter give 0.
  EXPECT_EQ(DriveOfListItem("[-c-]  System"), 'C');
  EXPECT_EQ(DriveOfListItem("[-Z-]"), 'Z');
  EXPECT_EQ(DriveOfListItem("[Images]"), 0);
  EXPECT_EQ(DriveOfListItem("[-1-]"), 0);
}

TEST(FolderChooserRules, NewFolderNames) {
  const char* allowed[] = {"New", "a b", ".config", "x.y"};
  for (const char* name : allowed) EXPECT_TRUE(IsNewFolderNameAllowed(name)) << name;
  // Names made of dots alone are refused, although a leading dot is fine.
  const char* refused[] = {"", ".", "..", "...", "a\\b", "a/b", "C:x", "*", "a?", "\"q\"", "<", ">", "|", "\x01"};
  for (const char* name : refused) EXPECT_FALSE(IsNewFolderNameAllowed(name)) << name;
}

}  // namespace
