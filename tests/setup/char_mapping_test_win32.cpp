// The character mapping dialog on a channel copy: entries, presets, Cancel.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "setup/setup_dialogs_win32.h"
#include "tests/setup/dialog_driver_win32.h"

namespace {

// Runs the character mapping dialog in its two forms, translation of one byte to another and
// substitution of a byte by a short string, on a channel record built in memory. Each test creates
// a DialogDriver first, because the edit call is modal and returns only once the driver's callback
// has pressed OK or Cancel. The callback copies what it sees into locals, and the checks on them
// follow after the call. The dialog edits the channel copy while it is open, so Cancel has to undo
// changes already made.
constexpr int kPresetList = 1006;
constexpr int kCodeEdit = 1019;
constexpr int kValueEdit = 1020;
constexpr int kValueLabel = 1055;
constexpr int kLineList = 1018;
constexpr int kAdd = 1;
constexpr int kCancel = 2;
constexpr int kDelete = 3;
constexpr int kOk = 4;

// The channel copy with identity tables and preset index `preset` at 3520.
struct MappedChannel {
  // Zeroing first leaves all substitution slots empty. The identity table fills bytes 2176 to
  // 2431, and the 256 slots of 4 bytes follow directly from 2432 to 3455, so neither overlaps the
  // preset index at 3520.
  explicit MappedChannel(int32_t preset) {
    std::memset(&copy, 0, sizeof copy);
    auto* bytes = reinterpret_cast<uint8_t*>(&copy.record);
    for (int i = 0; i < 256; ++i) bytes[2176 + i] = static_cast<uint8_t>(i);
    std::memcpy(bytes + 3520, &preset, 4);
  }
  uint8_t At(size_t at) const { return reinterpret_cast<const uint8_t*>(&copy.record)[at]; }
  int32_t Preset() const {
    int32_t value;
    // Copied with memcpy, as in the constructor, so the access does not depend on the alignment or
    // type of the bytes.
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&copy.record) + 3520, 4);
    return value;
  }
  // A slot holds up to three characters and a zero. For 'A', code 65, it starts at 2432 + 260 =
  // 2692. The strnlen bound keeps a slot without a zero from running into the next one.
  std::string Slot(int code) const {
    const char* slot = reinterpret_cast<const char*>(&copy.record) + 2432 + 4 * code;
    return std::string(slot, strnlen(slot, 4));
  }
  // Takes the whole record, so the Cancel tests also notice a change outside the two tables.
  std::vector<uint8_t> Bytes() const {
    auto* bytes = reinterpret_cast<const uint8_t*>(&copy.record);
    return std::vector<uint8_t>(bytes, bytes + sizeof copy.record);
  }
  ChannelCopy copy;
};

std::vector<std::string> Lines(HWND dialog) {
  std::vector<std::string> lines;
  HWND list = GetDlgItem(dialog, kLineList);
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXT is given no buffer size and writes the full entry, so this buffer must stay
    // larger than the longest line the dialog can show.
    char line[128] = "";
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
    lines.push_back(line);
  }
  return lines;
}

// Goes through the edit fields and the Add command as a user would, so the dialog's own range
// checks decide whether the entry is taken.
void Enter(HWND dialog, const char* code, const char* value) {
  SetDlgItemTextA(dialog, kCodeEdit, code);
  SetDlgItemTextA(dialog, kValueEdit, value);
  SendControlCommand(dialog, kAdd, BN_CLICKED);
}

TEST(CharTranslation, EntriesMapCharactersAndNumbersWithinTheirRanges) {
  MappedChannel channel(1);
  std::vector<std::string> lines;
  std::string label;
  // Starting values that the checks reject, so a callback that never ran cannot pass by accident.
  int shownPreset = -1;
  bool addEnabledAtStart = true;
  DialogDriver driver("Character Map", [&](HWND dialog) {
    label = DialogItemText(dialog, kValueLabel);
    shownPreset = static_cast<int>(SendDlgItemMessageA(dialog, kPresetList, CB_GETCURSEL, 0, 0));
    addEnabledAtStart = IsWindowEnabled(GetDlgItem(dialog, kAdd)) != 0;
    Enter(dialog, "A", "B");
    // A single digit is read as a number: this maps code 7, not the character '7', which is code
    // 55.
    Enter(dialog, "7", "9");
    Enter(dialog, "66", "255");  // 255 is no new value
    // Codes 0 and 256 lie just outside the accepted range, so neither may add a line or change the
    // table.
    Enter(dialog, "0", "5");
    Enter(dialog, "256", "5");
    lines = Lines(dialog);
    ShootWindow(dialog, "setup_char_translation");
    SendControlCommand(dialog, kOk, BN_CLICKED);
  });
  EXPECT_EQ(EditCharTranslation(nullptr, "Character Map", &channel.copy), 1);
  ASSERT_TRUE(driver.found());
  EXPECT_EQ(label, "New Value");
  EXPECT_EQ(shownPreset, 1);
  EXPECT_FALSE(addEnabledAtStart);
  EXPECT_EQ(channel.At(2176 + 65), 66);
  EXPECT_EQ(channel.At(2176 + 7), 9);
  EXPECT_EQ(channel.At(2176 + 66), 66);
  EXPECT_EQ(channel.At(2176 + 0), 0);
  ASSERT_EQ(lines.size(), 2u);
  // Code 65 is listed before code 7, so the lines do not stand in numeric order.
  EXPECT_EQ(lines[0], "ASCII 65 (A)  ->  ASCII 66 (B)");
}

