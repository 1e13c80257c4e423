// The file-format options sheet on a channel copy: every page shown, OK writes only
// the fields of the pages shown, Cancel nothing; entries outside their ranges, lists
// without a selection and paths too long for their fields.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/channel_record.h"
#include "server/file_dialogs_win32.h"
#include "server/program_shell_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/profile_combo_win32.h"
#include "setup/setup_dialogs_win32.h"
#include "tests/setup/dialog_driver_win32.h"
#include "tests/support/temp_folder.h"

namespace {

// EditFileFormatOptions blocks the test's thread in the modal sheet, so every test first builds a
// DialogDriver, whose worker thread waits for the sheet, turns its pages and presses OK or Cancel.
// Values the worker sees are left in captured locals and checked after the call returns. The
// outcome is then read from the channel record by byte offset, often against a snapshot taken
// before the sheet opened. The call returns 1 after OK and 0 after Cancel.
constexpr const char* kSheetTitle = "More file format options";
// The values are the page positions in the sheet and go straight to PSM_SETCURSEL, so they must
// keep the order of the tabs.
enum Page { kEpsPage, kJpegPage, kTiffPage, kInputPage, kQdlPage };

// A channel as a new one starts, with the record's bytes at hand.
struct FormatChannel {
  FormatChannel() {
    ClearChannelCopy(&copy);
    InitChannelRecord(&copy.record);
  }
  ~FormatChannel() { ReleaseChannelCopy(&copy); }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(&copy.record); }
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(&copy.record); }
  int32_t Int(size_t at) const {
    // Copying the bytes reads the field at any offset without assumptions about alignment or type.
    int32_t value;
    std::memcpy(&value, Bytes() + at, 4);
    return value;
  }
  void SetInt(size_t at, int32_t value) { std::memcpy(Bytes() + at, &value, 4); }
  std::string Text(size_t at) const { return reinterpret_cast<const char*>(Bytes() + at); }
  // Snapshots compare the first 20200 bytes, so a change beyond them would go unseen by Changed.
  std::vector<uint8_t> Record() const { return std::vector<uint8_t>(Bytes(), Bytes() + 20200); }
  ChannelCopy copy;
};

// The offsets at which two records differ.
std::vector<size_t> Changed(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  std::vector<size_t> changed;
  // Both snapshots must be of equal length, as Record makes them: the length of the first also
  // bounds the reads from the second.
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i]) changed.push_back(i);
  }
  return changed;
}

// The range is half open: first belongs to it and end does not. An empty list passes.
bool AllWithin(const std::vector<size_t>& offsets, size_t first, size_t end) {
  for (size_t at : offsets) {
    if (at < first || at >= end) return false;
  }
  return true;
}

