// Setup commands against a processing thread that is in the middle of a file: the
// command waits, pumping messages, and stores nothing until the engine parks at its
// run gate; when the engine does not park in time the busy box is shown and nothing
// changes. The engine here is a test engine run by the real processing thread.
#include "tests/setup/setup_window_fixture_win32.h"

#include <atomic>

#include "base/configuration_access.h"
#include "server/engine_stop.h"
#include "server/processing_thread_win32.h"
#include "setup/setup_hold_win32.h"

namespace {

constexpr size_t kChannelBytes = 20200;

struct MidFileEngine {
  HANDLE inFile = nullptr;      // set once the engine works on its file
  HANDLE finishFile = nullptr;  // the test lets the file end
  std::atomic<int> formatSeenWhileHeld{-1};
  std::atomic<bool> sawGateClosed{false};
};
MidFileEngine g_engine;

// Works on one file without looking at the run gate until the test lets it end;
// while it works it notes the channel's format as soon as the user interface asks
// for the hold. Then it parks at the gate like the real engine.
int MidFileEngineEntry(ConfigurationBlock** configuration, const char*) {
  ConfigurationBlock* block = *configuration;
  SetEvent(g_engine.inFile);
  while (WaitForSingleObject(g_engine.finishFile, 20) == WAIT_TIMEOUT) {
    if (IsEngineStopRequested()) return 0;
    if (!g_engine.sawGateClosed && GetEngineRunState(block) == 0) {
      Sleep(300);  // the user interface waits meanwhile; a store now would be seen
      g_engine.formatSeenWhileHeld = GetChannelPointer(block, 0)->outputFormat;
      g_engine.sawGateClosed = true;
    }
  }
  while (!IsEngineStopRequested()) {
    if (WaitAtEngineRunGate(block, 100)) SleepUnlessEngineStopped(20);
  }
  return 0;
}

class SetupEngineHoldTest : public SetupWindowTest {
 protected:
  void SetUp() override {
    SetupWindowTest::SetUp();
    g_engine.inFile = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_engine.finishFile = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_engine.formatSeenWhileHeld = -1;
    g_engine.sawGateClosed = false;
    runMutex_ = CreateMutexA(nullptr, TRUE, nullptr);
    AddTestChannel("News", folder_ / "In", folder_ / "Out", 0, 3, 0);
    OpenSetupWindow();
    Saved0_ = Saved();
    ConfigureProcessingThread(&block_, GetConfigurationPath(), runMutex_, 0);
    SetProcessingEngineEntry(MidFileEngineEntry);
    StartProcessingThread();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(g_engine.inFile, 20000));
  }
  void TearDown() override {
    SetEvent(g_engine.finishFile);
    StopProcessingThread(30000);
    SetProcessingEngineEntry(nullptr);
    // The thread's configuration pointer lives in this fixture: later holds must not
    // reach it.
    static ConfigurationBlock* none = nullptr;
    ConfigureProcessingThread(&none, "", nullptr, 0);
    SetSetupHoldTimeout(60000);
    ReleaseMutex(runMutex_);
    CloseHandle(runMutex_);
    CloseHandle(g_engine.inFile);
    CloseHandle(g_engine.finishFile);
    SetupWindowTest::TearDown();
  }
  HANDLE runMutex_ = nullptr;
  std::string Saved0_;
};

// Lets the engine finish its file once it has seen the hold asked for.
DWORD WINAPI FinishWhenHeld(void*) {
  while (!g_engine.sawGateClosed) Sleep(20);
  SetEvent(g_engine.finishFile);
  return 0;
}

