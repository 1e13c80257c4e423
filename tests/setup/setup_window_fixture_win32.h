// The fixture of the setup window tests: a program folder on disk (for profiles and
// channel folders), the configuration in the fake services' memory store (so that
// every save can be read back byte for byte), the setup window hosted in a test
// window, and answers for the dialogs and boxes the panels open.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "server/program_shell_win32.h"
#include "server/upper_layer_hooks_win32.h"
#include "server/window_classes_win32.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_panel_common_win32.h"
#include "setup/setup_state_win32.h"
#include "tests/support/channel_bytes.h"
#include "tests/support/fake_configuration_services.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

// What the dialogs and boxes answer, and what they were asked, in order.
struct DialogScript {
  std::deque<std::string> folders;   // each folder chooser answers the next ("" = cancelled)
  std::deque<std::string> prompts;   // each prompt answers the next ("" = cancelled)
  std::deque<int> questions;         // AskYesNo / AskYesNoCancel answers (IDYES, IDNO, IDCANCEL)
  std::vector<std::string> asked;    // "caption|text" of every question, prompt and box
  std::vector<std::string> folderCaptions;
};
DialogScript& Script();

// A window's text (at most 511 characters).
inline std::string Text(HWND window) {
  char text[512] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

class SetupWindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A channel from documented offsets: name, folders, format, encoding, preview.
  void AddTestChannel(const char* name, const std::string& input, const std::string& output, int format = 4,
                      int encoding = 0, int preview = 0);
  // Opens the Configuration page on `tab` and lets it create its panel.
  HWND OpenSetupWindow(int tab = 0);
  HWND Panel() const { return GetDlgItem(setup_, kPanelControlId); }
  HWND Control(int id) const { return GetDlgItem(Panel(), id); }
  // A command as the control sends it.
  void Command(int id, int code);
  void ChooseInCombo(int id, int item);
  // The saved file ("" before the first save) and its last record of `bytes` bytes.
  std::string Saved() const;
  int32_t SavedIntFromEnd(size_t recordBytes, size_t at) const;
  std::string ComboText(int id, int item) const;
  void Shot(const std::string& name);

  FakeConfigurationServices services_;
  TempFolder folder_;
  ConfigurationBlock* block_ = nullptr;
  HWND host_ = nullptr;
  HWND setup_ = nullptr;
};
