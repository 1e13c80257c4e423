/*
 * Runs the file record code against files in a temporary folder, in both directions. The reading
 * tests install the metadata reader first and then reach the files through the general metadata
 * calls, by path alone. The output tests put a FileRecordSink over a created record, let the TIFF
 * writer or AppendInfoBlock write into it, close the record and compare the bytes read back.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"
#include "base/memory.h"
#include "image/file_record_io.h"
#include "image/info_block.h"
#include "image/metadata_files.h"
#include "image/side_streams.h"
#include "image/tiff_writer.h"
#include "metadata_fixtures.h"

using namespace fixtures;

namespace {

// Ties the installed reader to one test's scope, so the next test starts without one even after a
// failed ASSERT returns early.
struct InstalledReader {
  InstalledReader() { InstallFileRecordMetadataReader(); }
  ~InstalledReader() { SetMetadataFileReader(nullptr); }
};

}  // namespace

TEST(FileRecordReader, ReadsFilesAndReportsMissingOnes) {
  InstalledReader installed;
  TempFolder folder;
  ASSERT_TRUE(WriteTestFile(folder / "a.txt", "#CAP from a file"));
  uint8_t buffer[64];
  EXPECT_EQ(ReadMetadataFileHead((folder / "a.txt").c_str(), buffer, 4), 4);
  EXPECT_EQ(ReadMetadataFileHead((folder / "none.txt").c_str(), buffer, 4), -1);
  uint8_t* block = nullptr;
  EXPECT_EQ(ReadWholeMetadataFile((folder / "a.txt").c_str(), 100, &block), 16);
  MemFree(block);
  // The 16-byte file exceeds the limit of 10. The pointer still holds the block freed above, so
  // the null check proves that the call resets it.
  EXPECT_EQ(ReadWholeMetadataFile((folder / "a.txt").c_str(), 10, &block), 0);
  EXPECT_EQ(block, nullptr);
}

TEST(FileRecordReader, TextStreamBesideTheFile) {
  InstalledReader installed;
  TempFolder folder;
  const std::string path = folder / "photo.jpg";
  ASSERT_TRUE(WriteTestFile(path, "image bytes"));
  const std::string stream = "#CAP Caption from the TEXT stream";
  // A file system without streams may refuse the write or lose the text, so both are tested before
  // skipping.
  if (!WriteTestFile(path + ":TEXT", stream) || ReadTestFile(path + ":TEXT") != stream)
    GTEST_SKIP() << "this file system keeps no named streams";
  Carrier carrier;
  EXPECT_EQ(ReadMetadataFromStreams(carrier.get(), path.c_str()), 1);
  EXPECT_EQ(carrier.Iptc(), Version() + Dataset(120, " Caption from the TEXT stream"));
}

TEST(FileRecordSinkOutput, TiffHeaderAndTrailerReachTheFile) {
  TempFolder folder;
  const std::string path = folder / "out.tif";
  FileRecord record;
  ASSERT_EQ(CreateFileRecord(&record, path.c_str(), 0, 0), 1);
  FileRecordSink sink(&record);
  TiffWriterState w{};
  w.output = &sink;
  w.width = 2;
  w.height = 2;
  w.channels = 1;
  w.resolution = 72;
  EXPECT_EQ(WriteTiffFileHeader(&w), 1);
  const uint8_t rows[4] = {1, 2, 3, 4};
  EXPECT_EQ(WriteTiffRows(&w, rows, 2), 1);
  EXPECT_EQ(AppendInfoBlock(&sink, kInfoBlockIptc, U8(Bytes("iptc")), 4), 1);
  EXPECT_EQ(CloseFileRecord(&record), 1);
  const std::string file = ReadTestFile(path);
  // 3682 header bytes, 4 pixels and a 14-byte info block. The block's data comes first, hence
  // "iptc" at 3682 + 4 = 3686.
  ASSERT_EQ(file.size(), 3682u + 4 + 14);
  EXPECT_EQ(file.substr(0, 4), Bytes("MM\0\x2A", 4));
  EXPECT_EQ(file.substr(3686, 4), "iptc");
}

TEST(FileRecordSinkOutput, PlainEpsOnDiskGetsNoTrailer) {
  TempFolder folder;
  FileRecord record;
  ASSERT_EQ(CreateFileRecord(&record, (folder / "a.eps").c_str(), 0, 0), 1);
  FileRecordSink sink(&record);
  ASSERT_EQ(sink.Write("%!PS-Adobe-3.0 EPSF-3.0\n", 24), 1);
  // Success is reported although nothing is added, so the next write must follow the first line
  // directly.
  EXPECT_EQ(AppendInfoBlock(&sink, kInfoBlockIptc, U8(Bytes("iptc")), 4), 1);
  ASSERT_EQ(sink.Write("%%EOF\n", 6), 1);
  EXPECT_EQ(CloseFileRecord(&record), 1);
  EXPECT_EQ(ReadTestFile(folder / "a.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%EOF\n");
}
