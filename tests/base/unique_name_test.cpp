/*
 * Checks the fitting of a file name to a length limit and the search for a name not yet taken. The
 * helpers copy a path into a local buffer, have it fitted in place and return the result code
 * together with the buffer. A callback answers from a set of names whether a path exists; while it
 * does, a separator and a counter starting at 2 are put before the extension. The result is the
 * path's length plus one, or 0 with the path unchanged when no name could be made. The separator
 * is shared by all calls, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "base/unique_name.h"

namespace {

// The lambda takes an unsigned char because tolower is undefined for negative values other than
// EOF.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A folder listing: names that exist, compared ignoring case.
struct Existing {
  // Holds lower-case paths; Add and Probe both convert, which makes the comparison ignore case.
  std::set<std::string> paths;
  int probes = 0;
  void Add(const std::string& p) { paths.insert(Lower(p)); }
};

// The callback handed to the fitting functions. context is the Existing passed along with it, and
// 1 means the path is taken.
int Probe(const char* path, void* context) {
  auto* existing = static_cast<Existing*>(context);
  ++existing->probes;
  return existing->paths.count(Lower(path)) ? 1 : 0;
}

struct FitResult {
  int result;
  std::string path;
};

// The buffer takes paths of up to 255 characters and their NUL. Without an Existing the callback
// is null, so the name is fitted but not checked.
FitResult Fit(const std::string& path, int max, int keepEnd, Existing* existing) {
  char buffer[256];
  std::strcpy(buffer, path.c_str());
  int r = FitUniqueFileName(buffer, max, keepEnd, existing ? &Probe : nullptr, existing);
  return {r, buffer};
}

// kept is the number of characters at the end of the name, before the extension, that a cut must
// spare.
FitResult FitKeeping(const std::string& path, int max, int keepEnd, int kept, Existing* existing) {
  char buffer[256];
  std::strcpy(buffer, path.c_str());
  int r = FitUniqueFileNameKeeping(buffer, max, keepEnd, kept, existing ? &Probe : nullptr, existing);
  return {r, buffer};
}

class UniqueName : public testing::Test {
 protected:
  // Set before as well as after, so that a test depends neither on the initial separator nor on an
  // earlier test.
  void SetUp() override { SetUniqueNameSeparator("-"); }
  void TearDown() override { SetUniqueNameSeparator("-"); }
};

}  // namespace

// Counter 2 is taken although its name differs in case, so 3 is the first free one.
TEST_F(UniqueName, CountsPastTakenNames) {
  Existing e;
  e.Add("C:\\out\\photo.jpg");
  e.Add("C:\\out\\PHOTO-2.JPG");
  FitResult r = Fit("C:\\out\\photo.jpg", 31, 0, &e);
  EXPECT_EQ(r.path, "C:\\out\\photo-3.jpg");
  EXPECT_EQ(r.result, static_cast<int>(r.path.size()) + 1);
}

// keepEnd 0 cuts the end of the name and 1 cuts its start. With a limit of 12 the name keeps 12
// characters besides the extension; with 13 it keeps 9, since ".tif" takes four.
TEST_F(UniqueName, FitsLongNamesByEitherEnd) {
  struct Case {
    const char* path;
    int max;
    int keepEnd;
    const char* expected;
  } cases[] = {
      {"C:\\out\\verylongname.tif", 8, 0, "C:\\out\\verylong.tif"},
      {"C:\\out\\verylongname.tif", 8, 1, "C:\\out\\longname.tif"},
      // From 13 up, the extension counts within the limit.
      {"C:\\out\\abcdefghijklmn.tif", 12, 0, "C:\\out\\abcdefghijkl.tif"},
      {"C:\\out\\abcdefghijklmn.tif", 13, 0, "C:\\out\\abcdefghi.tif"},
      {"C:\\out\\short.tif", 31, 0, "C:\\out\\short.tif"},
  };
  for (const Case& c : cases) {
    FitResult r = Fit(c.path, c.max, c.keepEnd, nullptr);
    EXPECT_EQ(r.path, c.expected) << c.path << " max " << c.max;
  }
}

// The fitted name already has 8 characters, so two of them make way for "-2".
TEST_F(UniqueName, SuffixCutsTheFittedNameToKeepTheLimit) {
  Existing e;
  e.Add("C:\\out\\verylong.tif");
  FitResult r = Fit("C:\\out\\verylongname.tif", 8, 0, &e);
  EXPECT_EQ(r.path, "C:\\out\\verylo-2.tif");
}

TEST_F(UniqueName, AllCountersTakenAnswersZeroAndLeavesThePath) {
  Existing e;
  e.Add("C:\\out\\photo.jpg");
  // With 2 to 997 taken the search gives up, so 997 is the last counter tried.
  for (int i = 2; i <= 997; ++i) e.Add("C:\\out\\photo-" + std::to_string(i) + ".jpg");
  FitResult r = Fit("C:\\out\\photo.jpg", 31, 0, &e);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.path, "C:\\out\\photo.jpg");
}

// The dot comes before the last backslash, so the name has no extension and the counter goes at
// the very end.
TEST_F(UniqueName, DotInAFolderIsNoExtension) {
  Existing e;
  e.Add("C:\\a.b\\x");
  FitResult r = Fit("C:\\a.b\\x", 31, 0, &e);
  EXPECT_EQ(r.path, "C:\\a.b\\x-2");
}

// The separator has 8 characters and the counter needs one more, which passes the limit of 8
// before any of the name is kept.
TEST_F(UniqueName, SeparatorTooLongForTheNameAnswersZero) {
  SetUniqueNameSeparator(" number ");
  Existing e;
  e.Add("C:\\out\\photo.jpg");
  FitResult r = Fit("C:\\out\\photo.jpg", 8, 0, &e);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.path, "C:\\out\\photo.jpg");
}

TEST_F(UniqueName, WholePathStaysWithin255Characters) {
  const std::string folder = "C:\\" + std::string(240, 'f') + "\\";  // 244 characters
  const std::string full = folder + "nnnnnnn.jpg";                  // 255 characters
  FitResult fits = Fit(full, 255, 0, nullptr);
  EXPECT_EQ(fits.path, full);

  Existing e;
  e.Add(full);
  FitResult counted = Fit(full, 255, 0, &e);
  // The path was already full, so the name gives up two characters for "-2" and the total stays at
  // 255.
  EXPECT_EQ(counted.path, folder + "nnnnn-2.jpg");

  // A folder that leaves room for one character cannot take a counter.
  const std::string deep = "C:\\" + std::string(246, 'f') + "\\p.jpg";
  Existing taken;
  taken.Add(deep);
  // The folder has 250 characters and "p.jpg" fills the rest; "-2" would need two characters from
  // a name of one.
  EXPECT_EQ(Fit(deep, 255, 0, &taken).result, 0);
}

TEST_F(UniqueName, SkippedProbeOnlyFits) {
  FitResult r = Fit("C:\\out\\photo.jpg", 31, 0, nullptr);
  EXPECT_EQ(r.path, "C:\\out\\photo.jpg");
  EXPECT_EQ(r.result, 17);
}

// The name is 24 letters and a 7-digit counter. With a limit of 31, ".tif" and the counter take
// 11, which leaves 20 letters. The cut falls before the counter whichever end is to be kept. If
// the counter alone is longer than the limit, it stays whole and the limit gives way.
TEST_F(UniqueName, AKeptCounterIsNeverCut) {
  const std::string counted = "C:\\out\\" + std::string(24, 'b') + "0000001.tif";
  struct Case {
    int max;
    int keepEnd;
    int kept;
    const char* name;
  } cases[] = {
      {31, 0, 7, "bbbbbbbbbbbbbbbbbbbb0000001.tif"},  // 20 characters and the counter
      {31, 1, 7, "bbbbbbbbbbbbbbbbbbbb0000001.tif"},
      {31, 0, 0, "bbbbbbbbbbbbbbbbbbbbbbbb000.tif"},  // not kept: the end goes
      {8, 0, 7, "b0000001.tif"},
      {5, 0, 7, "0000001.tif"},                      // the counter alone passes the limit
      {31, 0, 99, "bbbbbbbbbbbbbbbbbbbbbbbb0000001.tif"},  // more than the name: all of it
  };
  for (const Case& c : cases) {
    FitResult r = FitKeeping(counted, c.max, c.keepEnd, c.kept, nullptr);
    EXPECT_EQ(r.path, std::string("C:\\out\\") + c.name) << c.max << " kept " << c.kept;
    EXPECT_EQ(r.result, static_cast<int>(r.path.size()) + 1);
  }
}

TEST_F(UniqueName, AUniqueCounterGoesAfterTheKeptCounter) {
  Existing e;
  e.Add("C:\\out\\photo0042.tif");
  e.Add("C:\\out\\photo0042-2.tif");
  EXPECT_EQ(FitKeeping("C:\\out\\photo0042.tif", 31, 0, 4, &e).path, "C:\\out\\photo0042-3.tif");
  Existing full;
  full.Add("C:\\out\\abcdefgh0042.tif");
  // The name with its extension fills the limit of 16. "-2" takes the place of two letters, not of
  // the kept digits.
  EXPECT_EQ(FitKeeping("C:\\out\\abcdefgh0042.tif", 16, 0, 4, &full).path, "C:\\out\\abcdef0042-2.tif");
}

// In the first folder the path has 242 + 13 = 255 characters, and dropping "ab" makes room for
// "-2". In the second, 244 + 11 is also 255, but nothing is left to drop except the kept counter,
// so the answer is 0.
TEST_F(UniqueName, OnlyThePathLimitRefusesAKeptCounter) {
  const std::string folder = "C:\\" + std::string(238, 'f') + "\\";  // 242 characters
  Existing e;
  e.Add(folder + "ab0000001.tif");
  EXPECT_EQ(FitKeeping(folder + "ab0000001.tif", 31, 0, 7, &e).path, folder + "0000001-2.tif");
  const std::string deep = "C:\\" + std::string(240, 'f') + "\\";  // 244 characters
  Existing taken;
  taken.Add(deep + "0000001.tif");
  FitResult r = FitKeeping(deep + "0000001.tif", 31, 0, 7, &taken);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.path, deep + "0000001.tif");
}

// A cut that would leave a Windows device name gets an underscore as its last character, so CON
// becomes CO_. With a kept counter the underscore goes before it: COM1 becomes CO_1. A longer
// result such as CONS is no device name and stays.
TEST_F(UniqueName, ACutNeverLeavesADeviceName) {
  EXPECT_EQ(Fit("C:\\out\\CONSOLE.tif", 3, 0, nullptr).path, "C:\\out\\CO_.tif");
  EXPECT_EQ(Fit("C:\\out\\CONSOLE.tif", 4, 0, nullptr).path, "C:\\out\\CONS.tif");
  EXPECT_EQ(Fit("C:\\out\\xxAUX.tif", 3, 1, nullptr).path, "C:\\out\\AU_.tif");
  EXPECT_EQ(FitKeeping("C:\\out\\COMmmm1.tif", 4, 0, 1, nullptr).path, "C:\\out\\CO_1.tif");
  EXPECT_EQ(FitKeeping("C:\\out\\COMmmm1.tif", 20, 0, 1, nullptr).path, "C:\\out\\COMmmm1.tif");
}
