/*
 * Checks the byte format of a crash marker in both directions: a little-endian four-byte channel
 * index, then an optional NUL-terminated name. A table drives the parser through accepted and
 * ignored inputs, and a separate test checks the exact bytes and lengths the builder produces.
 */
#include "server/crash_marker.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MarkerCase {
  const char* label;
  std::string bytes;
  int channelCount;
  int channel;  // -1: ignored
  const char* name;
};

// The tail is a std::string so that embedded NULs survive; callers must give an explicit length or
// append '\0' as a char, since a plain literal would stop at its first NUL.
std::string Bytes(std::initializer_list<int> head, const std::string& tail = "") {
  std::string out;
  for (int b : head) out.push_back(static_cast<char>(b));
  return out + tail;
}

class CrashMarkerTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(CrashMarkerTest, ParsesOrIgnores) {
  const MarkerCase& c = GetParam();
  PendingCrash crash;
  const int result =
      ParseCrashMarker(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), c.channelCount, &crash);
  // One column drives two checks: -1 means a return of 0 and a channel still reading -1 after the
  // call.
  EXPECT_EQ(c.channel >= 0 ? 1 : 0, result) << c.label;
  EXPECT_EQ(c.channel, crash.channel) << c.label;
  EXPECT_STREQ(c.name, crash.name) << c.label;
}

// The name field may take 254 bytes including its NUL: 253 letters pass, 254 are ignored.
INSTANTIATE_TEST_SUITE_P(
    Markers, CrashMarkerTest,
    ::testing::Values(MarkerCase{"scan marker", Bytes({2, 0, 0, 0}), 3, 2, ""},
                      MarkerCase{"named", Bytes({1, 0, 0, 0}, std::string("photo.tif\0", 10)), 3, 1, "photo.tif"},
                      MarkerCase{"short", Bytes({2, 0, 0}), 3, -1, ""},
                      MarkerCase{"empty", "", 3, -1, ""},
                      MarkerCase{"index past the channels", Bytes({3, 0, 0, 0}), 3, -1, ""},
                      MarkerCase{"negative index", Bytes({0xFF, 0xFF, 0xFF, 0xFF}), 3, -1, ""},
                      MarkerCase{"name without its NUL", Bytes({0, 0, 0, 0}, "photo.tif"), 3, -1, ""},
                      MarkerCase{"NUL beyond 254 bytes", Bytes({0, 0, 0, 0}, std::string(254, 'a') + '\0'), 3, -1, ""},
                      MarkerCase{"NUL at the last place", Bytes({0, 0, 0, 0}, std::string(253, 'a') + '\0'), 3, 0,
                                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}));

TEST(CrashMarkerBuild, RoundTripsAndRefusesNamesThatDoNotFit) {
  uint8_t bytes[kCrashMarkerBytes];
  const size_t length = BuildCrashMarker(258, "x.tif", bytes);
  // 258 is 0x0102, so byte order shows as 02 01 00 00; five letters and a NUL make 10.
  EXPECT_EQ(10u, length);
  EXPECT_EQ(std::string("\x02\x01\0\0x.tif\0", 10), std::string(reinterpret_cast<char*>(bytes), length));
  EXPECT_EQ(4u, BuildCrashMarker(5, "", bytes));
  EXPECT_EQ(0u, BuildCrashMarker(5, std::string(254, 'n').c_str(), bytes));
}

}  // namespace
