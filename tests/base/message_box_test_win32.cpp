/*
 * Runs real message boxes and drives them from outside: helpers find a box by window class,
 * caption and visibility, then post the button command to it. A timed box blocks the thread that
 * shows it, so a second thread must already be waiting to answer or rescue it before the call is
 * made. Info boxes return at once and run on threads of their own, so those tests poll the desktop
 * and the heap counter until the expected state is reached. The tests need a desktop on which
 * windows can become visible.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/memory.h"
#include "base/message_box.h"
#include "tests/support/window_shot_win32.h"

namespace {

// Message boxes have the system dialog class "#32770". A class name too long for the buffer is cut
// to 15 characters and so cannot match by accident, but a caption over 127 characters would never
// match, because the title read back is cut.
bool IsDialogWithCaption(HWND window, const char* caption) {
  char name[16], title[128];
  if (!GetClassNameA(window, name, sizeof name) || std::string(name) != "#32770") return false;
  GetWindowTextA(window, title, sizeof title);
  return caption == std::string(title) && IsWindowVisible(window);
}

struct Search {
  const char* caption;
  std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  if (IsDialogWithCaption(window, search->caption)) search->found.push_back(window);
  // TRUE keeps the enumeration going, so all matches are collected and not just the first.
  return TRUE;
}

// The visible boxes with this caption: those of one thread, or all top-level ones.
std::vector<HWND> BoxesOf(DWORD thread, const char* caption) {
  Search search = {caption, {}};
  // Thread 0 selects the search over the whole desktop, which also sees boxes of other processes.
  if (thread)
    EnumThreadWindows(thread, Collect, reinterpret_cast<LPARAM>(&search));
  else
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits (at most 20 s) until `count` such boxes are up; the first of them, or nullptr.
HWND WaitForBoxes(DWORD thread, const char* caption, size_t count = 1) {
  for (int i = 0; i < 400; ++i) {
    std::vector<HWND> boxes = BoxesOf(thread, caption);
    if (boxes.size() >= count) return boxes.front();
    Sleep(50);
  }
  return nullptr;
}

// Polls every 50 ms for about 20 s at most. The condition is a plain function pointer, so whatever
// it needs has to come through the context.
bool WaitUntil(bool (*condition)(const void*), const void* context) {
  for (int i = 0; i < 400; ++i) {
    if (condition(context)) return true;
    Sleep(50);
  }
  return false;
}

std::string BoxText(HWND box) {
  char text[256] = "";
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  return text;
}

// Answers the box that the given thread shows with this caption, after `waitMs`,
// with the button `button`. Runs beside the thread that waits in the box.
class BoxAnswerer {
 public:
  // The lambda copies the caption and shot name as pointers, so both strings must outlive the
  // worker. If no box turns up, the worker ends with both flags still false.
  BoxAnswerer(DWORD thread, const char* caption, int button, DWORD waitMs, const char* shotName = nullptr)
      : worker_([=] {
          HWND box = WaitForBoxes(thread, caption);
          if (!box) return;
          Sleep(waitMs);
          // Sampled after the wait, so it tells whether the box survived waitMs without closing
          // itself.
          stillOpen_ = IsWindow(box) && IsWindowVisible(box);
          if (shotName) shot_ = SaveWindowShot(box, ArtifactFolder() + "\\" + shotName);
          // Posting queues the button command for the box's own thread and returns at once. Both
          // flags are set before it, as the box may close right afterwards.
          PostMessageA(box, WM_COMMAND, button, 0);
        }) {}
  // Destroying a thread that is still joinable would terminate the process. Join can be called
  // earlier as well, since it checks first.
  ~BoxAnswerer() { Join(); }
  bool stillOpen() const { return stillOpen_; }
  bool shot() const { return shot_; }
  void Join() {
    if (worker_.joinable()) worker_.join();
  }

 private:
  std::atomic<bool> stillOpen_{false};
  std::atomic<bool> shot_{false};
  // Declared last so that both flags are constructed before the thread that writes them starts.
  std::thread worker_;
};

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

TEST(TimedMessageBox, ClosesOnlyItsOwnBoxWhenAnotherHasTheSameCaption) {
  const char* caption = "Destination disk is full";
  std::atomic<int> plainResult{0};
  std::atomic<DWORD> plainThread{0};
  std::thread plain([&] {
    // Published before MessageBoxA blocks; the test waits for a nonzero id and then looks for
    // boxes of this thread alone.
    plainThread = GetCurrentThreadId();
    plainResult = MessageBoxA(nullptr, "The operator is reading this one", caption, MB_OK);
  });
  while (plainThread == 0) Sleep(10);
  HWND plainBox = WaitForBoxes(plainThread, caption);
  ASSERT_NE(plainBox, nullptr);

  // Should the timer never fire, this ends the timed box with OK so the test fails
  // instead of hanging.
  std::atomic<bool> done{false};
  // Taken here because inside the watchdog the same call would give the watchdog's own id.
  const DWORD self = GetCurrentThreadId();
  std::thread watchdog([&] {
    for (int i = 0; i < 400 && !done; ++i) Sleep(50);
    if (done) return;
    for (HWND box : BoxesOf(self, caption)) PostMessageA(box, WM_COMMAND, IDOK, 0);
  });

  const DWORD start = GetTickCount();
  const int result = ShowTimedMessageBox(Instance(), nullptr, "Cannot write file: C:\\out\\a.tif", caption,
                                         MB_RETRYCANCEL | MB_ICONERROR, 4711, 1000);
  const DWORD elapsed = GetTickCount() - start;
  done = true;
  watchdog.join();

  EXPECT_EQ(result, 4711);
  // The limit is below the 1000 ms asked for because GetTickCount advances in coarse steps.
  EXPECT_GE(elapsed, 900u);
  EXPECT_TRUE(IsWindow(plainBox) && IsWindowVisible(plainBox)) << "the other thread's box was closed";
  // Zero is no button id, so it shows that MessageBoxA has not returned yet.
  EXPECT_EQ(plainResult, 0);
  PostMessageA(plainBox, WM_COMMAND, IDOK, 0);
  plain.join();
  EXPECT_EQ(plainResult, IDOK);
}

TEST(TimedMessageBox, AButtonPressedBeforeTheTimeOutIsTheAnswer) {
  BoxAnswerer answer(GetCurrentThreadId(), "Unknown Disk Error", IDRETRY, 300, "timed_message_box.bmp");
  // The timer would answer IDCANCEL after 10 s, so IDRETRY can only come from the button posted
  // after about 300 ms.
  const int result = ShowTimedMessageBox(Instance(), nullptr, "Cannot write file: D:\\images\\photo.jpg",
                                         "Unknown Disk Error", MB_RETRYCANCEL | MB_ICONERROR, IDCANCEL, 10000);
  answer.Join();
  EXPECT_EQ(result, IDRETRY);
  EXPECT_TRUE(answer.shot());
}

TEST(TimedMessageBox, TimeOutAnswersTheTimerId) {
  EXPECT_EQ(ShowTimedMessageBox(Instance(), nullptr, "Profile is missing!", "Profile is missing!",
                                MB_RETRYCANCEL | MB_ICONERROR, IDCANCEL, 300),
            IDCANCEL);
  // Without a caption the box is titled "Error" and still closes itself.
  EXPECT_EQ(ShowTimedMessageBox(Instance(), nullptr, "No caption given", nullptr, MB_OK, 77, 300), 77);
}

TEST(TimedMessageBox, WithoutElapseItWaitsForTheUser) {
  BoxAnswerer answer(GetCurrentThreadId(), "Waits", IDNO, 1500);
  const int result = ShowTimedMessageBox(Instance(), nullptr, "No timer", "Waits", MB_YESNO, 4711, 0);
  EXPECT_EQ(result, IDNO);
  // Readable without a join: the worker stores the flag before it posts the button that ends the
  // box.
  EXPECT_TRUE(answer.stillOpen());
}

bool NoInfoBoxLeft(const void*) { return BoxesOf(0, kInfoBoxCaption).empty(); }
bool HeapBackTo(const void* blocks) { return GetHeapBlockCount() == *static_cast<const int64_t*>(blocks); }

TEST(InfoBox, TwoBoxesAppearTogetherWithTheirOwnCopiesOfTheText) {
  ASSERT_TRUE(BoxesOf(0, kInfoBoxCaption).empty());
  const int64_t blocks = GetHeapBlockCount();
  char text[64] = "The folder: D:\\Out\\1 Is now filled to the set amount.";
  EXPECT_EQ(ShowInfoBoxAsync(text), 1);
  // Reuses the buffer straight after the call, so a box that kept the caller's pointer could show
  // the wrong text.
  std::strcpy(text, "overwritten by the caller");
  EXPECT_EQ(ShowInfoBoxAsync("Starting to fill the next folder."), 1);

  ASSERT_NE(WaitForBoxes(0, kInfoBoxCaption, 2), nullptr);
  std::vector<HWND> boxes = BoxesOf(0, kInfoBoxCaption);
  ASSERT_EQ(boxes.size(), 2u);
  // A set, because the order in which the two boxes are found is not fixed.
  std::set<std::string> texts;
  for (HWND box : boxes) {
    texts.insert(BoxText(box));
    EXPECT_NE(GetWindowThreadProcessId(box, nullptr), GetCurrentThreadId());
  }
  EXPECT_EQ(texts, (std::set<std::string>{"The folder: D:\\Out\\1 Is now filled to the set amount.",
                                          "Starting to fill the next folder."}));
  Sleep(300);
  EXPECT_TRUE(SaveWindowShot(boxes.front(), ArtifactFolder() + "\\info_box.bmp"));

  for (HWND box : boxes) PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitUntil(NoInfoBoxLeft, nullptr));
  // A box can vanish before its thread has freed the text, so the block count is polled rather
  // than compared once.
  EXPECT_TRUE(WaitUntil(HeapBackTo, &blocks)) << "the copies were not freed";
}

}  // namespace
