// The real program converting files dropped into its hot folders: each case writes a
// configuration into a program folder among the test outputs, starts Platewell.exe
// there, drops files and watches what appears. The outputs stay for the independent
// checks that run after this test (tiffinfo, djpeg, cmp).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/server/program_run_win32.h"
#include "tests/support/configuration_fixture.h"
#include "tests/support/demo_program_folder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

namespace {

constexpr DWORD kStartMs = 30000;
constexpr DWORD kConvertMs = 90000;
constexpr int kTiff = 0, kJpeg = 1, kJpegCopy = 2;
constexpr int kCmyk = 3, kRgb = 1, kGrey = 0;

using fixture::ChannelFixture;

// The host folder the setup script prepared (fixtures made by host tools, a tiny disk).
std::string CasesFolder() {
  const char* unixPath = std::getenv("PLATEWELL_HOT_FOLDER_CASES");
  if (!unixPath) return "";
  std::string path = std::string("Z:") + unixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool WaitFor(const std::string& path, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!Exists(path)) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(200);
  }
  return true;
}

bool WaitGone(const std::string& path, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (Exists(path)) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(200);
  }
  return true;
}

// The names of the files (not folders) in a folder, hidden ones included.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return names;
}

ChannelFixture Channel(const std::string& name, const std::string& in, const std::string& out, int format) {
  ChannelFixture c;
  c.name = name;
  c.input = in;
  c.output = out;
  c.profile = "NoProfile";
  c.outputFormat = format;
  c.encoding = 2;  // quality index 2 of the default table
  c.targets[0] = kGrey;
  c.targets[1] = format == kTiff ? kCmyk : kRgb;
  c.targets[2] = kCmyk;
  for (int& h : c.handling) h = 1;
  c.texts.push_back({fixture::kErrorFolderAt, 350, "Error"});
  c.texts.push_back({fixture::kUnknownFolderAt, 350, "Unknown"});
  c.texts.push_back({fixture::kNamingTableAt, 10, "tif"});
  c.texts.push_back({fixture::kNamingTableAt + 70, 10, "jpg"});
  return c;
}

// A program folder among the test outputs, with its configuration written.
class ProgramFolder {
 public:
  ProgramFolder(const std::string& name, const std::vector<ChannelFixture>& channels) {
    path_ = PathOf(name);
    CreateDirectoryA(path_.c_str(), nullptr);
    CreateDirectoryA((path_ + "\\Configuration").c_str(), nullptr);
    fixture::ConfigurationFixture f;
    f.channels = channels;
    WriteTestFile(configuration(), f.Build());
  }
  static std::string PathOf(const std::string& name) { return ArtifactFolder() + "\\hot-folder-" + name; }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
  std::string configuration() const { return path_ + "\\Configuration\\Platewell CONFIGURATION DATA"; }
  void MakeFolder(const std::string& name) const { CreateDirectoryA((path_ + "\\" + name).c_str(), nullptr); }

 private:
  std::string path_;
};

HWND StartProgram(ProgramRun& program) {
  HWND window = program.WaitForMainWindow(kStartMs);
  if (window) program.CloseLogo(8000);
  return window;
}

// The saved configuration's history lines: texts of 250 bytes after the records.
bool HistoryHas(const std::string& configuration, const std::string& tail) {
  const std::string bytes = ReadTestFile(configuration);
  size_t at = 0;
  while ((at = bytes.find(tail, at)) != std::string::npos) {
    if (at + tail.size() < bytes.size() && bytes[at + tail.size()] == 0) return true;
    ++at;
  }
  return false;
}

int32_t ChannelCounter(const std::string& configuration, int channel, int kind) {
  const std::string bytes = ReadTestFile(configuration);
  const size_t at = fixture::kBlockBytes + static_cast<size_t>(channel) * fixture::kChannelBytes + fixture::kCountersAt +
                    4 * static_cast<size_t>(kind);
  if (bytes.size() < at + 4) return -1;
  return fixture::GetI32(bytes, at);
}