HWND ShowPage(HWND sheet, int index) {
  SendMessageA(sheet, PSM_SETCURSEL, index, 0);
  SendMessageA(sheet, WM_NULL, 0, 0);
  // Asks the sheet for its current page instead of assuming the change worked: a page that refuses
  // to be left stays current, and its window is then the one returned.
  return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// The sheet's modal loop looks at its end flag only when a message arrives: a posted
// one follows the sent button press, as the click's own messages would.
void PressButton(HWND sheet, int button) {
  SendMessageA(sheet, PSM_PRESSBUTTON, button, 0);
  PostMessageA(sheet, WM_NULL, 0, 0);
}
void PressOk(HWND sheet) { PressButton(sheet, PSBTN_OK); }
void PressCancel(HWND sheet) { PressButton(sheet, PSBTN_CANCEL); }

bool Checked(HWND page, int id) { return SendDlgItemMessageA(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void SetChecked(HWND page, int id, bool on) {
  // A click toggles the box and notifies the page, which then enables or disables the controls
  // that depend on it; BM_SETCHECK would do the first part only. The comparison keeps a box
  // already in the wanted state from being toggled away from it.
  if (Checked(page, id) != on) ClickButton(page, id);
}
// Gives CB_ERR when nothing is selected, which the test of lists without a selection relies on.
int Selection(HWND page, int id) { return static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0)); }

class FormatSheet : public testing::Test {
 protected:
  void SetUp() override { Shell().shellGeneration = 1; }
  void TearDown() override {
    // The generation is program-wide state and one test raises it to 2, so it is put back here for
    // whatever runs next. The file dialogs are told through a call of their own.
    Shell().shellGeneration = 1;
    SetFileDialogShellGeneration(1);
  }
  FormatChannel channel;
};

TEST_F(FormatSheet, EveryPageOpensAndCancelLeavesTheCopyAsItWas) {
  const auto before = channel.Record();
  std::vector<std::string> titles;
  std::string caption;
  DialogDriver driver(kSheetTitle, [&](HWND sheet) {
    char text[128] = "";
    GetWindowTextA(sheet, text, sizeof text);
    caption = text;
    const char* shots[] = {"setup_format_eps_308", "setup_format_jpeg", "setup_format_tiff",
                           "setup_format_input_formats", "setup_format_qdl"};
    // The titles are read from the sheet's tab control. The text pointer in the item is usable
    // there because the worker thread shares the sheet's process.
    HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    for (int i = 0; i < 5; ++i) {
      HWND page = ShowPage(sheet, i);
      char title[64] = "";
      TCITEMA item = {};
      item.mask = TCIF_TEXT;
      item.pszText = title;
      item.cchTextMax = sizeof title;
      SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
      titles.push_back(title);
      if (i == kEpsPage) {
        // Real edits are made on three of the pages, so that Cancel has something to discard.
        SetChecked(page, 1032, true);
        SetDlgItemTextA(page, 1027, "133");
      }
      // Inverts whatever state the record gave the box, so this is a change for any starting
      // value.
      if (i == kTiffPage) SetChecked(page, 1308, !Checked(page, 1308));
      if (i == kQdlPage) SetChecked(page, 1353, !Checked(page, 1353));
      ShootWindow(sheet, shots[i]);
    }
    PressCancel(sheet);
  });
  EXPECT_EQ(EditFileFormatOptions(nullptr, &channel.copy), 0);
  ASSERT_TRUE(driver.found());
  EXPECT_EQ(caption, kSheetTitle);
  EXPECT_EQ(titles, (std::vector<std::string>{"EPS Format", "JPEG format", "TIFF format", "Input file formats",
                                              "Streamvane (QDL)"}));
  EXPECT_EQ(channel.Record(), before);
}

TEST_F(FormatSheet, OkWithoutChangesOnEveryPageKeepsEveryByte) {
  channel.SetInt(8948, 5);
  // 0xB includes the bit 2 that goes with check 1052 and its template path, so a path is stored at
  // 9704 as well. These values are set before the snapshot and count as the starting state.
  channel.SetInt(9960, 0xB);
  std::strcpy(reinterpret_cast<char*>(channel.Bytes() + 9704), "C:\\Templates\\news.txt");
  const auto before = channel.Record();
  DialogDriver driver(kSheetTitle, [](HWND sheet) {
    // Each page has to be shown, since OK writes back only pages that were. This makes every page
    // load its fields and store them again.
    for (int i = 0; i < 5; ++i) ShowPage(sheet, i);
    PressOk(sheet);
  });
  EXPECT_EQ(EditFileFormatOptions(nullptr, &channel.copy), 1);
  ASSERT_TRUE(driver.found());
  EXPECT_TRUE(Changed(before, channel.Record()).empty());
}

TEST_F(FormatSheet, OkChangesOnlyTheFieldsOfThePagesShown) {
  const auto before = channel.Record();
  DialogDriver driver(kSheetTitle, [](HWND sheet) {
    HWND page = ShowPage(sheet, kEpsPage);
    SetChecked(page, 1032, true);
    SetDlgItemTextA(page, 1027, "120");
    SetDlgItemTextA(page, 1017, "30");
    SetChecked(page, 1009, false);
    page = ShowPage(sheet, kInputPage);
    ChooseListItem(page, 1175, 5);
    SetChecked(page, 1177, true);
    PressOk(sheet);
  });
  EXPECT_EQ(EditFileFormatOptions(nullptr, &channel.copy), 1);
  ASSERT_TRUE(driver.found());
  // The controls map to fields as follows: check 1032 to 8272, box 1027 to 8280, box 1017 to 8316,
  // check 1009 to 8276, list 1175 to 3500 and check 1177 to 3900.
  EXPECT_EQ(channel.Int(8272), 1);
  EXPECT_EQ(channel.Int(8280), 120);
  EXPECT_EQ(channel.Int(8316), 30);
  EXPECT_EQ(channel.Int(8276), 0);
  EXPECT_EQ(channel.Int(3500), 5);
  EXPECT_EQ(channel.Int(3900), 1);
  std::vector<size_t> outsideInput;
  for (size_t at : Changed(before, channel.Record())) {
    // Leaves out the two four-byte input fields at 3500 and 3900. What remains must lie from 8272
    // up to 8343, just before the proof profile's name at 8344.
    if (at < 3500 || at >= 3504) {
      if (at < 3900 || at >= 3904) outsideInput.push_back(at);
    }
  }
  EXPECT_TRUE(AllWithin(outsideInput, 8272, 8344)) << "only EPS fields besides the input formats";
}

TEST_F(FormatSheet, NumbersOutsideTheirRangesKeepThePageAndAreNotWritten) {
  // The recorder answers the boxes in code, so no real message box holds up the sheet while the
  // worker goes on. It is in place before the sheet opens.
  SetupBoxRecorder boxes;
  bool stayedOpen = false;
  std::string focusedAfterBox;
  DialogDriver driver(kSheetTitle, [&](HWND sheet) {
    HWND page = ShowPage(sheet, kEpsPage);
    // The ruling is checked only while its box is enabled, so the screens are switched on first.
    // Check 1095 below does the same for box 1102.
    SetChecked(page, 1032, true);
    LRESULT limit = SendDlgItemMessageA(page, 1027, EM_GETLIMITTEXT, 0, 0);
    // Three digits are enough for 999 but also admit 0 and, in the angle box, 361, so the range
    // check is still needed.
    EXPECT_EQ(limit, 3);
    EXPECT_TRUE(GetWindowLongPtrA(GetDlgItem(page, 1027), GWL_STYLE) & ES_NUMBER);
    SetDlgItemTextA(page, 1027, "0");
    PressOk(sheet);
    stayedOpen = IsWindow(sheet) && IsWindowVisible(sheet);
    SetDlgItemTextA(page, 1027, "90");
    SetDlgItemTextA(page, 1010, "361");
    ShowPage(sheet, kJpegPage);  // leaving the page runs the check too
    // The refused page change left the EPS page current, so the page handle is still the right one
    // for the correction.
    SetDlgItemTextA(page, 1010, "360");
    SetChecked(page, 1095, true);
    SetDlgItemTextA(page, 1102, "0");
    PressOk(sheet);
    SetDlgItemTextA(page, 1102, "9999");
    PressOk(sheet);
  });
  EXPECT_EQ(EditFileFormatOptions(nullptr, &channel.copy), 1);
  ASSERT_TRUE(driver.found());
  EXPECT_TRUE(stayedOpen);
  // One entry for each refusal, as caption and text in the order raised: the ruling 0 on OK, the
  // angle 361 on changing page, the 0 in box 1102 on OK.
  EXPECT_EQ(boxes.boxes(), (std::vector<std::string>{"EPS Format|Please enter a number from 1 to 999.",
                                                     "EPS Format|Please enter a number from 0 to 360.",
                                                     "EPS Format|Please enter a number from 1 to 9999."}));
  EXPECT_EQ(channel.Int(8280), 90);
  EXPECT_EQ(channel.Int(8304), 360);
  EXPECT_EQ(channel.Int(8332), 9999);
}

TEST_F(FormatSheet, DisabledNumbersOfBadRecordsDoNotHoldThePage) {
  channel.SetInt(8272, 0);
  channel.SetInt(8280, 0);      // a ruling the writer cannot use, screens off
  channel.SetInt(8332, -5);     // proof off
  SetupBoxRecorder boxes;
  DialogDriver driver(kSheetTitle, [](HWND sheet) {
    // The page is shown so that its check does run on OK. It has to pass over both bad numbers, as
    // their boxes are disabled with the screens and the proof off.
    ShowPage(sheet, kEpsPage);
    PressOk(sheet);
  });
  EXPECT_EQ(EditFileFormatOptions(nullptr, &channel.copy), 1);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(channel.Int(8280), 0);  // kept, not rewritten
  EXPECT_EQ(channel.Int(8332), -5);
}

TEST_F(FormatSheet, ListsWithoutASelectionKeepTheirFields) {
  // None of these values selects an item in its list. Writing the empty selection back would store
  // CB_ERR, which is -1, so 7, 9 and 12 reveal such a write, while the -1 at 8340 could not.
  channel.SetInt(8328, 7);
  channel.SetInt(8340, -1);
  channel.SetInt(8536, 9);
  channel.SetInt(3500, 12);
  int shown[4] = {};
  DialogDriver driver(kSheetTitle, [&](HWND sheet) {
    HWND page = ShowPage(sheet, kEpsPage);
    shown[0] = Selection(page, 1101);
    shown[1] = Selection(page, 1103);
    page = ShowPage(sheet, kJpegPage);
    shown[2] = Selection(page, 1936);
    page = ShowPage(sheet, kInputPage);
    shown[3] = Selection(page, 1175);
    PressOk(sheet);
  });
  EXPECT_EQ(EditFileFormatOptions(nullptr, &channel.copy), 1);
  for (int s : shown) EXPECT_EQ(s, CB_ERR);
  EXPECT_EQ(channel.Int(8328), 7);
  EXPECT_EQ(channel.Int(8340), -1);
  EXPECT_EQ(channel.Int(8536), 9);
  EXPECT_EQ(channel.Int(3500), 12);
}

TEST_F(FormatSheet, JpegDefaultsAndLevelsWithin50To100) {
  channel.SetInt(8508, 80);
  // The first and last of the five list fields start at 1, so the zeros expected below prove that
  // the button resets them.
  channel.SetInt(8532, 1);
  channel.SetInt(8548, 1);
  std::string shownFirst;
  DialogDriver driver(kSheetTitle, [&](HWND sheet) {
    HWND page = ShowPage(sheet, kJpegPage);
    shownFirst = DialogItemText(page, 1925);
    // Restores the page's defaults. The two positions set next come after it, as it would
    // overwrite them.
    SendControlCommand(page, 1305, BN_CLICKED);
    // WM_USER + 103 is UDM_SETPOS. The first level is set to 120 and must end as 100, the fifth is
    // set to 10 and must end as 50, and the middle three keep the defaults 85, 75 and 70.
    SendDlgItemMessageA(page, 1930, WM_USER + 103, 0, MAKELPARAM(120, 0));  // above the range
    SendDlgItemMessageA(page, 1934, WM_USER + 103, 0, MAKELPARAM(10, 0));   // below it
    PressOk(sheet);
  });
  EXPECT_EQ(EditFileFormatOptions(nullptr, &channel.copy), 1);
  EXPECT_EQ(shownFirst, "80");
  const int32_t expected[] = {100, 85, 75, 70, 50};
  for (int i = 0; i < 5; ++i) {
    // Levels lie four bytes apart from 8508 and the list fields likewise from 8532, so i = 4 reads
    // 8524 and 8548.
    EXPECT_EQ(channel.Int(8508 + 4 * i), expected[i]) << i;
    EXPECT_EQ(channel.Int(8532 + 4 * i), 0) << i;
  }
}

TEST_F(FormatSheet, TiffFlagsAreRebuiltFromTheThreeChecks) {
  // Seven bits are set, more than the three checks can stand for. Ending at 4, the bit of check
  // 1308, shows that the value is built anew and not merged into the old one.
  channel.SetInt(8948, 0x7F);
  bool selectEnabled = true;
  DialogDriver driver(kSheetTitle, [&](HWND sheet) {
    HWND page = ShowPage(sheet, kTiffPage);
    SetChecked(page, 1302, false);
    // Read straight after check 1302 is cleared, because the button for choosing a profile is
    // enabled only along with it.
    selectEnabled = IsWindowEnabled(GetDlgItem(page, 1303)) != 0;
    SetChecked(page, 1306, false);
    SetChecked(page, 1307, false);
    SetChecked(page, 1308, true);
    SetChecked(page, 1301, true);
    PressOk(sheet);
  });
  EXPECT_EQ(EditFileFormatOptions(nullptr, &channel.copy), 1);
  EXPECT_FALSE(selectEnabled);
  EXPECT_EQ(channel.Int(8948), 4);
  EXPECT_EQ(channel.Int(8680), 1);
  EXPECT_EQ(channel.Int(8688), 0);
}

TEST_F(FormatSheet, SelectProfileOpensTheIccPickerAndItsCancelKeepsThePath) {
  std::strcpy(reinterpret_cast<char*>(channel.Bytes() + 8692), "C:\\Profiles\\scanner.icc");
  channel.SetInt(8688, 1);
  bool pickerShown = false;
  std::string shownAfter;
  DialogDriver driver(kSheetTitle, [&](HWND sheet) {
    HWND page = ShowPage(sheet, kTiffPage);
    // Posted, not sent: the command runs the modal picker, so a sent message would not return
    // until the picker closed and the worker could never answer it.
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(1303, BN_CLICKED), 0);
    HWND picker = WaitForWindow("#32770", "Select ICC Profile", 30000);
    pickerShown = picker != nullptr;
    if (picker) {
      ShootWindow(picker, "setup_format_tiff_icc_picker");
      PostMessageA(picker, WM_COMMAND, IDCANCEL, 0);
      // Waits up to 50 times 100 ms, five seconds, for the picker to go before the page is read
      // again.
      for (int i = 0; i < 50 && IsWindow(picker); ++i) Sleep(100);
    }
    SendMessageA(page, WM_NULL, 0, 0);
    shownAfter = DialogItemText(page, 1304);
    PressOk(sheet);
  });
  EXPECT_EQ(EditFileFormatOptions(nullptr, &channel.copy), 1);
  EXPECT_TRUE(pickerShown);
  EXPECT_EQ(shownAfter, "C:\\Profiles\\scanner.icc");
  EXPECT_EQ(channel.Text(8692), "C:\\Profiles\\scanner.icc");
}

