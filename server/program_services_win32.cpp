/*
 * Connects the configuration store to Windows. InstallProgramServices fills a table with pointers
 * to four static adapters, for boxes, INI values, texts and the clock, plus the file store and a
 * function that closes change handles. The store then calls back through that table. The box owner
 * and the refusal flag can be changed later without installing again, as the notices read them at
 * each use.
 */
#include "server/program_services_win32.h"

#include <atomic>
#include <cstdio>

#include "base/configuration_file_store.h"
#include "base/date_texts.h"
#include "base/ini_access.h"
#include "base/ini_text.h"
#include "base/message_box.h"
#include "server/language_key_lookup.h"
#include "server/shell_clock.h"

namespace {

// The button id a box answers when it closed itself; no button of a box has it.
constexpr uint32_t kTimedOutButton = 0x7F00;

// Pairs a notice kind with its buttons and icon, looked up by NoticeStyle.
struct NoticeKindStyle {
  int kind;
  UINT style;
};
const NoticeKindStyle kNoticeStyles[] = {
    {kNoticeError, MB_OK | MB_ICONERROR},
    {kNoticeInformation, MB_OK | MB_ICONINFORMATION},
    {kNoticeQuestion, MB_YESNO | MB_ICONINFORMATION},
};

HINSTANCE g_instance = nullptr;
std::atomic<HWND> g_owner{nullptr};
// Atomic like the owner above, so that setting it and showing a notice may happen on different
// threads.
std::atomic<bool> g_refusalEndsProgram{true};

class TimedBoxNotices : public ConfigurationNotices {
 public:
  int ShowTimedNotice(const char* text, const char* caption, int seconds, int kind) override {
    // Seconds become milliseconds, 3 giving 3000; zero and negative values both become 0, so a
    // negative one cannot turn into a huge unsigned time.
    const uint32_t elapse = seconds > 0 ? static_cast<uint32_t>(seconds) * 1000u : 0u;
    const int pressed =
        ShowTimedMessageBox(g_instance, g_owner.load(), text, caption, NoticeStyle(kind), kTimedOutButton, elapse);
    return NoticeAnswerOf(pressed);
  }
  // ExitProcess does not return, but with the flag cleared this method does, so the caller must be
  // ready to go on.
  void EndProgram() override {
    if (g_refusalEndsProgram.load()) ExitProcess(0);
  }
};

class ProgramIni : public ConfigurationIniReader {
 public:
  int ReadInteger(const char* section, const char* key, int fallback) override {
    return static_cast<int>(GetPrivateProfileIntA(section, key, fallback, GetProgramIniPath()));
  }
  int ReadText(const char* section, const char* key, char* out, int size) override {
    // Without room not even a terminator can be written, so the output stays untouched.
    if (size <= 0) return 0;
    return ReadIniText(section, key, "", out, size, GetProgramIniPath());
  }
  void ReadTextWithDefault(const char* section, const char* key, const char* fallback, char* out,
                           int size) override {
    if (size <= 0) return;
    // The value is read into a full-sized buffer first and then cut to the caller's size, always
    // with a terminator.
    char text[kIniTextRoom];
    ReadIniStringDefault(section, key, fallback, text, GetProgramIniPath());
    std::snprintf(out, static_cast<size_t>(size), "%s", text);
  }
};

class ProgramTexts : public ConfigurationTexts {
 public:
  const char* Text(const char* key, const char* englishDefault) override {
    return LanguageTextByName(key, englishDefault);
  }
};

class LocalClock : public ConfigurationClock {
 public:
  void FormatLocalStamp(char* out) override { FormatConfigurationStamp(GetSystemDateClock(), out); }
};

// Static, because the installed services keep pointers to these objects.
TimedBoxNotices g_notices;
ProgramIni g_ini;
ProgramTexts g_texts;
LocalClock g_clock;

}  // namespace

UINT NoticeStyle(int kind) {
  for (const NoticeKindStyle& entry : kNoticeStyles) {
    if (entry.kind == kind) return entry.style;
  }
  // An unlisted kind gets a plain information box with OK.
  return MB_OK | MB_ICONINFORMATION;
}

// OK counts as yes and Cancel as no. Everything else, kTimedOutButton included, counts as timed
// out.
int NoticeAnswerOf(int pressed) {
  if (pressed == IDYES || pressed == IDOK) return kNoticeYes;
  if (pressed == IDNO || pressed == IDCANCEL) return kNoticeNo;
  return kNoticeTimedOut;
}

void InstallProgramServices(HINSTANCE instance) {
  g_instance = instance;
  ConfigurationServices services;
  services.files = GetWin32ConfigurationFileStore();
  services.notices = &g_notices;
  services.ini = &g_ini;
  services.texts = &g_texts;
  services.clock = &g_clock;
  services.closeChangeHandle = CloseFolderChangeNotification;
  SetConfigurationServices(services);
}

void SetNoticeOwner(HWND owner) { g_owner.store(owner); }

void SetUnknownFileRefusalEndsProgram(bool ends) { g_refusalEndsProgram.store(ends); }