TEST(HotFolder, ConvertsTiffJpegAndJpegCopyAndSharesAFolderBetweenTwoChannels) {
  const std::string cases = CasesFolder();
  ASSERT_FALSE(cases.empty()) << "PLATEWELL_HOT_FOLDER_CASES not set";
  const std::string root = ProgramFolder::PathOf("basic");
  ProgramFolder folder("basic",
                           {Channel("Tiff", root + "\\In", root + "\\Out", kTiff),
                            Channel("Jpeg", root + "\\InJpeg", root + "\\OutJpeg", kJpeg),
                            Channel("Copy", root + "\\InCopy", root + "\\OutCopy", kJpegCopy),
                            Channel("SharedTiff", root + "\\Shared", root + "\\OutShared1", kTiff),
                            Channel("SharedJpeg", root + "\\Shared", root + "\\OutShared2", kJpeg)});
  for (const char* name : {"In", "Out", "InJpeg", "OutJpeg", "InCopy", "OutCopy", "Shared", "OutShared1", "OutShared2"})
    folder.MakeFolder(name);
  ProgramRun program(root, "");
  ASSERT_TRUE(program.started());
  HWND window = StartProgram(program);
  ASSERT_NE(window, nullptr);

  // A side stream that a file system without streams lists as a file of its own.
  ASSERT_TRUE(WriteTestFile(folder / "In\\photo.jpg:TEXT", "caption text"));
  ASSERT_TRUE(WriteTestFile(folder / "In\\sample.tif", fixture::SmallRgbTiff(320, 240)));
  ASSERT_TRUE(CopyFileA((cases + "\\photo.jpg").c_str(), (folder / "InJpeg\\photo.jpg").c_str(), FALSE));
  ASSERT_TRUE(CopyFileA((cases + "\\photo.jpg").c_str(), (folder / "InCopy\\photo.jpg").c_str(), FALSE));
  ASSERT_TRUE(WriteTestFile(folder / "Shared\\both.tif", fixture::SmallRgbTiff(64, 48)));

  EXPECT_TRUE(WaitFor(folder / "Out\\sample.tif", kConvertMs));
  EXPECT_TRUE(WaitFor(folder / "OutJpeg\\photo.jpg", kConvertMs));
  EXPECT_TRUE(WaitFor(folder / "OutCopy\\photo.jpg", kConvertMs));
  EXPECT_TRUE(WaitFor(folder / "OutShared1\\both.tif", kConvertMs));
  EXPECT_TRUE(WaitFor(folder / "OutShared2\\both.jpg", kConvertMs));
  EXPECT_TRUE(WaitGone(folder / "In\\sample.tif", 10000));
  EXPECT_TRUE(WaitGone(folder / "Shared\\both.tif", 10000));
  EXPECT_TRUE(WaitGone(folder / "InJpeg\\photo.jpg", 10000));
  Sleep(3000);
  // The stream stand-in is never queued: it stays, and nothing was made of it.
  EXPECT_TRUE(Exists(folder / "In\\photo.jpg:TEXT"));
  EXPECT_EQ((std::vector<std::string>{"sample.tif"}), FilesIn(folder / "Out"));

  HWND page = FindWindowExA(window, nullptr, "MyActivityClass", nullptr);
  if (page) {
    LetWindowsSettle(500);
    SaveArtifactShot(window, "hot_folder_activity");
  }
  QuitWithYes(program, window);
  const std::string saved = folder.configuration();
  EXPECT_TRUE(HistoryHas(saved, "sample.tif  RGB")) << "no history line for sample.tif ending in RGB";
  EXPECT_EQ(1, ChannelCounter(saved, 0, 1));  // channel Tiff: one RGB input
  EXPECT_EQ(1, ChannelCounter(saved, 3, 1));  // both channels of the shared folder counted it
  EXPECT_EQ(1, ChannelCounter(saved, 4, 1));
}

}  // namespace