TEST(CharTranslation, CancelAfterAPresetRestoresTheTableAndThePresetIndex) {
  MappedChannel channel(1);
  // One entry differs from the identity, so Cancel has to bring back the table as it was opened;
  // resetting to the identity would fail.
  channel.copy.record.textCodeTable[200] = 201;
  const auto before = channel.Bytes();
  size_t linesAfterPreset = 0;
  DialogDriver driver("Character Map", [&](HWND dialog) {
    ChooseListItem(dialog, kPresetList, 3);  // "Mac to Windows"
    linesAfterPreset = Lines(dialog).size();
    SendControlCommand(dialog, kCancel, BN_CLICKED);
  });
  EXPECT_EQ(EditCharTranslation(nullptr, "Character Map", &channel.copy), 0);
  ASSERT_TRUE(driver.found());
  // Shows that the preset really changed the table; otherwise the comparison after Cancel would
  // prove nothing.
  EXPECT_GT(linesAfterPreset, 10u);
  EXPECT_EQ(channel.Bytes(), before);
  EXPECT_EQ(channel.Preset(), 1);
}

TEST(CharTranslation, APresetStoresItsIndexAndClearAllTheIdentityAndCustom) {
  MappedChannel channel(42);  // no preset: shows "Custom", kept until one is chosen
  int shownAtStart = -1;
  int shownAfterClear = -1;
  size_t linesAfterClear = 99;
  int32_t presetAfterWinToMac = -1;
  uint8_t eAcute = 0;
  DialogDriver driver("Character Map", [&](HWND dialog) {
    shownAtStart = static_cast<int>(SendDlgItemMessageA(dialog, kPresetList, CB_GETCURSEL, 0, 0));
    ChooseListItem(dialog, kPresetList, 1);  // "Windows to Mac"
    // Read while the dialog is still open: a preset is written to the channel copy at once, not
    // when OK is pressed.
    presetAfterWinToMac = channel.Preset();
    eAcute = channel.At(2176 + 0xE9);
    ChooseListItem(dialog, kPresetList, 9);  // "Clear all"
    shownAfterClear = static_cast<int>(SendDlgItemMessageA(dialog, kPresetList, CB_GETCURSEL, 0, 0));
    linesAfterClear = Lines(dialog).size();
    SendControlCommand(dialog, kOk, BN_CLICKED);
  });
  EXPECT_EQ(EditCharTranslation(nullptr, "Character Map", &channel.copy), 1);
  ASSERT_TRUE(driver.found());
  EXPECT_EQ(shownAtStart, 0);
  EXPECT_EQ(presetAfterWinToMac, 1);
  // The letter e with an acute accent is 0xE9 in Windows-1252 and 0x8E in Mac Roman.
  EXPECT_EQ(eAcute, 0x8E);
  EXPECT_EQ(shownAfterClear, 0);
  EXPECT_EQ(linesAfterClear, 0u);
  // "Clear all" is entry 9 but acts as a command: the list returns to entry 0, and 0 is stored,
  // not 9.
  EXPECT_EQ(channel.Preset(), 0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(channel.At(2176 + i), i);
}

TEST(CharTranslation, AStoredIndexOutsideThePresetsIsKeptWithoutAPreset) {
  MappedChannel channel(42);
  DialogDriver driver("Character Map", [](HWND dialog) {
    // Adding a single entry must not turn the stored 42 into the 0 that the list shows for it.
    Enter(dialog, "A", "B");
    SendControlCommand(dialog, kOk, BN_CLICKED);
  });
  EXPECT_EQ(EditCharTranslation(nullptr, "Character Map", &channel.copy), 1);
  EXPECT_EQ(channel.Preset(), 42);
}

TEST(CharSubstitution, ReplacementStringsAreAddedDeletedAndClearedWithinThreeCharacters) {
  MappedChannel channel(1);
  // The three bytes include the terminating zero. Code 0xE4 is 228, so its slot starts at 2432 +
  // 912 = 3344.
  std::memcpy(reinterpret_cast<uint8_t*>(&channel.copy.record) + 2432 + 4 * 0xE4, "ae", 3);
  std::string label;
  std::vector<std::string> linesAtStart;
  std::vector<std::string> linesAfterAdd;
  LRESULT valueLimit = 0;
  std::string slotAfterAdd;
  size_t linesAfterClear = 99;
  int presetCount = 0;
  DialogDriver driver("Filename Characters", [&](HWND dialog) {
    label = DialogItemText(dialog, kValueLabel);
    presetCount = static_cast<int>(SendDlgItemMessageA(dialog, kPresetList, CB_GETCOUNT, 0, 0));
    valueLimit = SendDlgItemMessageA(dialog, kValueEdit, EM_GETLIMITTEXT, 0, 0);
    linesAtStart = Lines(dialog);
    Enter(dialog, "A", "xyz");
    linesAfterAdd = Lines(dialog);
    slotAfterAdd = channel.Slot('A');
    ShootWindow(dialog, "setup_char_substitution");
    SendDlgItemMessageA(dialog, kLineList, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE itself, so the dialog is told of the selection here,
    // before Delete is pressed.
    SendControlCommand(dialog, kLineList, LBN_SELCHANGE);
    SendControlCommand(dialog, kDelete, BN_CLICKED);
    ChooseListItem(dialog, kPresetList, 1);  // "Clear all"
    linesAfterClear = Lines(dialog).size();
    SendControlCommand(dialog, kOk, BN_CLICKED);
  });
  EXPECT_EQ(EditCharSubstitution(nullptr, "Filename Characters", &channel.copy), 1);
  ASSERT_TRUE(driver.found());
  EXPECT_EQ(label, "New String");
  EXPECT_EQ(presetCount, 2);
  // Three characters leave room for the terminating zero in a slot of four bytes.
  EXPECT_EQ(valueLimit, 3);
  ASSERT_EQ(linesAtStart.size(), 1u);
  // The match is exact, spacing included: this line has three spaces before the arrow, the one for
  // code 65 has two.
  EXPECT_EQ(linesAtStart[0], "ASCII 228 (\xE4)   ->  \"ae\"");
  ASSERT_EQ(linesAfterAdd.size(), 2u);
  EXPECT_EQ(linesAfterAdd[1], "ASCII 65 (A)  ->  \"xyz\"");
  EXPECT_EQ(slotAfterAdd, "xyz");
  EXPECT_EQ(linesAfterClear, 0u);
  for (int code = 0; code < 256; ++code) EXPECT_EQ(channel.Slot(code), "") << code;
  EXPECT_EQ(channel.Preset(), 1);  // the substitution presets leave 3520 alone
}

TEST(CharTranslation, TabOrderFollowsTheControlList) {
  MappedChannel channel(1);
  std::vector<int> order;
  DialogDriver driver("Character Map", [&](HWND dialog) {
    SetDlgItemTextA(dialog, kCodeEdit, "A");  // enables "Add"
    // Delete is enabled by force because no line is selected, and a disabled button would be
    // missing from the tab order.
    EnableWindow(GetDlgItem(dialog, kDelete), TRUE);
    order = TabOrder(dialog);
    SendControlCommand(dialog, kCancel, BN_CLICKED);
  });
  EditCharTranslation(nullptr, "Character Map", &channel.copy);
  EXPECT_EQ(order, (std::vector<int>{kPresetList, kCodeEdit, kValueEdit, kLineList, kAdd, kDelete, kOk, kCancel}));
}

TEST(CharSubstitution, CancelRestoresTheSlots) {
  MappedChannel channel(1);
  std::memcpy(reinterpret_cast<uint8_t*>(&channel.copy.record) + 2432 + 4 * 'B', "bee", 4);
  const auto before = channel.Bytes();
  DialogDriver driver("Filename Characters", [](HWND dialog) {
    ChooseListItem(dialog, kPresetList, 1);
    // Cancel now has two kinds of change to undo: the cleared slot of 'B' and the newly filled
    // slot of 'C'.
    Enter(dialog, "C", "cc");
    SendControlCommand(dialog, kCancel, BN_CLICKED);
  });
  EXPECT_EQ(EditCharSubstitution(nullptr, "Filename Characters", &channel.copy), 0);
  EXPECT_EQ(channel.Bytes(), before);
}

}  // namespace