// The old-style open dialog of the template button: a typed path, then OK.
void AnswerTemplateDialog(const std::string& path) {
  // The sheet and this dialog share the class #32770, so the title tells them apart.
  HWND dialog = WaitForWindow("#32770", "Select Template", 30000);
  if (!dialog) return;
  SendMessageA(dialog, WM_NULL, 0, 0);
  // 0x480 is edt1, the file name box of the old-style common dialog.
  SetDlgItemTextA(dialog, 0x480, path.c_str());
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  for (int i = 0; i < 50 && IsWindow(dialog); ++i) Sleep(100);
}

TEST_F(FormatSheet, ATemplatePathLongerThanItsFieldIsRefused) {
  TempFolder folder;
  std::string deep = folder.path();
  while (deep.size() < 200) {
    // Every round adds 21 characters and creates that level at once, as CreateDirectoryA makes
    // only the last part of a path. A length of 199 thus ends at 220.
    deep += "\\" + std::string(20, 'd');
    CreateDirectoryA(deep.c_str(), nullptr);
  }
  // The right side still sees the old length: from 220 it adds a backslash and 9 letters, which
  // gives 230. That stays below the 248 characters CreateDirectoryA allows.
  deep += "\\" + std::string(229 - deep.size(), 'e');
  CreateDirectoryA(deep.c_str(), nullptr);
  // 230, a backslash and 27 letters make 258. Such a file can still be created within MAX_PATH,
  // yet it exceeds the 255 characters that fit with their terminator in the 256 bytes from 9704 to
  // 9960.
  const std::string longPath = deep + "\\" + std::string(257 - deep.size(), 't');
  ASSERT_EQ(deep.size(), 230u);
  ASSERT_EQ(longPath.size(), 258u);
  ASSERT_TRUE(WriteTestFile(longPath, "template"));
  const std::string shortPath = folder / "news.txt";
  ASSERT_TRUE(WriteTestFile(shortPath, "template"));
  SetupBoxRecorder boxes;
  std::string shownAfterLong;
  std::string shownAfterShort;
  bool buttonEnabledAtStart = true;
  DialogDriver driver(kSheetTitle, [&](HWND sheet) {
    HWND page = ShowPage(sheet, kQdlPage);
    buttonEnabledAtStart = IsWindowEnabled(GetDlgItem(page, 1230)) != 0;
    // The template button starts disabled and needs this check before it can be used.
    SetChecked(page, 1052, true);
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(1230, BN_CLICKED), 0);
    AnswerTemplateDialog(longPath);
    SendMessageA(page, WM_NULL, 0, 0);
    shownAfterLong = DialogItemText(page, 1231);
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(1230, BN_CLICKED), 0);
    AnswerTemplateDialog(shortPath);
    SendMessageA(page, WM_NULL, 0, 0);
    shownAfterShort = DialogItemText(page, 1231);
    ShootWindow(sheet, "setup_format_qdl_template");
    PressOk(sheet);
  });
  char directory[MAX_PATH];
  // The open dialog may change the process's current directory, so it is saved before the sheet
  // runs and put back afterwards.
  GetCurrentDirectoryA(sizeof directory, directory);
  EXPECT_EQ(EditFileFormatOptions(nullptr, &channel.copy), 1);
  SetCurrentDirectoryA(directory);
  ASSERT_TRUE(driver.found());
  EXPECT_FALSE(buttonEnabledAtStart);
  EXPECT_EQ(shownAfterLong, "");
  EXPECT_EQ(shownAfterShort, shortPath);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0], "Streamvane (QDL)|A full path of at most 255 characters is needed:\n" + longPath);
  EXPECT_EQ(channel.Text(9704), shortPath);
  // Only the bit of check 1052 is set.
  EXPECT_EQ(channel.Int(9960), 2);
}

