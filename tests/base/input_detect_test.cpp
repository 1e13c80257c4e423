/*
 * Feeds hand-built byte buffers to FindImageDataOffset and packed path strings to
 * ParseFileSetPath, then compares the offsets, counts and joined paths that come back. No file is
 * opened: helpers lay the bytes out in memory, and each test changes the few bytes that decide its
 * case. An offset of 0 stands both for data that starts at once and for data in which nothing was
 * found, so the tests pair a buffer that must give 0 with a neighbour that must not.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/input_detect.h"

namespace {

// The fill of blanks matters: such a buffer has no known file head and no zero version byte, so a
// test finds only what it puts in.
std::vector<uint8_t> Bytes(size_t size, uint8_t fill = 0x20) { return std::vector<uint8_t>(size, fill); }

void Put(std::vector<uint8_t>& b, size_t at, std::initializer_list<uint8_t> values) {
  for (uint8_t v : values) b[at++] = v;
}

// A MacBinary header: version 0, name length n, the name, zero bytes 74 and beyond.
std::vector<uint8_t> MacBinary(const std::string& name, size_t size) {
  // The zero fill supplies the version byte and the NUL behind the name.
  std::vector<uint8_t> b(size, 0);
  b[1] = static_cast<uint8_t>(name.size());
  std::memcpy(&b[2], name.data(), name.size());
  // Byte 128 is where the contents begin; 0x55 there keeps a JPEG marker out unless a test adds
  // one.
  for (size_t i = 128; i < size; ++i) b[i] = 0x55;
  return b;
}

int32_t Offset(const std::vector<uint8_t>& b) { return FindImageDataOffset(b.data(), static_cast<int64_t>(b.size())); }

}  // namespace

TEST(ImageDataOffset, JunkBeforeAJpegStreamIsSkipped) {
  auto b = Bytes(4000);
  Put(b, 200, {0xFF, 0xD8, 0xFF, 0xE0});
  EXPECT_EQ(Offset(b), 200);
}

TEST(ImageDataOffset, KnownKindsStartAtZeroEvenWithAJpegMarkerInside) {
  for (std::string head : {"II*", "MM\x00", "8BPS", "%!PS", "\x1C\x01", "\xC5\xD0", "\xFF\xD8"}) {
    auto b = Bytes(2000);
    std::memcpy(b.data(), head.data(), head.size());
    // Were the head not recognised, the search would answer 300.
    Put(b, 300, {0xFF, 0xD8, 0xFF});
    EXPECT_EQ(Offset(b), 0) << head;
  }
}

TEST(ImageDataOffset, MacBinaryHeaderIsSkipped) {
  EXPECT_EQ(Offset(MacBinary("photo.tif", 2000)), 128);
  // A shorter stored name only counts when JPEG data follows the header.
  auto longer = MacBinary("photo.tif", 2000);
  // The nine characters stay, so the byte behind the stored length, b[7], is now '.' instead of
  // NUL.
  longer[1] = 5;
  EXPECT_EQ(Offset(longer), 0);
  Put(longer, 128, {0xFF, 0xD8, 0xFF});
  EXPECT_EQ(Offset(longer), 128);
}

TEST(ImageDataOffset, HeaderWithoutANulInItsNameFieldIsNotMacBinary) {
  auto b = MacBinary("x", 2000);
  // Bytes 2 to 64 are the whole 63-byte name field, so even the greatest length leaves no NUL
  // inside it.
  for (int i = 2; i <= 64; ++i) b[i] = 'n';
  b[1] = 63;
  EXPECT_EQ(Offset(b), 0);
}

TEST(ImageDataOffset, SearchCoversOnlyTheFirstKilobyte) {
  auto found = Bytes(3000);
  // Bytes 1021 to 1023 are the last place where the three-byte marker ends within 1024; one byte
  // later it is no longer found.
  Put(found, 1021, {0xFF, 0xD8, 0xFF});
  EXPECT_EQ(Offset(found), 1021);
  auto beyond = Bytes(3000);
  Put(beyond, 1022, {0xFF, 0xD8, 0xFF});
  EXPECT_EQ(Offset(beyond), 0);
  // In a file shorter than a kilobyte the marker must lie wholly inside it.
  auto tail = Bytes(300);
  Put(tail, 297, {0xFF, 0xD8, 0xFF});
  EXPECT_EQ(Offset(tail), 297);
}

TEST(ImageDataOffset, FilesOf256BytesOrLessAreNotExamined) {
  auto b = Bytes(256);
  Put(b, 10, {0xFF, 0xD8, 0xFF});
  EXPECT_EQ(Offset(b), 0);
  auto c = Bytes(257);
  Put(c, 10, {0xFF, 0xD8, 0xFF});
  EXPECT_EQ(Offset(c), 10);
}

namespace {

// Builds folder, one count byte, then each name with its NUL. A count of 0 or more replaces the
// true number, so a test can make the two disagree.
std::string Packed(const std::string& folder, std::initializer_list<std::string> names, int count = -1) {
  std::string p = folder;
  p += static_cast<char>(count < 0 ? static_cast<int>(names.size()) : count);
  for (const auto& n : names) {
    p += n;
    p += '\0';
  }
  return p;
}

}  // namespace

TEST(FileSetPath, SinglePathIsOneFile) {
  FileSetNames names;
  const char* path = "C:\\in\\photo.tif";
  // The length takes in the NUL, without which a path is refused.
  ASSERT_EQ(ParseFileSetPath(path, std::strlen(path) + 1, &names), 1);
  EXPECT_EQ(names.count, 1);
  EXPECT_STREQ(names.paths[0], path);
}

TEST(FileSetPath, PackedGroupNamesEachFileInTheFolder) {
  std::string p = Packed("C:\\in\\", {"a.C", "a.M"});
  FileSetNames names;
  ASSERT_EQ(ParseFileSetPath(p.data(), p.size(), &names), 1);
  EXPECT_EQ(names.count, 2);
  EXPECT_STREQ(names.paths[0], "C:\\in\\a.C");
  EXPECT_STREQ(names.paths[1], "C:\\in\\a.M");
}

TEST(FileSetPath, MalformedPathsAreRefused) {
  // The bytes are a std::string because they hold NULs inside and the parser gets an explicit
  // size. In "member over 255" the folder alone has 254 characters; only joining the name's 6
  // makes 260.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"trailing backslash", std::string("C:\\in\\") + '\0'},
      {"five names", Packed("C:\\in\\", {"a", "b", "c", "d", "e"})},
      {"count beyond the names", Packed("C:\\in\\", {"a"}, 3)},
      {"no terminating NUL", std::string("C:\\in\\photo.tif")},
      {"empty name", Packed("C:\\in\\", {"a", ""})},
      {"name with a folder", Packed("C:\\in\\", {"a", "..\\..\\x"})},
      {"member over 255", Packed("C:\\" + std::string(250, 'f') + "\\", {"abcdef"})},
      {"single path over 255", "C:\\" + std::string(260, 'p') + '\0'},
      {"empty", std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    FileSetNames names;
    EXPECT_EQ(ParseFileSetPath(c.bytes.data(), c.bytes.size(), &names), 0) << c.what;
    EXPECT_EQ(names.count, 0) << c.what;
  }
}
