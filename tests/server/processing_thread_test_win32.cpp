// The processing thread in this process, over a configuration of the fake services:
// holding parks the engine at a safe point, stopping ends the thread, and the wait
// of a restarted process before its first engine call gives way to both.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "server/processing_thread_win32.h"
#include "tests/support/fake_configuration_services.h"

namespace {

class ProcessingThread : public testing::Test {
 protected:
  void SetUp() override {
    LoadConfiguration(&block_, "C:\\none", nullptr, nullptr);
    runMutex_ = CreateMutexA(nullptr, TRUE, nullptr);
  }
  void TearDown() override {
    StopProcessingThread(30000);
    ReleaseMutex(runMutex_);
    CloseHandle(runMutex_);
    FreeConfiguration(block_);
  }
  void Start(uint32_t firstCallWaitMs) {
    ConfigureProcessingThread(&block_, "C:\\none", runMutex_, firstCallWaitMs);
    StartProcessingThread();
    ASSERT_TRUE(IsProcessingThreadRunning());
  }

  FakeConfigurationServices services_;
  ConfigurationBlock* block_ = nullptr;
  HANDLE runMutex_ = nullptr;
};

TEST_F(ProcessingThread, HoldParksTheEngineAndReleaseLetsItGoOn) {
  Start(0);
  EXPECT_TRUE(HoldProcessingEngine(20000));
  EXPECT_EQ(GetEngineRunState(block_), 0);
  EXPECT_TRUE(IsProcessingThreadRunning());
  ReleaseProcessingEngine();
  EXPECT_EQ(GetEngineRunState(block_), 1);
  EXPECT_TRUE(HoldProcessingEngine(20000));  // and again
  ReleaseProcessingEngine();
}

TEST_F(ProcessingThread, StopEndsTheThreadWhetherRunningOrHeldAndStartRunsItAgain) {
  Start(0);
  EXPECT_TRUE(StopProcessingThread(20000));
  EXPECT_FALSE(IsProcessingThreadRunning());
  StartProcessingThread();
  EXPECT_TRUE(IsProcessingThreadRunning());
  ASSERT_TRUE(HoldProcessingEngine(20000));
  EXPECT_TRUE(KillProcessingThread());
  EXPECT_FALSE(IsProcessingThreadRunning());
  ReleaseProcessingEngine();
  EXPECT_TRUE(StopProcessingThread(0));  // nothing left to stop
}

TEST_F(ProcessingThread, TheFirstCallWaitOfARestartGivesWayToHoldAndStop) {
  Start(10 * 60 * 1000);
  // Ten minutes of waiting, yet the hold is reached and the stop honoured at once
  // (well inside the bounds given here).
  EXPECT_TRUE(HoldProcessingEngine(20000));
  ReleaseProcessingEngine();
  EXPECT_TRUE(StopProcessingThread(20000));
}

TEST_F(ProcessingThread, WithoutAThreadHoldAnswersAtOnce) {
  ConfigureProcessingThread(&block_, "C:\\none", runMutex_, 0);
  EXPECT_FALSE(IsProcessingThreadRunning());
  EXPECT_TRUE(HoldProcessingEngine(0));
  ReleaseProcessingEngine();
}

}  // namespace
