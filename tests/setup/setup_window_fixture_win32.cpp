/*
 * Runs the setup window against scripted answers instead of real dialogs. SetUp resets the shared
 * script, loads a default configuration block, publishes it through Shell() and installs the
 * scripted dialogs and the box observer; TearDown undoes this in an order that keeps the block
 * alive while windows exist. A test queues its answers in Script(), adds channels, opens the
 * window and sends it commands, then reads back what was asked and the bytes that were saved.
 */
#include "tests/setup/setup_window_fixture_win32.h"

#include <cstdio>

namespace {

// A queue that has run out gives the same "" as a scripted cancel, so a dialog the test did not
// plan for is cancelled instead of waiting for a user.
std::string Take(std::deque<std::string>* answers) {
  if (answers->empty()) return "";
  std::string next = answers->front();
  answers->pop_front();
  return next;
}

int ScriptedFolder(HWND, const char* caption, const char*, char* out, size_t bytes, int32_t*, int32_t*, int32_t*,
                   int32_t*) {
  Script().folderCaptions.push_back(caption);
  const std::string folder = Take(&Script().folders);
  // Written on cancel too, so the caller's buffer then holds an empty string. The four integer
  // outputs are left untouched.
  std::snprintf(out, bytes, "%s", folder.c_str());
  return folder.empty() ? 0 : 1;
}

int ScriptedPrompt(HWND, const char* caption, const char* label, char* text) {
  Script().asked.push_back(std::string(caption) + "|" + label);
  const std::string answer = Take(&Script().prompts);
  if (answer.empty()) return 0;
  // Cuts the answer to 31 characters and a NUL. On cancel the caller's text stays as it was.
  std::snprintf(text, 32, "%s", answer.c_str());
  return 1;
}

int NextQuestion(const char* text, const char* caption) {
  Script().asked.push_back(std::string(caption) + "|" + text);
  if (Script().questions.empty()) return IDCANCEL;
  const int answer = Script().questions.front();
  Script().questions.pop_front();
  return answer;
}

// IDNO, IDCANCEL and an empty queue all come back as 0 here; only IDYES gives 1.
int ScriptedYesNo(HWND, const char* text, const char* caption) { return NextQuestion(text, caption) == IDYES ? 1 : 0; }
int ScriptedYesNoCancel(HWND, const char* text, const char* caption) { return NextQuestion(text, caption); }

int RecordBox(const char* text, const char* caption, UINT) {
  Script().asked.push_back(std::string("box:") + caption + "|" + text);
  return IDOK;
}

const PanelDialogs kScripted = {ScriptedFolder, ScriptedPrompt, ScriptedYesNo, ScriptedYesNoCancel};

}  // namespace

DialogScript& Script() {
  static DialogScript script;
  return script;
}

void SetupWindowTest::SetUp() {
  // The script is one static object that outlives the test, so leftover answers would otherwise
  // reach the next one.
  Script() = DialogScript();
  ASSERT_TRUE(FormProgramPaths(folder_.path().c_str(), &Shell().paths));
  CreateDirectoryA((folder_ / "Profiles").c_str(), nullptr);
  LoadConfiguration(&block_, "", nullptr, nullptr);
  ASSERT_NE(block_, nullptr);
  Shell().configuration = block_;
  Shell().shellGeneration = 1;
  SetupState() = SetupWindowState();
  InstallUpperLayers();
  ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr)));
  SetPanelDialogsForTests(&kScripted);
  SetSetupBoxObserver(RecordBox);
}

void SetupWindowTest::TearDown() {
  // The windows go first and the message queue is drained while the block and the scripted dialogs
  // are still in place. IsWindow covers a test that has already closed its window.
  if (setup_ && IsWindow(setup_)) DestroyWindow(setup_);
  if (host_ && IsWindow(host_)) DestroyWindow(host_);
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  SetPanelDialogsForTests(nullptr);
  SetSetupBoxObserver(nullptr);
  // Cleared before the block is freed, so that the shell never points at released memory.
  Shell().configuration = nullptr;
  Shell().shellGeneration = 1;  // what the other tests expect under Wine
  FreeConfiguration(block_);
}

