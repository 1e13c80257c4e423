/*
 * Checks how GetFreeDiskBytes finds the free space for a file that may not exist yet, and how
 * PickLargestDrive chooses a drive letter. The disk is replaced by a callback with a Volumes
 * context, which answers from a map and logs each folder asked. The tests can therefore compare
 * the order of the questions as well as the number returned.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/disk_services.h"

namespace {

// Answers for the folders it knows and records every folder asked.
struct Volumes {
  std::map<std::string, uint64_t> freeBytes;
  std::vector<std::string> asked;
};

// Returning false sends the search on to the parent folder. The context pointer must be a Volumes,
// because the cast is unchecked.
bool Query(const char* folder, uint64_t* bytes, void* context) {
  auto* volumes = static_cast<Volumes*>(context);
  volumes->asked.push_back(folder);
  auto it = volumes->freeBytes.find(folder);
  if (it == volumes->freeBytes.end()) return false;
  *bytes = it->second;
  return true;
}

}  // namespace

TEST(FreeDiskBytes, AskTheNearestExistingAncestor) {
  Volumes volumes;
  volumes.freeBytes = {{"C:\\out", 123456}, {"C:\\", 999}};
  EXPECT_EQ(GetFreeDiskBytes("C:\\out\\x.tif", &Query, &volumes), 123456);
  EXPECT_EQ(GetFreeDiskBytes("C:\\out\\no\\such\\x.tif", &Query, &volumes), 123456);
  // The log spans both calls: the first is answered at once, the second climbs from such to no to
  // out.
  EXPECT_EQ(volumes.asked, (std::vector<std::string>{"C:\\out", "C:\\out\\no\\such", "C:\\out\\no", "C:\\out"}));
}

TEST(FreeDiskBytes, StopAtTheRootAndGiveZeroWhenNothingAnswers) {
  struct Case {
    const char* path;
    std::vector<std::string> asked;
  } cases[] = {
      {"C:\\a\\b\\x.tif", {"C:\\a\\b", "C:\\a", "C:\\"}},
      {"C:\\x.tif", {"C:\\"}},
      {"\\\\srv\\share\\in\\x.tif", {"\\\\srv\\share\\in", "\\\\srv\\share\\"}},
      {"x.tif", {""}},
      {"a\\x.tif", {"a", ""}},
  };
  for (const Case& c : cases) {
    Volumes volumes;
    EXPECT_EQ(GetFreeDiskBytes(c.path, &Query, &volumes), 0) << c.path;
    EXPECT_EQ(volumes.asked, c.asked) << c.path;
  }
}

// The result is a 32-bit signed number, so 10 GiB (10737418240 bytes) comes back as 2147483647
// instead of a wrapped value.
TEST(FreeDiskBytes, LargeFreeSpaceIsCappedAt2GB) {
  struct Case {
    uint64_t free;
    int32_t expected;
  } cases[] = {{10ull << 30, 2147483647}, {2147483648ull, 2147483647}, {2147483647ull, 2147483647}, {5, 5}, {0, 0}};
  for (const Case& c : cases) {
    Volumes volumes;
    volumes.freeBytes = {{"D:\\", c.free}};
    EXPECT_EQ(GetFreeDiskBytes("D:\\x.tif", &Query, &volumes), c.expected);
  }
}

TEST(LargestDrive, FirstOfTheLargestFixedDrivesOrC) {
  struct Case {
    std::map<int, double> fixed;  // drive index -> capacity
    char expected;
  } cases[] = {
      {{}, 'C'},
      {{{3, 5e11}}, 'D'},
      {{{2, 1e11}, {4, 4e12}, {5, 4e12}}, 'E'},
      {{{0, 0.0}}, 'A'},
      {{{2, 8e12}, {25, 9e12}}, 'Z'},
  };
  for (const Case& c : cases) {
    double capacity[26];
    // A negative capacity marks a letter without a fixed drive. Zero still counts as a drive, so
    // index 0 with 0.0 gives A and not the fallback C. Indexes 4 and 5 tie at 4e12, and the lower
    // one wins as E.
    for (double& value : capacity) value = -1.0;
    for (const auto& drive : c.fixed) capacity[drive.first] = drive.second;
    EXPECT_EQ(PickLargestDrive(capacity), c.expected);
  }
}
