/*
 * Checks a writer that gathers single bytes in a 65536-byte buffer and passes them on to a file
 * record, against a real file in a temporary folder. The fixture opens the record and a test lends
 * it to a writer, whose closing flushes the rest but leaves the record open. Failures are provoked
 * by swapping the record's handle for one that cannot write.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/buffered_writer.h"
#include "base/file_record.h"
#include "tests/support/temp_folder.h"

namespace {

class BufferedWriterTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CreateFileRecord(&record, path.c_str(), 0, 0), 1); }
  // Some tests close the record themselves to read the file back, so it is closed here only if
  // still open.
  void TearDown() override {
    if (IsFileRecordOpen(&record)) CloseFileRecord(&record);
  }
  // folder must stay declared ahead of path, whose initialiser uses it.
  TempFolder folder;
  std::string path = folder / "out.gif";
  FileRecord record;
};

// Gives the record a handle to the same file that refuses writes, as a full disk would.
void RefuseWrites(FileRecord* record) {
  HANDLE readOnly = nullptr;
  // With options 0 the duplicate gets just the access asked for, which is reading, so writes
  // through it fail. The original handle must still be open here and is closed afterwards.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), record->handle, GetCurrentProcess(), &readOnly, FILE_GENERIC_READ,
                              FALSE, 0));
  CloseHandle(static_cast<HANDLE>(record->handle));
  record->handle = readOnly;
}

}  // namespace

TEST_F(BufferedWriterTest, AFullBufferIsWrittenBeforeTheNextByte) {
  BufferedWriter writer;
  ASSERT_EQ(OpenBufferedWriter(&writer, &record), 1);
  // One byte more than the buffer holds: the last call first writes out 65536 bytes, then keeps
  // its own byte, hence a count of 1.
  for (int i = 0; i < 65537; ++i) ASSERT_EQ(PutBufferedByte(i & 0xFF, &writer), 1);
  EXPECT_EQ(GetFileRecordSize(&record), 65536);
  EXPECT_EQ(writer.count, 1);
  EXPECT_EQ(CloseBufferedWriter(&writer), 1);
  EXPECT_EQ(GetFileRecordSize(&record), 65537);
  // The record is the caller's: it is still open and its position follows the writes.
  EXPECT_EQ(WriteFileRecord(&record, "END", 3), 3);
  ASSERT_EQ(CloseFileRecord(&record), 1);
  const std::string bytes = ReadTestFile(path);
  ASSERT_EQ(bytes.size(), 65540u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[65535]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[65536]), 0x00);
  EXPECT_EQ(bytes.substr(65537), "END");
}

TEST_F(BufferedWriterTest, BlocksFollowThePendingBytes) {
  BufferedWriter writer;
  OpenBufferedWriter(&writer, &record);
  PutBufferedByte('G', &writer);
  PutBufferedByte('I', &writer);
  // The two pending bytes must go out ahead of the block. A count of 0 afterwards shows that the
  // block itself was not kept in the buffer.
  EXPECT_EQ(WriteBufferedBlock("F89a", 4, &writer), 1);
  EXPECT_EQ(writer.count, 0);
  PutBufferedByte(';', &writer);
  EXPECT_EQ(CloseBufferedWriter(&writer), 1);
  CloseFileRecord(&record);
  EXPECT_EQ(ReadTestFile(path), "GIF89a;");
}

TEST_F(BufferedWriterTest, ARefusedWriteTurnsEveryLaterAnswerToZero) {
  BufferedWriter writer;
  OpenBufferedWriter(&writer, &record);
  RefuseWrites(&record);
  for (int i = 0; i < 65536; ++i) ASSERT_EQ(PutBufferedByte(0, &writer), 1);  // still in the buffer
  EXPECT_EQ(PutBufferedByte(0, &writer), 0);  // the flush falls short
  EXPECT_EQ(GetFileRecordError(&record), 1);
  EXPECT_EQ(PutBufferedByte(0, &writer), 0);
  EXPECT_EQ(WriteBufferedBlock("abc", 3, &writer), 0);
  EXPECT_EQ(CloseBufferedWriter(&writer), 0);
  EXPECT_EQ(CloseFileRecord(&record), 0);
}

TEST_F(BufferedWriterTest, AShortBlockWriteIsReportedAtOnceAndAtClose) {
  BufferedWriter writer;
  OpenBufferedWriter(&writer, &record);
  RefuseWrites(&record);
  // A block is not held back as single bytes are, so the failure shows in this very call.
  EXPECT_EQ(WriteBufferedBlock("abc", 3, &writer), 0);
  EXPECT_EQ(CloseBufferedWriter(&writer), 0);
  EXPECT_EQ(CloseBufferedWriter(&writer), 0);  // a second close is harmless
}
