/*
 * Runs the INI handling against real files in a temporary folder: startup texts, menu texts,
 * folder names and the helpers for single values. ProgramIni points the program at that folder and
 * calls the loaders, often through StartOnce; results are checked in memory and, through ParseIni,
 * in the file itself. IniHelpers passes its own path to each helper instead. Loaded texts and
 * names are process-wide, so the fixtures must release or reset them after each test.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/directory_names.h"
#include "base/ini_access.h"
#include "base/language_strings.h"
#include "base/unique_name.h"
#include "tests/support/fake_ini_store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

namespace {

// The sections of an INI file in file order, each with its keys and raw values.
using IniSection = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;

// A parser separate from the code under test, so quotes and backslashes appear just as stored.
// Empty lines and lines before the first section are dropped; "IDS_NO=" gives the key IDS_NO with
// an empty value.
std::vector<IniSection> ParseIni(const std::string& bytes) {
  std::vector<IniSection> sections;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find("\r\n", at);
    // A last line without a line end runs to the end of the bytes; at then passes the size and the
    // loop stops.
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(at, end - at);
    at = end + 2;
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      sections.emplace_back(line.substr(1, line.size() - 2), IniSection::second_type());
    } else if (!line.empty() && !sections.empty()) {
      // Without an equals sign this is npos, and substr(0, npos) takes the whole line as the key.
      const size_t equals = line.find('=');
      sections.back().second.emplace_back(line.substr(0, equals),
                                          equals == std::string::npos ? "" : line.substr(equals + 1));
    }
  }
  return sections;
}

// The result points into sections, so the caller must keep that vector alive and unchanged while
// using it. Null means there is no such section.
const IniSection* FindSection(const std::vector<IniSection>& sections, const char* name) {
  for (const IniSection& s : sections)
    if (s.first == name) return &s;
  return nullptr;
}

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Registering the same class name twice fails, so the static flag limits it to the first call and
// later windows reuse the class.
HWND CreateMainWindowStandIn() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "IniTestMainWindow";
    RegisterClassA(&windowClass);
    registered = true;
  }
  return CreateWindowA("IniTestMainWindow", "Platewell", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 420, 200, nullptr,
                       nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Twenty rounds with 25 ms between them give the window about half a second to paint, including
// messages that arrive only after the queue was first emptied.
void PumpMessages() {
  MSG message;
  for (int i = 0; i < 20; ++i) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(25);
  }
}

// One start of the program as far as texts go: the startup texts, the folder names
// of the configuration load, then the menu and all other texts.
void StartOnce(HWND window) {
  LoadStartupStrings();
  LoadDirectoryNames();
  BuildMainMenuAndStrings(window);
}

// The flags decide how item is read: as a position from 0 or as a command id. The buffer starts
// empty, so a lookup that copies nothing gives an empty string.
std::string MenuText(HMENU menu, UINT item, UINT flags) {
  char text[256] = "";
  GetMenuStringA(menu, item, text, sizeof text, flags);
  return text;
}

class ProgramIni : public testing::Test {
 protected:
  void SetUp() override { SetProgramIniFolder(folder.path().c_str()); }
  // Undoes what a test changed for the whole process: the loaded texts, the separator, which
  // IDS_NUMBER can turn into "_", and the folder names, reloaded here from a newly made store.
  void TearDown() override {
    FreeWindowStrings();
    SetUniqueNameSeparator("-");
    FakeIniStore defaults;
    LoadDirectoryNamesFrom(defaults);
  }
  std::string IniPath() const { return folder / "Platewell.INI"; }
  TempFolder folder;
};

TEST_F(ProgramIni, FirstStartWritesEveryTextAndSecondStartLeavesTheFileAsItWas) {
  EXPECT_STRCASEEQ(GetProgramIniPath(), IniPath().c_str());
  HWND window = CreateMainWindowStandIn();
  ASSERT_NE(window, nullptr);
  StartOnce(window);
  const std::string first = ReadTestFile(IniPath());
  // Copied before the checks on its contents, so the file can still be looked at when one of them
  // fails.
  CopyFileA(IniPath().c_str(), (ArtifactFolder() + "\\Platewell.INI").c_str(), FALSE);

  const std::vector<IniSection> sections = ParseIni(first);
  ASSERT_EQ(sections.size(), 3u);
  const IniSection* texts = FindSection(sections, "WINDOWSTRINGS");
  const IniSection* menu = FindSection(sections, "MENUSTRINGS");
  const IniSection* folders = FindSection(sections, "DIRECTORIES");
  ASSERT_TRUE(texts && menu && folders);
  // Counts and fixed positions together pin the order of writing: a text inserted near the front
  // shifts the entries checked at 12, 598 and 688 as well as the total.
  EXPECT_EQ(texts->second.size(), 706u);
  EXPECT_EQ(menu->second.size(), 7u);
  EXPECT_EQ(folders->second.size(), 3u);
  EXPECT_EQ(texts->second.front().first, "IDS_CONVCONF");
  EXPECT_EQ(texts->second[12].first, "IDS_SAVEPICT");
  EXPECT_EQ(texts->second[598].first, "IDS_NEWPROFILE1");
  EXPECT_EQ(texts->second[688].first, "IDS_TESTTONE1");
  // A text whose default is empty is still written, as a key with nothing after the equals sign.
  EXPECT_EQ(texts->second.back(), std::make_pair(std::string("IDS_TESTTONEVAL9"), std::string()));
  EXPECT_EQ(menu->second.front().first, "IDM_NEW");
  EXPECT_EQ(folders->second.front(), std::make_pair(std::string("ERROR_DIR"), std::string("ERRORS")));
  EXPECT_NE(first.find("IDS_CONVCONF=Converting old configuration data to version 3.0\\\\Remember to check all "
                       "options for all channels\r\n"),
            std::string::npos);

  // Dropping the texts makes the second start load them again, now from a complete file. Identical
  // bytes afterwards show that reading back and filling in change nothing.
  FreeWindowStrings();
  StartOnce(window);
  EXPECT_EQ(ReadTestFile(IniPath()), first);
  EXPECT_STREQ(LanguageText(IDS_CONVCONF),
               "Converting old configuration data to version 3.0\r\nRemember to check all options for all channels");
  // The blank at the end survives the file only because such values are stored in quotes; the
  // Windows reader trims unquoted ones.
  EXPECT_STREQ(LanguageText(IDS_NOPROCESS), "No processing, just copy ");
  EXPECT_STREQ(GetUniqueNameSeparator(), "-");
  DestroyWindow(window);
}

TEST_F(ProgramIni, MainMenuCarriesTheMenuTexts) {
  // Only one text is given, so the menu has to mix a translation with the defaults for the rest.
  ASSERT_TRUE(WriteTestFile(IniPath(), "[MENUSTRINGS]\r\nIDM_EXIT=&Quit\r\n"));
  HWND window = CreateMainWindowStandIn();
  ASSERT_NE(window, nullptr);
  BuildMainMenuAndStrings(window);
  HMENU bar = GetMenu(window);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(MenuText(bar, 0, MF_BYPOSITION), "&File");
  EXPECT_EQ(MenuText(bar, 1, MF_BYPOSITION), "About");
  HMENU file = GetSubMenu(bar, 0);
  // GetMenuItemCount counts separators too, so seven rows are not seven commands.
  EXPECT_EQ(GetMenuItemCount(file), 7);
  EXPECT_EQ(MenuText(file, 201, MF_BYCOMMAND), "&New Configuration");
  EXPECT_EQ(MenuText(file, 203, MF_BYCOMMAND), "&Save Configuration as..");
  EXPECT_EQ(MenuText(file, 205, MF_BYCOMMAND), "&Quit");
  // For a position that does not exist GetMenuState returns all bits set, which would pass this
  // mask; the count checked above rules that out.
  EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(MenuText(GetSubMenu(bar, 1), 302, MF_BYCOMMAND), "About Platewell...");
  PumpMessages();
  EXPECT_TRUE(SaveWindowShot(window, ArtifactFolder() + "\\main_menu.bmp"));
  DestroyWindow(window);
}

TEST_F(ProgramIni, TranslationsStayAndEmptyValuesAreFilledIn) {
  // Covers a translation that must stay, an empty value that must be filled in, and IDS_NUMBER,
  // whose text becomes the separator in unique names.
  ASSERT_TRUE(WriteTestFile(IniPath(),
                            "[WINDOWSTRINGS]\r\nIDS_YES=Ja\r\nIDS_NO=\r\nIDS_NUMBER=_\r\n"
                            "[DIRECTORIES]\r\nERROR_DIR=ERRORS\\NEW\r\n"));
  HWND window = CreateMainWindowStandIn();
  StartOnce(window);
  DestroyWindow(window);
  EXPECT_STREQ(LanguageText(IDS_YES), "Ja");
  EXPECT_STREQ(LanguageText(IDS_NO), "No");
  EXPECT_STREQ(GetUniqueNameSeparator(), "_");
  // The backslash is kept, so folder names are read without the decoding that would turn it into a
  // carriage return.
  EXPECT_STREQ(GetDirectoryName(kErrorDirName), "ERRORS\\NEW");
  const std::vector<IniSection> sections = ParseIni(ReadTestFile(IniPath()));
  const IniSection* texts = FindSection(sections, "WINDOWSTRINGS");
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->second[0], std::make_pair(std::string("IDS_YES"), std::string("Ja")));
  // Still in second place, so the default was filled into the existing line and not added as a new
  // key at the end.
  EXPECT_EQ(texts->second[1], std::make_pair(std::string("IDS_NO"), std::string("No")));
  const IniSection* folders = FindSection(sections, "DIRECTORIES");
  ASSERT_NE(folders, nullptr);
  EXPECT_EQ(folders->second[0], std::make_pair(std::string("ERROR_DIR"), std::string("ERRORS\\NEW")));
}

TEST_F(ProgramIni, AnUnwritableFileGivesTheDefaultsSilently) {
  // With no such folder the INI file can neither be read nor created, so the loaders are left with
  // their built-in defaults.
  SetProgramIniFolder((folder / "no such folder").c_str());
  LoadStartupStrings();
  LoadDirectoryNames();
  EXPECT_STREQ(LanguageText(IDS_BADCHANNEL), "The channel setup is corrupted");
  EXPECT_STREQ(GetDirectoryName(kUnknownDirName), "UNKNOWN FILES");
  EXPECT_EQ(GetFileAttributesA((folder / "no such folder").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ProgramIni, LastFileIsRecordedUnderStartup) {
  SaveLastFile("D:\\configs\\night.scd");
  char value[64];
  // 20 is the length of the path without its terminator. The last argument, 0, turns decoding off,
  // which keeps the two backslashes.
  EXPECT_EQ(ReadIniTextOpt("Startup", "Lastfile", "", value, sizeof value, IniPath().c_str(), 0), 20);
  EXPECT_STREQ(value, "D:\\configs\\night.scd");
}

TEST_F(ProgramIni, ARelativeFolderBecomesAFullPath) {
  char saved[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, saved);
  SetCurrentDirectoryA(folder.path().c_str());
  SetProgramIniFolder(".");
  const std::string path = GetProgramIniPath();
  // The Windows profile functions would put a bare file name into the Windows folder, so
  // WriteIniText has to resolve it against the current folder first.
  EXPECT_EQ(WriteIniText("S", "K", "v", "relative.ini"), 1);
  // Restored before the checks, so the process does not stay in the temporary folder; path is
  // already a copy by then.
  SetCurrentDirectoryA(saved);
  EXPECT_STRCASEEQ(path.c_str(), IniPath().c_str());
  EXPECT_NE(GetFileAttributesA((folder / "relative.ini").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Works on a file apart from the program's own. TearDown frees the copies that the loading helpers
// chain up, and may also run when a test has already freed them.
class IniHelpers : public testing::Test {
 protected:
  void TearDown() override { FreeWindowStrings(); }
  std::string Path() const { return folder / "job.ini"; }
  TempFolder folder;
};

TEST_F(IniHelpers, PathsSurviveOnlyWithoutDecoding) {
  ASSERT_TRUE(WriteTestFile(Path(), "[JOB]\r\nM_INPUT_FILE=C:\\temp\r\n"));
  char value[64];
  // Decoding turns the single backslash into a carriage return, so the length stays 7 but the path
  // is ruined. Paths therefore have to be read through ReadIniTextOpt with 0.
  EXPECT_EQ(ReadIniText("JOB", "M_INPUT_FILE", "", value, sizeof value, Path().c_str()), 7);
  EXPECT_STREQ(value, "C:\rtemp");
  EXPECT_EQ(ReadIniTextOpt("JOB", "M_INPUT_FILE", "", value, sizeof value, Path().c_str(), 0), 7);
  EXPECT_STREQ(value, "C:\\temp");
  EXPECT_EQ(ReadIniTextOpt("JOB", "missing", "fallback", value, sizeof value, Path().c_str(), 0), 8);
  EXPECT_STREQ(value, "fallback");
}

TEST_F(IniHelpers, WrittenTextsAreCodedAndCut) {
  EXPECT_EQ(WriteIniText("RESULT", "ERROR_STRING", "Disk Full\r\nretry later", Path().c_str()), 1);
  // Of 600 letters 499 are stored; the rest is cut and the call still returns 1.
  EXPECT_EQ(WriteIniText("RESULT", "LONG", std::string(600, 'x').c_str(), Path().c_str()), 1);
  const std::string bytes = ReadTestFile(Path());
  EXPECT_NE(bytes.find("ERROR_STRING=Disk Full\\\\retry later\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("LONG=" + std::string(499, 'x') + "\r\n"), std::string::npos);
  char value[1000];
  // 9 characters, CR and LF, then 11 more make 22: the two stored backslashes come back as two
  // characters.
  EXPECT_EQ(ReadIniText("RESULT", "ERROR_STRING", "", value, sizeof value, Path().c_str()), 22);
  EXPECT_STREQ(value, "Disk Full\r\nretry later");
}

TEST_F(IniHelpers, LoadersGiveChainedCopies) {
  ASSERT_TRUE(WriteTestFile(Path(), "[CHAR_MAPPING]\r\nFILEMAP_65=B\r\nFILEMAP_66=\r\n"));
  const char* mapped = nullptr;
  const char* untouched = "keep";
  // Only a key with a non-empty value changes the pointer. FILEMAP_66 is empty and FILEMAP_67
  // missing, so untouched still points at its old text.
  ReadIniStringAlloc("CHAR_MAPPING", "FILEMAP_65", &mapped, Path().c_str());
  ReadIniStringAlloc("CHAR_MAPPING", "FILEMAP_66", &untouched, Path().c_str());
  ReadIniStringAlloc("CHAR_MAPPING", "FILEMAP_67", &untouched, Path().c_str());
  ASSERT_NE(mapped, nullptr);
  EXPECT_STREQ(mapped, "B");
  EXPECT_STREQ(untouched, "keep");

  const char* text = nullptr;
  // The first call finds no key, writes the text and hands it back with its lone line feed. The
  // second reads the stored form, whose two backslashes decode to CR and LF, so the same call
  // gives a different string.
  LoadWindowString("IDS_EXTRA", "Line one\nLine two", &text, Path().c_str());
  EXPECT_STREQ(text, "Line one\nLine two");
  LoadWindowString("IDS_EXTRA", "Line one\nLine two", &text, Path().c_str());
  EXPECT_STREQ(text, "Line one\r\nLine two");
  char out[400];
  ReadIniStringDefault("MENUSTRINGS", "IDM_FILE", "&File", out, Path().c_str());
  EXPECT_STREQ(out, "&File");
  EXPECT_NE(ReadTestFile(Path()).find("[MENUSTRINGS]\r\nIDM_FILE=&File\r\n"), std::string::npos);
  // The three copies are "B" and the two loads of IDS_EXTRA. mapped and text must not be used
  // after this.
  EXPECT_EQ(FreeWindowStrings(), 3u);
}

}  // namespace
