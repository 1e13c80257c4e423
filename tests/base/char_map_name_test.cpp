/*
 * Checks how a file name is rewritten through a table of 256 four-byte replacement slots. Build
 * runs the conversion into a 256-byte buffer and also checks that the returned count equals the
 * length of the result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/char_map_name.h"

namespace {

struct CharMap {
  uint8_t entries[256][4] = {};
  void Set(unsigned char c, const char* text, size_t n) { std::memcpy(entries[c], text, n); }
};

std::string Build(const std::string& name, const CharMap& map) {
  char out[256];
  int n = BuildCharMapName(name.c_str(), map.entries, out);
  EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
  return out;
}

}  // namespace

TEST(CharMapName, UnmappedHighCodesAndQuestionMarksBecomeUnderscores) {
  CharMap map;
  EXPECT_EQ(Build("a?b\xA5" "c.tif", map), "a_b_c.tif");
  EXPECT_EQ(Build("plain name.tif", map), "plain name.tif");
  // Codes above 191 are kept as they are.
  EXPECT_EQ(Build("caf\xE9.tif", map), "caf\xE9.tif");
}

TEST(CharMapName, EntriesReplaceTheirCharacterWithUpToThreeBytes) {
  CharMap map;
  map.Set(0xA5, "Yen", 3);
  map.Set('a', "AAAA", 4);  // an entry that fills its slot has no NUL: only 3 bytes count
  map.Set('/', "", 0);
  EXPECT_EQ(Build("\xA5-a.tif", map), "Yen-AAA.tif");
}

TEST(CharMapName, ReplacementsCannotLeaveTheFolder) {
  CharMap map;
  // Replacement text is filtered too: "..\" gives ".._", "a:b" gives "a_b" and "/" gives "_", so
  // no entry can bring in a path separator.
  map.Set('x', "..\\", 3);
  map.Set('y', "a:b", 3);
  map.Set('z', "/", 1);
  EXPECT_EQ(Build("xyz.tif", map), ".._a_b_.tif");
}

TEST(CharMapName, GrowingNameStopsAt255Characters) {
  CharMap map;
  map.Set('e', "eee", 3);
  // Tripling every 'e' would need 765 characters, so the output has to stop at 255 plus the NUL.
  std::string out = Build(std::string(255, 'e'), map);
  EXPECT_EQ(out.size(), 255u);
  EXPECT_EQ(out, std::string(255, 'e'));
}