TEST_F(FormatSheet, ProofProfileListFollowsTheProofCheckAndItsItemRules) {
  // A stored name with the proof off gives the separator something to keep and "No profile"
  // something to clear.
  std::strcpy(reinterpret_cast<char*>(channel.Bytes() + 8344), "Newsprint");
  channel.SetInt(8324, 0);
  int countAtStart = -1;
  int countAfterCheck = -1;
  int reference = -1;
  bool listEnabledAtStart = true;
  std::string afterSeparator;
  std::string afterNoProfile;
  DialogDriver driver(kSheetTitle, [&](HWND sheet) {
    HWND page = ShowPage(sheet, kEpsPage);
    HWND list = GetDlgItem(page, 1097);
    countAtStart = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
    listEnabledAtStart = IsWindowEnabled(list) != 0;
    SetChecked(page, 1095, true);
    countAfterCheck = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
    // The profile list helpers on a list of the same kind give the reference count.
    HWND probe = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, page, nullptr,
                                 nullptr, nullptr);
    FillProfileCombo(probe);
    reference = static_cast<int>(SendMessageA(probe, CB_GETCOUNT, 0, 0));
    DestroyWindow(probe);
    // The fixed items, when no profile helper filled them.
    if (SendMessageA(list, CB_GETCOUNT, 0, 0) < 5) {
      // The choices below go by position, 2 for a separator and 3 for "No profile", so the list
      // needs at least these items in this order.
      const char* fixed[] = {"Create a new profile", "Edit Current profile", "-----", "No profile", "-----"};
      for (const char* text : fixed) SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    ChooseListItem(page, 1097, 2);  // a separator
    // Read while the sheet is still open: choosing the separator must leave the stored name alone.
    // Choosing "No profile" next must empty it.
    afterSeparator = EditedChannel()->record.proofProfile;
    ChooseListItem(page, 1097, 3);  // "No profile"
    afterNoProfile = EditedChannel()->record.proofProfile;
    ShootWindow(sheet, "setup_format_eps_proof");
    PressOk(sheet);
  });
  EXPECT_EQ(EditFileFormatOptions(nullptr, &channel.copy), 1);
  EXPECT_EQ(countAtStart, 0);
  EXPECT_FALSE(listEnabledAtStart);
  EXPECT_EQ(countAfterCheck, reference);
  EXPECT_EQ(afterSeparator, "Newsprint");
  EXPECT_EQ(afterNoProfile, "");
  EXPECT_EQ(channel.Text(8344), "");
  EXPECT_EQ(channel.Int(8324), 1);
}

