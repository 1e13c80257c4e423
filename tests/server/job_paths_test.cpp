// The checks of the paths that job files name: form, characters, components, roots
// and links.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "server/job_paths.h"

namespace {

// Stands in for the file system, so the link checks need no real folders. A path is a link only if
// links holds exactly that spelling, case included; asked keeps the queries in order, so a test
// can check which components were examined.
class NoLinks : public JobPathProbe {
 public:
  std::set<std::string> links;
  std::vector<std::string> asked;
  bool IsReparsePoint(const char* path) override {
    asked.push_back(path);
    return links.count(path) != 0;
  }
};

// The root comparisons take the fold table as an argument, so each test builds its own and does
// not depend on the system's locale.
CaseFoldTable Fold() {
  CaseFoldTable fold;
  BuildWindows1252CaseFold(&fold);
  return fold;
}

struct PathCase {
  const char* path;
  const char* expected;  // normalized form, or "" when refused
};

// The table pins down the reserved device names: they are refused in any case, with an extension,
// before a blank and as a folder, as in "con.tif", "AUX .txt" and "NUL\\a.tif". Longer names such
// as "CONSOLE.tif" pass, and so does "COM0".
TEST(JobPathForm, AbsolutePathsOnlyWithRepeatedBackslashesCollapsed) {
  const PathCase cases[] = {
      {"D:\\Out\\a.tif", "D:\\Out\\a.tif"},
      {"d:\\\\Out\\\\\\a.tif", "d:\\Out\\a.tif"},
      {"\\\\srv\\share\\a.tif", "\\\\srv\\share\\a.tif"},
      {"\\\\srv\\\\share\\a.tif", "\\\\srv\\share\\a.tif"},
      {"\\\\srv\\share", ""},          // no file below the share
      {"D:\\", ""},                     // no file
      {"D:\\Out\\", ""},                // ends in a backslash
      {"D:Out\\a.tif", ""},             // relative to the drive's folder
      {"\\Out\\a.tif", ""},             // relative to the drive
      {"Out\\a.tif", ""},
      {"", ""},
      {"\\\\?\\D:\\a.tif", ""},         // device paths
      {"\\\\.\\PhysicalDrive0", ""},
      {"D:\\Out\\a:b.tif", ""},         // a stream
      {"D:/Out/a.tif", ""},
      {"D:\\Out\\a*.tif", ""},
      {"D:\\Out\\a?.tif", ""},
      {"D:\\Out\\\"a\".tif", ""},
      {"D:\\Out\\<a>.tif", ""},
      {"D:\\Out\\a|b.tif", ""},
      {"D:\\Out\\a\tb.tif", ""},
      {"D:\\Out\\..\\Windows\\a.tif", ""},
      {"D:\\Out\\.\\a.tif", ""},
      {"D:\\Out\\...\\a.tif", ""},
      {"D:\\Out\\. .\\a.tif", ""},
      {"D:\\Out\\a.tif.", ""},
      {"D:\\Out\\a.tif ", ""},
      {"D:\\Out\\CON", ""},
      {"D:\\Out\\con.tif", ""},
      {"D:\\Out\\Lpt3.txt", ""},
      {"D:\\Out\\COM9", ""},
      {"D:\\Out\\NUL\\a.tif", ""},
      {"D:\\Out\\AUX .txt", ""},
      {"D:\\Out\\abCON.tif", "D:\\Out\\abCON.tif"},
      {"D:\\Out\\CONSOLE.tif", "D:\\Out\\CONSOLE.tif"},
      {"D:\\Out\\COM0", "D:\\Out\\COM0"},
      {"D:\\Out\\.hidden", "D:\\Out\\.hidden"},
  };
  for (const PathCase& c : cases) {
    char out[kJobPathBytes] = "x";
    // The expected text also gives the expected return value: empty means refused. As out starts
    // as "x", a refusal must clear the buffer and not merely leave it alone.
    EXPECT_EQ(c.expected[0] != 0, NormalizeJobPath(c.path, out)) << c.path;
    EXPECT_STREQ(c.expected, out) << c.path;
  }
}

TEST(JobPathForm, LengthCountsAfterCollapsing) {
  std::string path = "D:\\\\" + std::string(252, 'a');  // 256 characters, 255 once collapsed
  char out[kJobPathBytes];
  EXPECT_TRUE(NormalizeJobPath(path.c_str(), out));
  EXPECT_EQ(255u, std::string(out).size());
  // Here there is nothing to collapse: 3 + 253 gives 256 characters, one more than the longest
  // accepted path.
  path = "D:\\" + std::string(253, 'a');
  EXPECT_FALSE(NormalizeJobPath(path.c_str(), out));
}

TEST(JobPathRootsTest, OnlyPathsBelowARootAtABackslashIgnoringCase) {
  const CaseFoldTable fold = Fold();
  NoLinks probe;
  JobPathRoots roots;
  // The roots are given with and without a closing backslash, and both forms must work alike.
  AddJobPathRoot(&roots, "D:\\Out");
  AddJobPathRoot(&roots, "\\\\SRV\\Share\\");
  AddJobPathRoot(&roots, "E:\\");
  AddJobPathRoot(&roots, "relative\\root");   // never a root
  AddJobPathRoot(&roots, "F:\\In\\..\\");      // never a root
  // "D:\\Outside" begins with the letters of "D:\\Out" but goes on with "s" instead of a
  // backslash, so a plain prefix comparison would wrongly let it in. "F:\\a.tif" would pass if the
  // root "F:\\In\\..\\" were resolved to "F:\\" instead of being dropped.
  const PathCase cases[] = {
      {"D:\\Out\\a.tif", "D:\\Out\\a.tif"},
      {"d:\\OUT\\Sub\\a.tif", "d:\\OUT\\Sub\\a.tif"},
      {"D:\\Outside\\a.tif", ""},
      {"D:\\Out", ""},
      {"\\\\srv\\share\\x\\a.tif", "\\\\srv\\share\\x\\a.tif"},
      {"\\\\srv\\share2\\a.tif", ""},
      {"E:\\anything\\a.tif", "E:\\anything\\a.tif"},
      {"relative\\root\\a.tif", ""},
      {"F:\\a.tif", ""},
      {"F:\\In\\a.tif", ""},
      {"C:\\Windows\\a.tif", ""},
  };
  for (const PathCase& c : cases) {
    char out[kJobPathBytes] = "x";
    EXPECT_EQ(c.expected[0] != 0 ? 1 : 0, CheckJobPath(c.path, 0, roots, probe, fold, out)) << c.path;
    // An accepted path keeps the case the job wrote, as in "d:\\OUT"; folding serves the
    // comparison only.
    EXPECT_STREQ(c.expected, out) << c.path;
  }
}

TEST(JobPathRootsTest, OutputsKeepRoomForTheTemporaryFolder) {
  const CaseFoldTable fold = Fold();
  NoLinks probe;
  JobPathRoots roots;
  AddJobPathRoot(&roots, "D:\\Out");
  char out[kJobPathBytes];
  // "D:\\Out\\" has 7 characters and another 7 are left free for the temporary folder, so 241
  // letters make a path of 248. One more letter gives 249, which no longer fits with the reserve
  // but does without it.
  const std::string fits = "D:\\Out\\" + std::string(255 - 7 - 7, 'a');
  const std::string over = fits + "a";
  EXPECT_EQ(1, CheckJobPath(fits.c_str(), kJobTemporaryFolderChars, roots, probe, fold, out));
  EXPECT_EQ(0, CheckJobPath(over.c_str(), kJobTemporaryFolderChars, roots, probe, fold, out));
  EXPECT_EQ(1, CheckJobPath(over.c_str(), 0, roots, probe, fold, out));
}

TEST(JobPathRootsTest, ALinkBelowTheRootRefusesThePath) {
  const CaseFoldTable fold = Fold();
  NoLinks probe;
  probe.links = {"D:\\Out\\Linked"};
  JobPathRoots roots;
  AddJobPathRoot(&roots, "D:\\Out");
  char out[kJobPathBytes];
  EXPECT_EQ(0, CheckJobPath("D:\\Out\\Linked\\a.tif", 0, roots, probe, fold, out));
  // A link is refused as the last component too, not only as a folder on the way.
  EXPECT_EQ(0, CheckJobPath("D:\\Out\\Linked", 0, roots, probe, fold, out));
  // Drops the queries of the two refused paths, so that the comparison below sees those of one
  // call.
  probe.asked.clear();
  EXPECT_EQ(1, CheckJobPath("D:\\Out\\Plain\\a.tif", 0, roots, probe, fold, out));
  // Each component below the root is asked about, the root itself is not.
  EXPECT_EQ((std::vector<std::string>{"D:\\Out\\Plain", "D:\\Out\\Plain\\a.tif"}), probe.asked);
}

TEST(JobPathRootsTest, BelowFolderAtBackslashesOnly) {
  const CaseFoldTable fold = Fold();
  EXPECT_TRUE(IsPathBelowFolder(fold, "D:\\Out\\a", "D:\\Out"));
  // This folder already ends in its backslash, so no second one may be demanded after it.
  EXPECT_TRUE(IsPathBelowFolder(fold, "D:\\Out\\a", "D:\\"));
  // The bytes C4 and E4 are the upper and lower case of one accented letter in Windows-1252, so
  // folding only A to Z would fail here.
  EXPECT_TRUE(IsPathBelowFolder(fold, "D:\\\xC4rger\\a", "d:\\\xE4rger"));
  EXPECT_FALSE(IsPathBelowFolder(fold, "D:\\Out2\\a", "D:\\Out"));
  EXPECT_FALSE(IsPathBelowFolder(fold, "D:\\Out", "D:\\Out"));
  // A closing backslash with nothing behind it still names the folder itself, which is not below
  // itself.
  EXPECT_FALSE(IsPathBelowFolder(fold, "D:\\Out\\", "D:\\Out"));
  EXPECT_FALSE(IsPathBelowFolder(fold, "D:\\a", ""));
}

}  // namespace
