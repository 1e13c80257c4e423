/*
 * Checks how a path is cut to its parent and to its root, with tables of inputs and expected
 * results. Each parent case runs twice, once into a separate buffer and once in place. Output
 * buffers hold 256 bytes, which is 255 characters and the NUL.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/path_helpers.h"

namespace {

struct PathCase {
  const char* path;
  const char* expected;
};

class ParentPath : public testing::TestWithParam<PathCase> {};
class PathRoot : public testing::TestWithParam<PathCase> {};

}  // namespace

TEST_P(ParentPath, CutsAtTheLastBackslashBeforeTheEnd) {
  char out[256];
  EXPECT_STREQ(GetParentPath(out, GetParam().path), GetParam().expected);
  char inPlace[256];
  std::strcpy(inPlace, GetParam().path);
  // Source and target are the same buffer here, so the function may not destroy text that it has
  // yet to read.
  EXPECT_STREQ(GetParentPath(inPlace, inPlace), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParentPath,
                         testing::Values(PathCase{"C:\\file.txt", "C:"}, PathCase{"file.txt", ""},
                                         PathCase{"C:\\in\\folder\\", "C:\\in"}, PathCase{"C:\\a\\b\\c.tif", "C:\\a\\b"},
                                         PathCase{"\\x", ""}, PathCase{"\\\\srv\\share\\x", "\\\\srv\\share"},
                                         PathCase{"", ""}, PathCase{"a", ""}));

TEST_P(PathRoot, IsTheServerPartOrTheFirstFolder) {
  char out[256];
  GetPathRoot(out, GetParam().path);
  EXPECT_STREQ(out, GetParam().expected);
}

// A path without a backslash to stop at, such as "abc" or "\\srv", comes back whole.
INSTANTIATE_TEST_SUITE_P(Cases, PathRoot,
                         testing::Values(PathCase{"\\\\srv\\share\\x", "\\\\srv\\"}, PathCase{"C:\\a\\b", "C:\\"},
                                         PathCase{"abc", "abc"}, PathCase{"\\\\srv", "\\\\srv"},
                                         PathCase{"\\a\\b", "\\"}));

TEST(PathHelpers, OutputsAreCutTo255Characters) {
  // The parent would be 3 + 300 = 303 characters long, so it has to be cut to fit.
  std::string longPath = "C:\\" + std::string(300, 'a') + "\\x";
  char out[256];
  GetParentPath(out, longPath.c_str());
  EXPECT_EQ(std::strlen(out), 255u);
}