TEST_F(FormatSheet, TabOrderFollowsTheControlTables) {
  std::vector<int> eps, tiff, qdl;
  DialogDriver driver(kSheetTitle, [&](HWND sheet) {
    HWND page = ShowPage(sheet, kEpsPage);
    Sleep(300);  // the title check boxes are shown by a timer
    SendMessageA(page, WM_NULL, 0, 0);
    // GetNextDlgTabItem passes over disabled controls, so the checks that enable the dependent
    // ones are set before each page's order is read.
    SetChecked(page, 1032, true);
    SetChecked(page, 1095, true);
    eps = TabOrder(page);
    page = ShowPage(sheet, kTiffPage);
    SetChecked(page, 1302, true);
    tiff = TabOrder(page);
    page = ShowPage(sheet, kQdlPage);
    SetChecked(page, 1052, true);
    qdl = TabOrder(page);
    PressCancel(sheet);
  });
  EditFileFormatOptions(nullptr, &channel.copy);
  ASSERT_TRUE(driver.found());
  EXPECT_EQ(eps, (std::vector<int>{1032, 1027, 1028, 1007, 1010, 1008, 1012, 1011, 1013, 1016, 1017, 1031, 1009, 1095,
                                   1101, 1102, 1136, 1097, 1103}));
  EXPECT_EQ(tiff, (std::vector<int>{1301, 1305, 1302, 1303, 1306, 1307, 1308}));
  EXPECT_EQ(qdl, (std::vector<int>{1353, 1052, 1230, 1228, 1229}));
}

TEST_F(FormatSheet, TheNewShellUsesDialog175WithAnOwnerDrawnProfileList) {
  // Set before the sheet opens, because the generation decides which dialog the EPS page is built
  // from. TearDown puts it back to 1.
  Shell().shellGeneration = 2;
  LONG_PTR style = 0;
  DialogDriver driver(kSheetTitle, [&](HWND sheet) {
    HWND page = ShowPage(sheet, kEpsPage);
    // The style is read while the page exists and kept for the check after the sheet has closed.
    style = GetWindowLongPtrA(GetDlgItem(page, 1097), GWL_STYLE);
    ShootWindow(sheet, "setup_format_eps_175");
    PressCancel(sheet);
  });
  EXPECT_EQ(EditFileFormatOptions(nullptr, &channel.copy), 0);
  ASSERT_TRUE(driver.found());
  EXPECT_TRUE(style & CBS_OWNERDRAWFIXED);
}

}  // namespace
