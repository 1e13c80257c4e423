// The engine's side of the hold and stop protocol, as the stand-in engine keeps it:
// a closed run gate parks it, a stop request ends it and every sleep.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "server/engine_stand_in.h"
#include "server/engine_stop.h"
#include "tests/support/fake_configuration_services.h"

namespace {

class StandInEngine : public testing::Test {
 protected:
  void SetUp() override {
    ClearEngineStop();
    LoadConfiguration(&block_, "C:\\none", nullptr, nullptr);
  }
  void TearDown() override {
    RequestEngineStop();
    if (engine_.joinable()) engine_.join();
    ClearEngineStop();
    FreeConfiguration(block_);
  }
  void Start() {
    engine_ = std::thread([this] {
      result_ = RunStandInEngine(&block_, "C:\\none");
      ended_ = true;
    });
  }

  FakeConfigurationServices services_;
  ConfigurationBlock* block_ = nullptr;
  std::thread engine_;
  std::atomic<int> result_{-1};
  std::atomic<bool> ended_{false};
};

TEST_F(StandInEngine, ParksAtTheClosedRunGateAndGoesOnWhenItOpens) {
  Start();
  SetEngineRunState(block_, 0);
  ASSERT_EQ(WaitForEngineHold(block_, 10000), 1);
  EXPECT_FALSE(ended_);
  SetEngineRunState(block_, 1);
  SetEngineRunState(block_, 0);
  EXPECT_EQ(WaitForEngineHold(block_, 10000), 1);  // parked again at its next check
  SetEngineRunState(block_, 1);
}

TEST_F(StandInEngine, AStopRequestEndsItWhetherRunningOrHeld) {
  Start();
  RequestEngineStop();
  engine_.join();
  EXPECT_TRUE(ended_);
  EXPECT_EQ(result_, 0);

  ClearEngineStop();
  ended_ = false;
  SetEngineRunState(block_, 0);
  Start();
  ASSERT_EQ(WaitForEngineHold(block_, 10000), 1);
  RequestEngineStop();
  engine_.join();
  EXPECT_TRUE(ended_);
  SetEngineRunState(block_, 0);
  EXPECT_EQ(WaitForEngineHold(block_, 0), 0);  // it left the gate when it ended
}

TEST_F(StandInEngine, WithoutAConfigurationItGivesUpAtOnce) {
  ConfigurationBlock* none = nullptr;
  EXPECT_EQ(RunStandInEngine(&none, "C:\\none"), 0);
  EXPECT_EQ(RunStandInEngine(nullptr, "C:\\none"), 0);
}

TEST(EngineStop, SleepsEndAtTheRequest) {
  ClearEngineStop();
  EXPECT_FALSE(IsEngineStopRequested());
  EXPECT_TRUE(SleepUnlessEngineStopped(1));
  std::thread stopper([] { RequestEngineStop(); });
  // A ten-minute sleep: ends as soon as the request is made.
  EXPECT_FALSE(SleepUnlessEngineStopped(600000));
  stopper.join();
  EXPECT_TRUE(IsEngineStopRequested());
  EXPECT_FALSE(SleepUnlessEngineStopped(600000));  // a standing request ends every sleep at once
  ClearEngineStop();
  EXPECT_FALSE(IsEngineStopRequested());
}

}  // namespace