TEST_F(SetupEngineHoldTest, ACommandStoresNothingUntilTheEngineParks) {
  HANDLE helper = CreateThread(nullptr, 0, FinishWhenHeld, nullptr, 0, nullptr);
  SendMessageA(Control(12), CB_SETCURSEL, 8, 0);
  Command(12, CBN_SELCHANGE);  // returns once the engine parked and the change is stored
  WaitForSingleObject(helper, 20000);
  CloseHandle(helper);
  EXPECT_TRUE(g_engine.sawGateClosed);
  EXPECT_EQ(0, g_engine.formatSeenWhileHeld) << "stored while the engine was in its file";
  EXPECT_EQ(8, GetChannelPointer(block_, 0)->outputFormat);
  EXPECT_EQ(8, SavedIntFromEnd(kChannelBytes, 3488));
  EXPECT_EQ(1, GetEngineRunState(block_)) << "the gate is open again";
  for (const std::string& asked : Script().asked) EXPECT_EQ(std::string::npos, asked.find("Image Process")) << asked;
}

TEST_F(SetupEngineHoldTest, AnEngineThatDoesNotParkInTimeGetsTheBusyBox) {
  SetSetupHoldTimeout(2000);
  SendMessageA(Control(12), CB_SETCURSEL, 8, 0);
  Command(12, CBN_SELCHANGE);
  ASSERT_EQ(1u, Script().asked.size());
  EXPECT_EQ("box:|Image Process is running. Can only change configuration when idle.", Script().asked[0]);
  EXPECT_EQ(0, GetChannelPointer(block_, 0)->outputFormat);
  EXPECT_EQ(Saved0_, Saved()) << "the file is unchanged";
  EXPECT_EQ(1, GetEngineRunState(block_));
  // The cross toggle and the purge panel's scroll wait the same way.
  Script().asked.clear();
  HWND list = Control(1);
  RECT item;
  SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  RECT client;
  GetClientRect(list, &client);
  POINT p = {(item.right < client.right ? item.right : client.right) - 10, (item.top + item.bottom) / 2};
  MapWindowPoints(list, Panel(), &p, 1);
  SendMessageA(Panel(), WM_PARENTNOTIFY, WM_LBUTTONDOWN, MAKELPARAM(p.x, p.y));
  ASSERT_EQ(1u, Script().asked.size());
  EXPECT_EQ(0, GetChannelPointer(block_, 0)->active);
  EXPECT_EQ(Saved0_, Saved());
}

TEST_F(SetupEngineHoldTest, DeletingAChannelStopsTheThreadAndStartsItAgain) {
  SetEvent(g_engine.finishFile);
  Script().questions = {IDYES, IDNO};  // delete; keep the folders
  Command(4, BN_CLICKED);
  EXPECT_EQ(0, GetChannelCount(block_));
  EXPECT_TRUE(IsProcessingThreadRunning());
  EXPECT_NE(Saved0_, Saved());
  EXPECT_EQ(1, GetEngineRunState(block_));
}

TEST_F(SetupEngineHoldTest, APaintLeavesItsAdjustmentToOneHeldCommand) {
  SetSetupHoldTimeout(2000);
  // A choice the TIFF lists do not offer without a profile: RGB/Lab inputs to CMYK.
  GetChannelPointer(block_, 0)->targetColourRgb = 3;
  InvalidateRect(Panel(), nullptr, FALSE);
  UpdateWindow(Panel());
  EXPECT_EQ(3, GetChannelPointer(block_, 0)->targetColourRgb) << "stored while painting";
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  EXPECT_EQ(3, GetChannelPointer(block_, 0)->targetColourRgb) << "stored while the engine was in its file";
  ASSERT_FALSE(Script().asked.empty());
  EXPECT_EQ("box:|Image Process is running. Can only change configuration when idle.", Script().asked[0]);
  SetEvent(g_engine.finishFile);
  InvalidateRect(Panel(), nullptr, FALSE);
  UpdateWindow(Panel());
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  EXPECT_EQ(2, GetChannelPointer(block_, 0)->targetColourRgb) << "the last entry of the list, Lab";
  EXPECT_EQ(Saved0_, Saved()) << "a fill's adjustment is stored, not saved";
}

}  // namespace
