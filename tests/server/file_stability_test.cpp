// The "stopped growing" rule of the folder scan.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/file_stability.h"

namespace {

class StabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = std::make_unique<FileStabilityTable>();
    ClearFileStabilityTable(*table_);
  }
  int Check(const char* name, uint32_t size, uint64_t now, int channel = 0) {
    return CheckFileStable(*table_, 1, name, size, channel, now);
  }
  std::unique_ptr<FileStabilityTable> table_;
};

TEST_F(StabilityTest, WithoutTheDelayOptionEveryFileIsStable) {
  EXPECT_EQ(1, CheckFileStable(*table_, 0, "a.tif", 10, 0, 100));
  EXPECT_EQ(1, CheckFileStable(*table_, 0, "a.tif", 20, 0, 100));
}

TEST_F(StabilityTest, StableOnlyMoreThanTenSecondsAfterTheLastSizeChange) {
  EXPECT_EQ(-1, Check("a.tif", 100, 1000));  // new
  EXPECT_EQ(-1, Check("a.tif", 200, 1008));  // grew
  EXPECT_EQ(-1, Check("a.tif", 200, 1018));  // unchanged for exactly 10 s
  EXPECT_EQ(1, Check("A.TIF", 200, 1019));   // names ignore case
  EXPECT_EQ(-1, Check("a.tif", 200, 1030));  // the passed entry was freed: new again
}

TEST_F(StabilityTest, ChannelsKeepSeparateEntries) {
  EXPECT_EQ(-1, Check("a.tif", 5, 0, 0));
  EXPECT_EQ(-1, Check("a.tif", 5, 20, 1));
  EXPECT_EQ(1, Check("a.tif", 5, 20, 0));
  EXPECT_EQ(-1, Check("a.tif", 5, 25, 1));
}

TEST_F(StabilityTest, VanishedFilesAreForgottenAfterTenMinutes) {
  for (int i = 0; i < kStabilityEntries; ++i) Check(("gone" + std::to_string(i)).c_str(), 1, 0, 0);
  Check("other", 1, 0, 1);
  ForgetStaleStabilityEntries(*table_, 0, 600);  // not yet
  int active = 0;
  for (const FileStabilityEntry& e : table_->entries) active += e.active;
  EXPECT_EQ(kStabilityEntries, active);
  ForgetStaleStabilityEntries(*table_, 0, 601);
  active = 0;
  for (const FileStabilityEntry& e : table_->entries) active += e.active;
  EXPECT_EQ(1, active);  // channel 1's entry stays until its own scan
}

TEST_F(StabilityTest, AFullTableNeverLetsAGrowingFileThrough) {
  for (int i = 0; i < kStabilityEntries; ++i) Check(("f" + std::to_string(i)).c_str(), 1, 100 + i);
  // The table is full: the new file takes the entry seen longest ago (f0) and is new.
  EXPECT_EQ(-1, Check("growing.tif", 10, 5000));
  EXPECT_EQ(-1, Check("growing.tif", 20, 5020));
  EXPECT_EQ(1, Check("growing.tif", 20, 5031));
  EXPECT_EQ(-1, Check("f0", 1, 5031));  // f0 lost its entry and starts over
  EXPECT_EQ(1, Check("f1", 1, 5031));   // the others kept theirs
}

}  // namespace
