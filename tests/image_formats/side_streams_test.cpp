/*
 * Checks the reading of captions and other IPTC data from streams stored beside an image: a text
 * stream and a resource fork, both addressed by a suffix on the image path. A MemoryFileReader
 * stands in for the disk and must exist before the read call, since its constructor installs it.
 * Most cases are table rows that pair raw stream bytes with the expected answer and IPTC block; a
 * few tests pass text or fork bytes straight to the parsers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image/iptc_dataset.h"
#include "image/jpeg_metadata.h"
#include "image/side_streams.h"
#include "memory_file_reader.h"
#include "metadata_fixtures.h"

using namespace fixtures;

namespace {

// The two names below are built from this path and serve as keys in the reader's map, so they must
// match the names the code under test asks for, character by character.
const char kPath[] = "C:\\in\\photo.jpg";
const std::string kText = std::string(kPath) + ":TEXT";
const std::string kFork = std::string(kPath) + ":AFP_Resource";

// A fork of `size` bytes (zero-filled) with `bytes` placed at `at`.
Bytes Fork(size_t size, size_t at, const Bytes& bytes) {
  // Overwrites in place, so the fork keeps its size as long as at plus the length of bytes stays
  // within it; beyond that, the string would grow and the case would test another size.
  Bytes fork(size, '\0');
  fork.replace(at, bytes.size(), bytes);
  return fork;
}

// The result and the IPTC are checked separately because a stream can be recognized or refused
// without the block alone showing which.
struct StreamCase {
  const char* name;
  Bytes text;
  int result;
  Bytes iptc;
};

class TextStreams : public testing::TestWithParam<StreamCase> {};

// Whatever its form, recognized text ends up as datasets behind a new record version. The binary
// row shows the rebuild: 55, 120, 200 become 120, 55, and 200 is not carried over. The text forms
// list 120 first and get it stored last. The tagged row keeps the space after the tag as part of
// the caption.
const StreamCase kStreamCases[] = {
    {"ShortStreamIsACaptionText", "Short text", 1, Version() + Dataset(120, "Short text")},
    {"BinaryIptcIsRebuiltInOrder", Dataset(55, "19990115") + Dataset(120, "caption") + Dataset(200, "x"), 1,
     Version() + Dataset(120, "caption") + Dataset(55, "19990115")},
    {"ColonForm", "2:120    A caption\r2:5    Name\r2:25    kw", 1,
     Version() + Dataset(5, "Name") + Dataset(25, "kw") + Dataset(120, "A caption")},
    {"TextLineForm", "IPTC 2:120  Caption text\rIPTC 2:090  Oslo\r", 1,
     Version() + Dataset(90, "Oslo") + Dataset(120, "Caption text")},
    {"TextLineFormAfterMacBinaryHeader", Bytes(128, 'h') + "IPTC 2:105  Headline!\r", 1,
     Version() + Dataset(105, "Headline!")},
    {"EmptyColonFormStoresNothing", "2:nothing useful here", 0, ""},
    {"TaggedCaptionFile", "#CAP From the stream", 1, Version() + Dataset(120, " From the stream")},
    {"NonCaptionStream", Bytes("\x01\x02\x03 binary data here", 20), 0, ""},
};

}  // namespace

TEST_P(TextStreams, AreRead) {
  MemoryFileReader files;
  files.files[kText] = GetParam().text;
  Carrier carrier;
  EXPECT_EQ(ReadMetadataFromStreams(carrier.get(), kPath), GetParam().result);
  EXPECT_EQ(carrier.Iptc(), GetParam().iptc);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextStreams, testing::ValuesIn(kStreamCases),
                         [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// The first call finds no entry and gets size -1. The second meets a size one byte above 64 MiB.
TEST(TextStreamsOther, MissingOrTooLargeStreamsAreAbsent) {
  MemoryFileReader files;
  Carrier carrier;
  EXPECT_EQ(ReadMetadataFromStreams(carrier.get(), kPath), 0);
  // The base constructor installs this object in place of the reader above, so the second call
  // asks the overridden FileSize.
  struct HugeReader : MemoryFileReader {
    int64_t FileSize(const char*) override { return (64ll << 20) + 1; }
  } huge;
  EXPECT_EQ(ReadMetadataFromStreams(carrier.get(), kPath), 0);
  // The size is checked before reading, so no buffer is filled for a stream that will be refused.
  EXPECT_EQ(huge.reads, 0);
}

TEST(TextStreamsOther, AnEmptyStreamDoesNotHideTheFilesIptc) {
  MemoryFileReader files;
  files.files[kText] = "";
  // A JPEG with its own caption in APP13: the stream gives nothing, so the file's caption is read.
  const Bytes iptc = Version() + Dataset(120, "own caption");
  Bytes block = IptcResource(iptc);
  // The segment length covers 14 bytes of signature, its own 2 bytes and the block: 36 + 16 = 52.
  Bytes jpeg = Bytes("\xFF\xD8\xFF\xED", 4) + Be16(static_cast<uint32_t>(block.size() + 16)) +
               Bytes("Photoshop 3.0\0", 14) + block + Bytes("\xFF\xDA\x00\x02", 4) + Bytes(1200, 'x');
  Carrier carrier;
  EXPECT_EQ(ReadMetadataFromJpeg(carrier.get(), U8(jpeg), Len(jpeg), kPath), 1);
  // The resource states 24 bytes, rounded up from 23, yet the pad byte does not become part of the
  // IPTC.
  EXPECT_EQ(carrier.Iptc(), iptc);
}

// Three answers are told apart: 1 for a value found, 0 for an entry whose number is there but
// whose spacing is wrong, and -1 for no such entry. Offset and length describe the value within
// the text; in the last line the extra space and the tab are left out of it.
TEST(TextForms, EntriesNotInTheirFormAnswerZero) {
  const std::string colon = "2:120 no four spaces\r2:5    ok";
  int32_t length = 0, offset = 0;
  EXPECT_EQ(FindIptcColonLine(static_cast<int32_t>(colon.size()), colon.c_str(), 2, 120, &length, &offset), 0);
  EXPECT_EQ(FindIptcColonLine(static_cast<int32_t>(colon.size()), colon.c_str(), 2, 5, &length, &offset), 1);
  EXPECT_EQ(colon.substr(offset, length), "ok");
  EXPECT_EQ(FindIptcColonLine(static_cast<int32_t>(colon.size()), colon.c_str(), 2, 90, &length, &offset), -1);
  const std::string line = "IPTC 2:080 NoDoubleSpace\rIPTC 2:090   \x09Oslo\r";
  EXPECT_EQ(FindIptcTextLine(static_cast<int32_t>(line.size()), line.c_str(), 2, 80, &length, &offset), 0);
  EXPECT_EQ(FindIptcTextLine(static_cast<int32_t>(line.size()), line.c_str(), 2, 90, &length, &offset), 1);
  EXPECT_EQ(line.substr(offset, length), "Oslo");
}

namespace {

// Result 1 with an empty block is a valid outcome: something was recognized, but it holds no IPTC.
struct ForkCase {
  const char* name;
  Bytes fork;
  int result;
  Bytes iptc;
};

class ResourceForks : public testing::TestWithParam<ForkCase> {};

// 7 + 5 + 12 = 24 bytes. It must stand before the table, which copies it during initialization in
// order of definition.
const Bytes kRun = Version() + Dataset(120, "fork caption");

// A 2-byte length stands before the run. In the ANPA rows it also counts the 4 letters: 28 for the
// full run, and 4 when nothing follows. The 255-byte fork contains the same valid run as the first
// row and is refused for its size alone. In the last row the text starts at 260 and claims 41
// bytes, ending at 301 in a fork of 300.
const ForkCase kForkCases[] = {
    {"VersionDatasetWithItsLength", Fork(600, 300, Be16(static_cast<uint32_t>(kRun.size())) + kRun), 1, kRun},
    {"ZeroLengthMeansCleared", Fork(600, 300, Be16(0) + kRun), 1, ""},
    {"CaptionRunIsRebuilt", Fork(600, 300, Dataset(120, "cap") + Dataset(90, "Oslo") + Dataset(5, "obj")), 1,
     Version() + Dataset(120, "cap") + Dataset(5, "obj") + Dataset(90, "Oslo")},
    {"AnpaResource", Fork(600, 300, Be16(static_cast<uint32_t>(kRun.size() + 4)) + "ANPA" + kRun), 1, kRun},
    {"AnpaOfLengthFourYieldsNothing", Fork(600, 300, Be16(4) + "ANPA" + kRun), 1, ""},
    {"PhotoshopNamedResource",
     Fork(600, 300, "Adobe Photoshop" + Bytes(3, '\0') + Be16(static_cast<uint32_t>(kRun.size())) + kRun), 1, kRun},
    {"ExactlyTwoHundredFiftyFiveBytesAreNotExamined", Fork(255, 100, Be16(static_cast<uint32_t>(kRun.size())) + kRun),
     0, ""},
    {"RunWithTextAfterIt",
     Fork(600, 300, Dataset(5, "obj") + Bytes(2, '\0') + Be16(10) + "Added text"), 1,
     Version() + Dataset(5, "obj") + Dataset(120, "Added text")},
    {"RunWithTextInFront", Fork(600, 300, Bytes(3, '\0') + "\x09" "Text here" + Bytes(4, '\0') + Dataset(5, "obj")), 1,
     Version() + Dataset(5, "obj") + Dataset(120, "Text here")},
    {"TextAtTheFirstResource", Fork(600, 0, Bytes(256, '\0') + Bytes(2, '\0') + Be16(8) + "Fork cap"), 1,
     Version() + Dataset(120, "Fork cap")},
    {"TextRunningPastTheForkIsNotRead", Fork(300, 0, Bytes(256, '\0') + Bytes(2, '\0') + Be16(41) + "x"), 0, ""},
};

}  // namespace

TEST_P(ResourceForks, AreSearched) {
  MemoryFileReader files;
  files.files[kFork] = GetParam().fork;
  Carrier carrier;
  EXPECT_EQ(ReadMetadataFromResourceFork(carrier.get(), kPath), GetParam().result);
  EXPECT_EQ(carrier.Iptc(), GetParam().iptc);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResourceForks, testing::ValuesIn(kForkCases),
                         [](const testing::TestParamInfo<ForkCase>& info) { return std::string(info.param.name); });

TEST(ResourceForksOther, TextAtTheEndOfTheResourceData) {
  // Resource data end at the map offset (bytes 4..7): the text ends there, its
  // 4-byte length in front of it.
  Bytes fork(700, '\0');
  const Bytes text = "Caption at the end";
  const size_t mapOffset = 500;
  fork.replace(4, 4, Be32(mapOffset));
  // The text has 18 bytes, so it starts at 482 and its length field at 478.
  fork.replace(mapOffset - text.size() - 4, 4, Be32(static_cast<uint32_t>(text.size())));
  fork.replace(mapOffset - text.size(), text.size(), text);
  MemoryFileReader files;
  files.files[kFork] = fork;
  Carrier carrier;
  EXPECT_EQ(ReadMetadataFromResourceFork(carrier.get(), kPath), 1);
  EXPECT_EQ(carrier.Iptc(), Version() + Dataset(120, text));
}

TEST(ResourceForksOther, OwnResourceLayout) {
  // Bytes 256..258 zero, 259 = k, three zero bytes at 260 + k, then entries from 256.
  Bytes fork(400, '\0');
  const Bytes value = "Headline";
  // The length 20 counts what follows it, padding included: 4 bytes with record 2 and number 0x69
  // = 105, 4 of value length, 8 of value and 4 of padding. The next entry thus starts at 256 + 4 +
  // 20 = 280.
  Bytes entry = Be32(20) + Bytes("\x02\x69\0\0", 4) + Be32(static_cast<uint32_t>(value.size())) + value;
  entry.resize(24, '\0');
  Bytes end = Be32(8) + Bytes("\x03\0\0\0", 4) + Be32(0);
  fork.replace(256, entry.size(), entry);
  fork.replace(280, end.size(), end);
  fork[259] = 20;  // entry length 20: byte 259 is its low byte; 280..282 are zero
  Carrier carrier;
  EXPECT_EQ(ReadIptcFromResourceData(carrier.get(), U8(fork), Len(fork)), 1);
  // This layout yields the dataset alone, with no record version in front.
  EXPECT_EQ(carrier.Iptc(), Dataset(105, value));
  Bytes bad = fork;
  // Breaks one of the three zero bytes at 280 to 282, so the layout is no longer recognized
  // although the entry itself is intact.
  bad[281] = 1;
  Carrier none;
  EXPECT_EQ(ReadIptcFromResourceData(none.get(), U8(bad), Len(bad)), 0);
}
