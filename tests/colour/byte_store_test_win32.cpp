/*
 * Runs the default byte store and the profile reader and writer against real files in a temporary
 * folder. A write joins its parts into one file, creates missing folders and replaces the target
 * as a whole, so a failure leaves the old content. The return codes differ: the store's write and
 * Stat and ReadProfileFile give 1 for success, while NewProfileRecord and WriteProfileFile give 0.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colour/byte_store.h"
#include "colour/profile_files.h"
#include "colour/profile_record.h"
#include "tests/support/temp_folder.h"

namespace {

// True for folders as well as files.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The spans point into a and b, which outlive the call. An empty string makes a part of size 0,
// which adds nothing to the file.
int Write(const std::string& path, const std::string& a, const std::string& b) {
  const ByteSpan parts[2] = {{a.data(), static_cast<int64_t>(a.size())}, {b.data(), static_cast<int64_t>(b.size())}};
  return DefaultColourByteStore()->WriteReplacing(path.c_str(), parts, 2);
}

}  // namespace

TEST(FileRecordStore, WritesWholeFilesIntoNewFoldersAndLeavesNoTemporaryFile) {
  TempFolder folder;
  const std::string path = folder / "ColorTables\\Sub\\News18.TC4";
  ASSERT_EQ(Write(path, "head-", "tables"), 1);
  EXPECT_EQ(ReadTestFile(path), "head-tables");
  EXPECT_FALSE(Exists(path + ".$$$"));
  ASSERT_EQ(Write(path, "second", ""), 1);  // replaces the old file
  EXPECT_EQ(ReadTestFile(path), "second");

  FileStamp stamp{};
  ASSERT_EQ(DefaultColourByteStore()->Stat(path.c_str(), &stamp), 1);
  EXPECT_EQ(stamp.size, 6);
  EXPECT_NE(stamp.writeTime, 0u);
  char buffer[8] = {};
  // Reading starts at offset 2 of a 6-byte file, so 4 bytes arrive although 8 were asked for. A
  // missing file gives -1, which keeps it apart from a read of no bytes.
  EXPECT_EQ(DefaultColourByteStore()->Read(path.c_str(), 2, buffer, 8), 4);
  EXPECT_EQ(std::string(buffer, 4), "cond");
  EXPECT_EQ(DefaultColourByteStore()->Read((folder / "none").c_str(), 0, buffer, 8), -1);
  EXPECT_EQ(DefaultColourByteStore()->Stat(folder.path().c_str(), &stamp), 0);  // a folder is no file
}

TEST(FileRecordStore, AFailedReplaceKeepsTheOldFileAndRemovesTheTemporaryOne) {
  TempFolder folder;
  const std::string path = folder / "keep.prf";
  ASSERT_TRUE(WriteTestFile(path, "old content"));
  // Held open without sharing, the old file cannot be replaced.
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Write(path, "new", "content"), 0);
  // The handle must be closed first, since it would also block the test's own reading of the file.
  CloseHandle(held);
  EXPECT_EQ(ReadTestFile(path), "old content");
  EXPECT_FALSE(Exists(path + ".$$$"));
  EXPECT_EQ(Write(folder / "NoProfile.prf", "x", ""), 0);  // the placeholder profile is never written
  EXPECT_FALSE(Exists(folder / "NoProfile.prf"));
}

TEST(FileRecordStore, CarriesProfilesToDiskAndBack) {
  TempFolder folder;
  ProfileRecord* record = nullptr;
  ASSERT_EQ(NewProfileRecord(&record), 0);
  const std::string path = folder / "Profiles\\News.prf";
  ASSERT_EQ(WriteProfileFile(record, path.c_str()), 0);
  EXPECT_EQ(ReadTestFile(path).size(), 1001u);
  ProfileRecord* read = nullptr;
  ASSERT_EQ(ReadProfileFile(&read, path.c_str(), "News"), 1);
  // The record was not changed after it was made, so 45 is a new record's value carried through
  // the file.
  EXPECT_EQ(read->entries[0]->ucaLevel, 45);
  FreeProfileRecord(&record);
  FreeProfileRecord(&read);
}