void SetupWindowTest::AddTestChannel(const char* name, const std::string& input, const std::string& output, int format,
                                     int encoding, int preview) {
  ChannelCopy copy;
  ClearChannelCopy(&copy);
  InitChannelRecord(&copy.record);
  ChannelBytes bytes;
  std::memcpy(bytes.record(), &copy.record, sizeof copy.record);
  // The three fields lie end to end: 0 to 32, 33 to 382 and 383 to 732. Text that fills its field
  // gets no NUL.
  bytes.Field(0, 33, name);
  bytes.Field(33, 350, input.c_str());
  bytes.Field(383, 350, output.c_str());
  bytes.Int(3488, format);
  bytes.Int(3492, encoding);
  bytes.Int(3496, preview);
  // B/W, RGB/Lab and CMYK inputs converted to B/W, RGB and CMYK: offered by every
  // full-format list without a profile.
  bytes.Int(3456, 0);
  bytes.Int(3460, 1);
  bytes.Int(3464, 3);
  std::memcpy(&copy.record, bytes.record(), sizeof copy.record);
  ASSERT_GT(AddChannel(block_, &copy), 0);
}

HWND SetupWindowTest::OpenSetupWindow(int tab) {
  SetupState().currentTab = tab;
  WNDCLASSA host = {};
  host.lpfnWndProc = DefWindowProcA;
  host.hInstance = GetModuleHandleA(nullptr);
  host.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  host.lpszClassName = "SetupTestHost";
  // Fails in later tests of the same process because the class exists by then; the result is
  // ignored and the existing class serves.
  RegisterClassA(&host);
  host_ = CreateWindowExA(0, "SetupTestHost", "Configuration", WS_POPUP | WS_VISIBLE, 0, 0, 640, 420, nullptr, nullptr,
                          host.hInstance, nullptr);
  setup_ = CreateWindowExA(0, "MySetupClass", "Setup", WS_CHILD | WS_VISIBLE, 6, 6, 626, 404, host_, nullptr,
                           host.hInstance, nullptr);
  SetForegroundWindow(host_);
  LetWindowsSettle(200);
  return setup_;
}

void SetupWindowTest::Command(int id, int code) {
  SendMessageA(Panel(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Control(id)));
}

void SetupWindowTest::ChooseInCombo(int id, int item) {
  // CB_SETCURSEL sends no CBN_SELCHANGE by itself, so the panel is told separately.
  SendMessageA(Control(id), CB_SETCURSEL, item, 0);
  Command(id, CBN_SELCHANGE);
}

std::string SetupWindowTest::Saved() const {
  const char* path = GetConfigurationPath();
  return services_.files.Has(path) ? services_.files.Get(path) : "";
}

int32_t SetupWindowTest::SavedIntFromEnd(size_t recordBytes, size_t at) const {
  const std::string file = Saved();
  // Also covers the time before the first save. Otherwise `at` counts from the start of the last
  // record: in a file of 1000 bytes with a record of 800, at 384 reads from byte 584.
  if (file.size() < recordBytes) return INT32_MIN;
  int32_t value;
  std::memcpy(&value, file.data() + file.size() - recordBytes + at, 4);
  return value;
}

std::string SetupWindowTest::ComboText(int id, int item) const {
  char text[256] = "";
  // At most 254 characters and their NUL go into the 256 bytes; a longer item gives "" instead of
  // overrunning the buffer.
  if (SendMessageA(Control(id), CB_GETLBTEXTLEN, item, 0) < 255) {
    SendMessageA(Control(id), CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text));
  }
  return text;
}

void SetupWindowTest::Shot(const std::string& name) {
  LetWindowsSettle(300);
  SaveArtifactShot(host_, name);
}
