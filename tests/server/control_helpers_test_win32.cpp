/*
 * Checks the dialog helpers on real Windows controls. Each window test makes its own HostWindow,
 * adds the child controls, calls one helper and then asks the control for its state through
 * messages or its rectangle. Text sizes, screen size and the drives present differ between
 * machines, so the expected values are worked out at run time from the same system calls instead
 * of being fixed numbers.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "server/control_helpers_win32.h"
#include "tests/server/host_window_win32.h"
#include "tests/support/temp_folder.h"

namespace {

// The up-down control's messages and style, by their documented values.
constexpr UINT kUdmGetRange = WM_USER + 102;
constexpr UINT kUdmGetPos = WM_USER + 104;
constexpr UINT kUdmGetBuddy = WM_USER + 106;
constexpr DWORD kUdsAlignRight = 0x0004;

// Measures with the font that a fresh window DC has selected, not one given to the control by
// WM_SETFONT. The expected widths and heights below rest on this.
SIZE TextSizeInWindowDc(HWND window, const char* text) {
  SIZE size = {0, 0};
  HDC dc = GetDC(window);
  GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
  ReleaseDC(window, dc);
  return size;
}

// Serves list boxes and combo boxes alike, because the caller names the messages. An error count
// of -1 runs the loop zero times and gives an empty list. Neither text message takes a buffer
// size, so items must be shorter than 512 characters.
std::vector<std::string> Items(HWND control, UINT countMessage, UINT textMessage) {
  std::vector<std::string> items;
  const LRESULT n = SendMessageA(control, countMessage, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[512] = "";
    SendMessageA(control, textMessage, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

TEST(FitControlToText, WidthFollowsTheTextHeightAndPlaceStay) {
  HostWindow host("PlatewellFitHost");
  HWND check = host.AddChild("BUTTON", "Delete the input after conversion", BS_AUTOCHECKBOX, 12, 34, 40, 17, 100);
  FitControlToText(check);
  const RECT rect = ChildRect(check);
  // Only the width may change; the height of 17 and the place (12, 34) are those the control was
  // made with.
  EXPECT_EQ(rect.right - rect.left, ControlWidthForText(TextSizeInWindowDc(check, "Delete the input after conversion").cx));
  EXPECT_EQ(rect.bottom - rect.top, 17);
  EXPECT_EQ(rect.left, 12);
  EXPECT_EQ(rect.top, 34);
}

TEST(FitComboDropDown, ShowsEveryItemAndIsLimitedByTheScreen) {
  // Without a control the answer is the fixed part of the height, 20, with no lines added.
  EXPECT_EQ(FitComboDropDown(nullptr), 20);
  HostWindow host("PlatewellComboHost");
  HWND combo = host.AddChild("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 150, 200, 101);
  for (const char* item : {"TIFF", "JPEG", "EPS"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  // One line counts as the measured text height less 3 pixels.
  const int line = TextSizeInWindowDc(combo, "ABCjgp").cy - 3;
  // Three items plus one spare line make four. With a line of 13 pixels that is 13 * 4 + 20 = 72.
  EXPECT_EQ(FitComboDropDown(combo), line * 4 + 20);
  EXPECT_EQ(FitComboDropDown(combo), line * 4 + 20);  // already fitted
  // The enabled state must come through the fitting unchanged; the end of the test checks the same
  // for a disabled box.
  EXPECT_TRUE(IsWindowEnabled(combo));
  // The total height is the closed box and the list that drops below it.
  RECT dropped, closed;
  SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  GetWindowRect(combo, &closed);
  EXPECT_EQ((dropped.bottom - dropped.top) + (closed.bottom - closed.top), line * 4 + 20);

  for (int i = 0; i < 500; ++i) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
  // With 503 items the screen sets the limit, in whole lines. On a screen 768 high with 13-pixel
  // lines, 718 / 13 gives 55 lines and a height of 735.
  const int lines = (GetSystemMetrics(SM_CYSCREEN) - 50) / line;
  EXPECT_EQ(FitComboDropDown(combo), line * lines + 20);

  EnableWindow(combo, FALSE);
  FitComboDropDown(combo);
  EXPECT_FALSE(IsWindowEnabled(combo));  // a disabled box stays disabled
}

TEST(ListSubfolders, ListsFoldersWithTheWayUpButNeitherDotNorFiles) {
  TempFolder folder;
  CreateDirectoryA((folder / "Alpha").c_str(), nullptr);
  CreateDirectoryA((folder / "Beta Two").c_str(), nullptr);
  WriteTestFile(folder / "picture.tif", "II*");
  HostWindow host("PlatewellFolderHost");
  HWND list = host.AddChild("LISTBOX", "", LBS_STANDARD, 10, 10, 200, 200, 200);
  host.AddChild("STATIC", "", 0, 10, 220, 300, 20, 201);

  // Both spellings of the path must work, and the label shows the path just as it was given.
  for (const std::string& path : {folder.path(), folder.path() + "\\"}) {
    ListSubfolders(host.get(), path.c_str(), 200, 201);
    std::vector<std::string> items = Items(list, LB_GETCOUNT, LB_GETTEXT);
    std::set<std::string> names(items.begin(), items.end());
    EXPECT_EQ(names, (std::set<std::string>{"[..]", "[Alpha]", "[Beta Two]"})) << path;
    // The set hides duplicates, so the count is checked as well: a list not emptied before the
    // second round would hold six items.
    EXPECT_EQ(items.size(), 3u);
    char label[300];
    GetDlgItemTextA(host.get(), 201, label, sizeof label);
    EXPECT_EQ(std::string(label), path);
  }

  // Neither a missing folder nor a plain file may disturb what is shown, so the list and label
  // still belong to the second round above.
  ListSubfolders(host.get(), (folder / "missing").c_str(), 200, 201);
  ListSubfolders(host.get(), (folder / "picture.tif").c_str(), 200, 201);
  EXPECT_EQ(Items(list, LB_GETCOUNT, LB_GETTEXT).size(), 3u);  // unchanged
  char label[300];
  GetDlgItemTextA(host.get(), 201, label, sizeof label);
  EXPECT_EQ(std::string(label), folder.path() + "\\");
}

int g_mapperCalls = 0;
// Stands in for the network lookup: it gives every drive the same share name, reports success with
// 1 and counts its calls.
int CountingMapper(char* out, const char*) {
  ++g_mapperCalls;
  strcpy(out, "\\\\SERVER\\SHARE");
  return 1;
}

TEST(ListDrives, ListsPresentDrivesWithTheirVolumes) {
  HostWindow host("PlatewellDriveHost");
  HWND combo = host.AddChild("COMBOBOX", "", CBS_DROPDOWNLIST, 10, 10, 250, 200, 300);
  // Must be gone afterwards, since each remaining item is required to begin with "[-".
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("stale"));
  g_mapperCalls = 0;
  ListDrives(host.get(), 300, CountingMapper);
  const std::vector<std::string> items = Items(combo, CB_GETCOUNT, CB_GETLBTEXT);
  ASSERT_FALSE(items.empty());
  const DWORD present = GetLogicalDrives();
  bool systemDrive = false;
  for (const std::string& item : items) {
    // The drive part, such as "[-C-]", is five characters long. Stopping here on a shorter item
    // keeps the substr calls below within the string.
    ASSERT_GE(item.size(), 5u) << item;
    EXPECT_EQ(item.substr(0, 2), "[-");
    EXPECT_EQ(item.substr(3, 2), "-]");
    const char letter = item[2];
    // GetLogicalDrives sets bit 0 for A, bit 1 for B and so on, so the listed letter has to be
    // upper case.
    EXPECT_TRUE(present & (1u << (letter - 'A'))) << item;
    char root[] = {letter, ':', '\\', 0};
    const UINT type = GetDriveTypeA(root);
    // These drives may have no medium in them, so the item ends after the letter with no volume
    // name.
    if (type == DRIVE_REMOVABLE || type == DRIVE_CDROM) {
      EXPECT_EQ(item.size(), 5u) << item;
    }
    if (type == DRIVE_FIXED) {
      EXPECT_EQ(item.substr(5, 2), "  ") << item;
      char volume[100] = "";
      // If the volume cannot be read the buffer stays empty, and the item must then end after its
      // two spaces.
      GetVolumeInformationA(root, volume, sizeof volume, nullptr, nullptr, nullptr, nullptr, 0);
      EXPECT_EQ(item.substr(7), volume) << item;
    }
    if (type == DRIVE_REMOTE) {
      EXPECT_EQ(item.substr(7), "\\\\SERVER\\SHARE");
    }
    systemDrive |= letter == 'C';
  }
  EXPECT_TRUE(systemDrive);
  int remote = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    char root[] = {letter, ':', '\\', 0};
    remote += (present & (1u << (letter - 'A'))) && GetDriveTypeA(root) == DRIVE_REMOTE;
  }
  EXPECT_LE(g_mapperCalls, remote);  // only network drives are mapped
}

TEST(CreateUpDownControl, GetsItsBuddyRangeAndPosition) {
  HostWindow host("PlatewellUpDownHost");
  HWND buddy = host.AddChild("EDIT", "", WS_BORDER, 10, 10, 60, 20, 400);
  HWND updown = CreateUpDownControl(kUdsAlignRight, 70, 10, 16, 20, host.get(), 401, GetModuleHandleA(nullptr), buddy,
                                    300, 5, 42);
  ASSERT_NE(updown, nullptr);
  EXPECT_EQ(GetDlgCtrlID(updown), 401);
  const LONG style = GetWindowLongA(updown, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_TRUE(style & WS_VISIBLE);
  // WS_BORDER is asked for too, but the control takes it off and draws its own edge.
  EXPECT_TRUE(style & kUdsAlignRight);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(updown, kUdmGetBuddy, 0, 0)), buddy);
  // The answer packs the upper limit in the low word and the lower limit in the high word: 5 *
  // 65536 + 300.
  EXPECT_EQ(SendMessageA(updown, kUdmGetRange, 0, 0), MAKELONG(300, 5));
  // The high word of this answer carries an error flag, so only the low word is the position.
  EXPECT_EQ(LOWORD(SendMessageA(updown, kUdmGetPos, 0, 0)), 42);

  // A child window cannot be made without a parent, so the result is null.
  EXPECT_EQ(CreateUpDownControl(0, 0, 0, 16, 20, nullptr, 402, GetModuleHandleA(nullptr), nullptr, 10, 0, 1), nullptr);
}

TEST(CentreWindow, SitsTenPixelsAboveTheScreenCentreAndKeepsItsSize) {
  HostWindow host("PlatewellCentreHost", DefWindowProcA, 3, 4, 300, 200);
  CentreWindow(host.get());
  RECT rect;
  GetWindowRect(host.get(), &rect);
  EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - 300) / 2);
  // Taking 20 off before halving lifts the window by 10: on a screen 768 high the top is 274
  // instead of 284.
  EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - 200 - 20) / 2);
  EXPECT_EQ(rect.right - rect.left, 300);
  EXPECT_EQ(rect.bottom - rect.top, 200);
}

TEST(DoNothing, TakesAnythingAndReturns) {
  // There is no result to compare; the test passes when the calls compile with these arguments and
  // return.
  DoNothing();
  DoNothing(1, "two", 3.0);
  SUCCEED();
}

}  // namespace
