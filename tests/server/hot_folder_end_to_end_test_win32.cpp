// The real program converting files dropped into its hot folders: each case writes a
// configuration into a program folder among the test outputs, starts Platewell.exe
// there, drops files and watches what appears. The outputs stay for the independent
// checks that run after this test (tiffinfo, djpeg, cmp).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/colour/icc_profile_files.h"
#include "tests/server/program_run_win32.h"
#include "tests/support/configuration_fixture.h"
#include "tests/support/demo_program_folder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

namespace {

// These are ceilings, not delays: the wait helpers return as soon as their condition holds, so a
// generous limit costs time only when a case is about to fail.
constexpr DWORD kStartMs = 30000;
constexpr DWORD kConvertMs = 90000;
// The format values go into a channel's outputFormat. The colour values below go into its targets
// slots and are not the slot numbers: slot 2 holds kCmyk, which is 3.
constexpr int kTiff = 0, kJpeg = 1, kJpegCopy = 2;
constexpr int kCmyk = 3, kRgb = 1, kGrey = 0;

using fixture::ChannelFixture;

// The host folder the setup script prepared (fixtures made by host tools, a tiny disk).
std::string CasesFolder() {
  // The script hands over a Unix path, and the test reaches it through drive Z:, which Wine maps
  // to the Unix root by default. For example, /tmp/cases becomes Z:\tmp\cases.
  const char* unixPath = std::getenv("PLATEWELL_HOT_FOLDER_CASES");
  // An empty result means the variable is not set. The tests that need the folder assert on this
  // before they build any path from it.
  if (!unixPath) return "";
  std::string path = std::string("Z:") + unixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// True for files and folders alike. Any failure to read the attributes counts as absent, not only
// a missing path.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Looks before it checks the time, so a path that is already there succeeds at once. It proves
// only that the name exists, not that the file's contents are finished.
bool WaitFor(const std::string& path, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!Exists(path)) {
    // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to
    // 0x00000100 gives 0x200, so 512 ms.
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(200);
  }
  return true;
}

// Also true at once for a path that never existed, so it means "was taken away" only where the
// test put the file there itself.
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
  // A folder that does not exist gives an empty list, the same as an empty one. This lets the
  // tests list In\Error and In\Unknown, which they never create themselves.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    // Leaving out directories drops "." and "..", and also the Error and Unknown folders inside an
    // input folder, so In can count as empty while those still hold files.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return names;
}

// The settings the cases start from; a case then changes fields or appends words and texts before
// it builds the ProgramFolder. Input and output are full paths, while the error and unknown
// folders are bare names that turn up inside the input folder, as In\Error and In\Unknown.
ChannelFixture Channel(const std::string& name, const std::string& in, const std::string& out, int format) {
  ChannelFixture c;
  c.name = name;
  c.input = in;
  c.output = out;
  c.profile = "NoProfile";
  c.outputFormat = format;
  c.encoding = 2;  // quality index 2 of the default table
  c.targets[0] = kGrey;
  // The only slot that depends on the format: a TIFF channel gets 3 (CMYK), a JPEG or JPEG copy
  // channel gets 1 (RGB).
  c.targets[1] = format == kTiff ? kCmyk : kRgb;
  c.targets[2] = kCmyk;
  for (int& h : c.handling) h = 1;
  c.texts.push_back({fixture::kErrorFolderAt, 350, "Error"});
  c.texts.push_back({fixture::kUnknownFolderAt, 350, "Unknown"});
  // The extensions the expected output names rest on: the first table entry serves TIFF and the
  // one 70 bytes on serves JPEG, so both.tif comes out as both.tif and as both.jpg.
  c.texts.push_back({fixture::kNamingTableAt, 10, "tif"});
  c.texts.push_back({fixture::kNamingTableAt + 70, 10, "jpg"});
  return c;
}

// A program folder among the test outputs, with its configuration written.
class ProgramFolder {
 public:
  // Must run before the ProgramRun is constructed, because the program finds its configuration at
  // start. Each CreateDirectoryA call makes a single level, so the program folder comes before
  // Configuration. The results are ignored, so a folder that already exists is no error.
  ProgramFolder(const std::string& name, const std::vector<ChannelFixture>& channels) {
    path_ = PathOf(name);
    CreateDirectoryA(path_.c_str(), nullptr);
    CreateDirectoryA((path_ + "\\Configuration").c_str(), nullptr);
    fixture::ConfigurationFixture f;
    f.channels = channels;
    f.block.root = path_;  // set up already: no first-start wizard
    WriteTestFile(configuration(), f.Build());
  }
  // Static because the channels need full paths under this folder before the object exists: a test
  // takes the root from here, builds its channels, then passes the same name to the constructor.
  static std::string PathOf(const std::string& name) { return ArtifactFolder() + "\\hot-folder-" + name; }
  const std::string& path() const { return path_; }
  // Division binds tighter than addition, so in "KEY=" + folder / "In\\a.tif" the path is joined
  // first and then appended to the text.
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
  std::string configuration() const { return path_ + "\\Configuration\\Platewell CONFIGURATION DATA"; }
  // Makes one level only: In has to exist before In\Images can be made.
  void MakeFolder(const std::string& name) const { CreateDirectoryA((path_ + "\\" + name).c_str(), nullptr); }
  void MakeFolders(std::initializer_list<const char*> names) const {
    for (const char* name : names) MakeFolder(name);
  }

 private:
  std::string path_;
};

// Returns null when no main window appears within kStartMs. The logo is closed only once there is
// a main window, so that it is out of the way before the test goes on.
HWND StartProgram(ProgramRun& program) {
  HWND window = program.WaitForMainWindow(kStartMs);
  if (window) program.CloseLogo(8000);
  return window;
}

// The program started in its folder, its main window up: true with `window` set.
bool Launch(ProgramRun& program, HWND* window) {
  *window = program.started() ? StartProgram(program) : nullptr;
  // A program that did not start gives null straight away, without the wait for a window.
  return *window != nullptr;
}

// The saved configuration's history lines: texts of 250 bytes after the records.
bool HistoryHas(const std::string& configuration, const std::string& tail) {
  // Reads the file on disk, not the running program's state, so the tests quit the program first.
  const std::string bytes = ReadTestFile(configuration);
  size_t at = 0;
  while ((at = bytes.find(tail, at)) != std::string::npos) {
    // The zero byte after the match makes this a test of how a text ends: "a.tif  RGB" matches a
    // line ending in RGB but not one that goes on after it. What stands before the tail is free,
    // so a short tail such as "TO ERROR DIR" matches the line of any file.
    if (at + tail.size() < bytes.size() && bytes[at + tail.size()] == 0) return true;
    // Moves on by one byte rather than by the tail's length, so an overlapping match is not
    // skipped.
    ++at;
  }
  return false;
}

// Channels count from 0 in the order given to ProgramFolder. For channel 3 and kind 1 the value is
// at kBlockBytes + 3 * kChannelBytes + kCountersAt + 4. A file too short to hold it gives -1,
// which cannot pass for a real count.
int32_t ChannelCounter(const std::string& configuration, int channel, int kind) {
  const std::string bytes = ReadTestFile(configuration);
  const size_t at = fixture::kBlockBytes + static_cast<size_t>(channel) * fixture::kChannelBytes + fixture::kCountersAt +
                    4 * static_cast<size_t>(kind);
  if (bytes.size() < at + 4) return -1;
  return fixture::GetI32(bytes, at);
}

// Runs all three output formats in one program, with two channels reading the same input folder,
// and then checks the outputs, the removal of the inputs, the history and the counters.
TEST(HotFolder, ConvertsTiffJpegAndJpegCopyAndSharesAFolderBetweenTwoChannels) {
  const std::string cases = CasesFolder();
  ASSERT_FALSE(cases.empty()) << "PLATEWELL_HOT_FOLDER_CASES not set";
  const std::string root = ProgramFolder::PathOf("basic");
  // The order matters: the counter checks at the end address these channels by position, Tiff as
  // 0, SharedTiff as 3 and SharedJpeg as 4.
  ProgramFolder folder("basic",
                           {Channel("Tiff", root + "\\In", root + "\\Out", kTiff),
                            Channel("Jpeg", root + "\\InJpeg", root + "\\OutJpeg", kJpeg),
                            Channel("Copy", root + "\\InCopy", root + "\\OutCopy", kJpegCopy),
                            Channel("SharedTiff", root + "\\Shared", root + "\\OutShared1", kTiff),
                            Channel("SharedJpeg", root + "\\Shared", root + "\\OutShared2", kJpeg)});
  for (const char* name : {"In", "Out", "InJpeg", "OutJpeg", "InCopy", "OutCopy", "Shared", "OutShared1", "OutShared2"})
    folder.MakeFolder(name);
  ProgramRun program(root, "");
  HWND window = nullptr;
  ASSERT_TRUE(Launch(program, &window));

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
  // The outputs have been waited for above, so only the removal of the inputs is left and a short
  // limit is enough.
  EXPECT_TRUE(WaitGone(folder / "In\\sample.tif", 10000));
  EXPECT_TRUE(WaitGone(folder / "Shared\\both.tif", 10000));
  EXPECT_TRUE(WaitGone(folder / "InJpeg\\photo.jpg", 10000));
  // Nothing signals that a file has been passed over, so the program gets a few more seconds in
  // which it could wrongly take the side stream.
  Sleep(3000);
  // The stream stand-in is never queued: it stays, and nothing was made of it.
  EXPECT_TRUE(Exists(folder / "In\\photo.jpg:TEXT"));
  // Comparing the whole list also rules out a leftover temporary file, which looking for single
  // names would miss.
  EXPECT_EQ((std::vector<std::string>{"sample.tif"}), FilesIn(folder / "Out"));

  // The picture is an extra here: without the activity page the case goes on and does not fail.
  HWND page = FindWindowExA(window, nullptr, "MyActivityClass", nullptr);
  if (page) {
    LetWindowsSettle(500);
    SaveArtifactShot(window, "hot_folder_activity");
  }
  // The history and counters are read from the saved configuration, so the program has to end
  // before the checks below.
  QuitWithYes(program, window);
  const std::string saved = folder.configuration();
  EXPECT_TRUE(HistoryHas(saved, "sample.tif  RGB")) << "no history line for sample.tif ending in RGB";
  EXPECT_EQ(1, ChannelCounter(saved, 0, 1));  // channel Tiff: one RGB input
  EXPECT_EQ(1, ChannelCounter(saved, 3, 1));  // both channels of the shared folder counted it
  EXPECT_EQ(1, ChannelCounter(saved, 4, 1));
}

// Drops a file the way a copy over the network ends: written beside the folder, then
// moved in whole.
bool Drop(const std::string& folder, const std::string& name, const std::string& bytes) {
  // The ".." puts the staging file beside the watched folder: for In and big.tif it is
  // big.tif.part in the program folder. The program therefore cannot see the file while it is
  // being written.
  const std::string staging = folder + "\\..\\" + name + ".part";
  if (!WriteTestFile(staging, bytes)) return false;
  // Staging file and target lie on the same volume, so the move is a rename and the file shows up
  // at its full size. Without MOVEFILE_COPY_ALLOWED a move to another volume would fail instead of
  // turning into a slow copy.
  return MoveFileExA(staging.c_str(), (folder + "\\" + name).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// The same seed gives the same bytes, so a failing case can be repeated. Seed 1 steps to
// 0x41C67EA6, and the shift by 16 makes the first byte 0xC6. The higher bits are used because the
// low bits of such a generator repeat after short cycles.
std::string RandomBytes(uint32_t seed, size_t n) {
  std::string bytes(n, '\0');
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return bytes;
}

// Compares exactly, letter case included.
bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

// Mixes damaged files into a long run of good ones and accounts for each by name: a good one must
// have its output, a damaged one must be kept in a side folder and have a history line.
TEST(HotFolder, DamagedFilesLeaveWithTheirHistoryLinesAndNoInputIsLost) {
  const std::string root = ProgramFolder::PathOf("damaged");
  ProgramFolder folder("damaged", {Channel("Tiff", root + "\\In", root + "\\Out", kTiff)});
  folder.MakeFolders({"In", "Out"});
  ProgramRun program(root, "");
  HWND window = nullptr;
  ASSERT_TRUE(Launch(program, &window));

  const std::string good = fixture::SmallRgbTiff(32, 24);
  std::vector<std::string> valid, damaged;
  for (int i = 0; i < 200; ++i) {
    char name[32];
    std::string bytes;
    // Numbers ending in 7 are damaged: 7, 17 and so on to 197, which makes 20 damaged files and
    // 180 good ones.
    if (i % 10 != 7) {
      std::snprintf(name, sizeof name, "v%03d.tif", i);
      bytes = good;
      valid.push_back(name);
    } else {
      // The tens digit picks the damage: 7 is a good TIFF cut to 300 bytes, 17 is random bytes
      // named .tif, 27 is random bytes named .jpg, and 37 is a cut TIFF again.
      const int kind = (i / 10) % 3;
      std::snprintf(name, sizeof name, kind == 2 ? "d%03d.jpg" : "d%03d.tif", i);
      bytes = kind == 0 ? good.substr(0, 300) : RandomBytes(static_cast<uint32_t>(i), 5000);
      damaged.push_back(name);
    }
    ASSERT_TRUE(Drop(folder / "In", name, bytes));
  }
  ASSERT_EQ(20u, damaged.size());
  // The limit covers the whole batch, not one file. An empty In means each input has been dealt
  // with one way or the other.
  const DWORD start = GetTickCount();
  while (!FilesIn(folder / "In").empty() && GetTickCount() - start < 240000) Sleep(500);
  EXPECT_TRUE(FilesIn(folder / "In").empty());
  const std::vector<std::string> out = FilesIn(folder / "Out");
  // The exact count shows that no damaged file left an output and that no temporary file stayed
  // behind.
  EXPECT_EQ(180u, out.size());
  for (const std::string& name : valid) EXPECT_TRUE(Contains(out, name)) << name;
  // Each damaged file is kept in the error or the unknown-files folder.
  std::vector<std::string> kept = FilesIn(folder / "In\\Error");
  for (const std::string& name : FilesIn(folder / "In\\Unknown")) kept.push_back(name);
  for (const std::string& name : damaged) EXPECT_TRUE(Contains(kept, name)) << name << " was lost";
  EXPECT_TRUE(program.IsRunning());
  QuitWithYes(program, window);
  const std::string bytes = ReadTestFile(folder.configuration());
  // Searches the raw bytes, so the word is found anywhere in the file and not only at the end of a
  // text.
  EXPECT_EQ(std::string::npos, bytes.find("Restarted"));
  for (const std::string& name : damaged) {
    // The damage decides at which stage a file is turned down, so any of the three endings is
    // accepted; having none of them fails.
    const bool lined = HistoryHas(folder.configuration(), name + "  UNKNOWN") ||
                       HistoryHas(folder.configuration(), name + "  ERROR") ||
                       HistoryHas(folder.configuration(), name + "  TO ERROR DIR");
    EXPECT_TRUE(lined) << "no history line for " << name;
  }
}

// Two runs share one program folder: the first is ended in mid-conversion, the second must find
// the input left behind and move it away rather than convert it.
TEST(HotFolder, AKilledConversionLeavesNoFinalNameAndItsInputGoesToTheErrorFolder) {
  const std::string root = ProgramFolder::PathOf("killed");
  ProgramFolder folder("killed", {Channel("Tiff", root + "\\In", root + "\\Out", kTiff)});
  folder.MakeFolders({"In", "Out"});
  {
    ProgramRun program(root, "");
    ASSERT_TRUE(program.started());
    ASSERT_NE(StartProgram(program), nullptr);
    // An image this large keeps the conversion going long enough for the temporary name to be
    // seen, since WaitFor looks only every 200 ms.
    ASSERT_TRUE(Drop(folder / "In", "big.tif", fixture::SmallRgbTiff(6000, 4000)));
    // The output is begun under its temporary name: the process dies then.
    EXPECT_TRUE(WaitFor(folder / "Out\\big.tif.tmp", kConvertMs));
  }  // the process is terminated here
  EXPECT_FALSE(Exists(folder / "Out\\big.tif"));
  // The input must outlast the unfinished conversion, as it is then the only whole copy of the
  // image.
  EXPECT_TRUE(Exists(folder / "In\\big.tif"));

  // Starts on the same folder and configuration with big.tif still in In, so it meets the
  // interrupted job with no new drop.
  ProgramRun again(root, "");
  ASSERT_TRUE(again.started());
  HWND window = StartProgram(again);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(WaitFor(folder / "In\\Error\\big.tif", kConvertMs));
  EXPECT_TRUE(WaitGone(folder / "In\\big.tif", 10000));
  EXPECT_FALSE(Exists(folder / "Out\\big.tif"));
  QuitWithYes(again, window);
  // The bare tail is enough because this folder never had more than one input.
  EXPECT_TRUE(HistoryHas(folder.configuration(), "TO ERROR DIR"));
}

// A "print only" channel whose printer is gone: the print is not made, so the job
// ends as a disk error (its box closes itself) and the input goes to the error folder,
// never deleted unprinted; the history says both.
TEST(HotFolder, APrintOnlyInputWhosePrintIsNotMadeGoesToTheErrorFolder) {
  const std::string root = ProgramFolder::PathOf("print-only");
  ChannelFixture channel = Channel("PrintOnly", root + "\\In", root + "\\Out", kTiff);
  channel.words.push_back({7640, 1});    // auto print on
  channel.words.push_back({7644, 1});    // a page with the image only
  channel.words.push_back({7680, 1});    // print only
  channel.words.push_back({7980, 156});  // the device mode's dmSize
  channel.texts.push_back({7944, 32, "No Such Printer"});
  ProgramFolder folder("print-only", {channel});
  folder.MakeFolders({"In", "Out"});
  ProgramRun program(root, "");
  HWND window = nullptr;
  ASSERT_TRUE(Launch(program, &window));
  ASSERT_TRUE(Drop(folder / "In", "page.tif", fixture::SmallRgbTiff(320, 240)));
  EXPECT_TRUE(WaitFor(folder / "In\\Error\\page.tif", kConvertMs));
  // The channel does have an output folder, but a print-only job must write nothing there, even
  // when the print fails.
  EXPECT_TRUE(FilesIn(folder / "Out").empty());
  QuitWithYes(program, window);
  EXPECT_TRUE(HistoryHas(folder.configuration(), "page.tif  PRINT FAILED"));
  EXPECT_TRUE(HistoryHas(folder.configuration(), "page.tif  TO ERROR DIR"));
}

TEST(HotFolder, AFullOutputDiskLeavesNoFileAndTheInputIsKept) {
  const std::string cases = CasesFolder();
  ASSERT_FALSE(cases.empty());
  // The marker stands for a host that could not mount the small disk; the case is then skipped, as
  // it cannot be set up.
  if (Exists(cases + "\\full-unavailable")) GTEST_SKIP() << "no small disk could be mounted";
  const std::string root = ProgramFolder::PathOf("full");
  // Only the output lies outside the program folder, on the small disk. The input and its Error
  // folder stay on the normal one, so there is room to keep the file.
  ProgramFolder folder("full", {Channel("Tiff", root + "\\In", cases + "\\full", kTiff)});
  folder.MakeFolder("In");
  ProgramRun program(root, "");
  HWND window = nullptr;
  ASSERT_TRUE(Launch(program, &window));
  ASSERT_TRUE(Drop(folder / "In", "sample.tif", fixture::SmallRgbTiff(320, 240)));
  // The "Destination disk is full" box closes itself after 10 s; the input then goes
  // to the error folder.
  EXPECT_TRUE(WaitFor(folder / "In\\Error\\sample.tif", kConvertMs));
  // The list would show a partial file under its temporary name as well as a finished one.
  EXPECT_TRUE(FilesIn(cases + "\\full").empty());
  QuitWithYes(program, window);
}

TEST(HotFolder, OutputsAreNamedByObjectNameAndByTheSharedCounter) {
  const std::string cases = CasesFolder();
  ASSERT_FALSE(cases.empty());
  const std::string root = ProgramFolder::PathOf("naming");
  ChannelFixture byName = Channel("ByName", root + "\\InName", root + "\\OutName", kJpeg);
  byName.words.push_back({3880, 1 << 3});  // name the output after IPTC 2:05
  ChannelFixture byCounter = Channel("ByCounter", root + "\\InCounter", root + "\\OutCounter", kTiff);
  byCounter.words.push_back({9564, 1});  // automatic output numbering, the full name kept
  byCounter.words.push_back({2172, 31});
  ProgramFolder folder("naming", {byName, byCounter});
  for (const char* name : {"InName", "OutName", "InCounter", "OutCounter"}) folder.MakeFolder(name);
  // Written before the start so the program finds the counter at its last four-digit value. The
  // full path matters: with a bare file name this call would use the Windows folder.
  WritePrivateProfileStringA("FILENAME", "NEXTNAME", "9999", (folder / "NEXTFILE.INI").c_str());
  ProgramRun program(root, "");
  HWND window = nullptr;
  ASSERT_TRUE(Launch(program, &window));
  const std::string named = ReadTestFile(cases + "\\object-name.jpg");
  ASSERT_FALSE(named.empty());
  ASSERT_TRUE(Drop(folder / "InName", "photo.jpg", named));
  ASSERT_TRUE(Drop(folder / "InCounter", "pic.tif", fixture::SmallRgbTiff(16, 16)));
  // CON is a reserved device name in Windows, even with an extension, so the expected file name
  // carries an underscore after it.
  EXPECT_TRUE(WaitFor(folder / "OutName\\CON_.jpg", kConvertMs));
  EXPECT_TRUE(WaitFor(folder / "OutCounter\\pic9999.tif", kConvertMs));
  char next[32] = {};
  GetPrivateProfileStringA("FILENAME", "NEXTNAME", "", next, sizeof next, (folder / "NEXTFILE.INI").c_str());
  // The number in the file is used first and then advanced: the output took 9999, and the next
  // value wraps to 0001, leaving out 0000.
  EXPECT_STREQ("0001", next);
  QuitWithYes(program, window);
}

// Keeps the converter busy with a large file so that a small one stays in the waiting list,
// cancels the small one through the window's own controls, and checks that the large one still
// finishes.
TEST(HotFolder, CancelJobMarksAWaitingFileCancelled) {
  const std::string root = ProgramFolder::PathOf("cancel");
  ProgramFolder folder("cancel", {Channel("Tiff", root + "\\In", root + "\\Out", kTiff)});
  folder.MakeFolders({"In", "Out"});
  ProgramRun program(root, "");
  HWND window = nullptr;
  ASSERT_TRUE(Launch(program, &window));
  HWND page = FindWindowExA(window, nullptr, "MyActivityClass", nullptr);
  ASSERT_NE(page, nullptr);
  // The controls are reached by number: 8 is the list of waiting files and 11 the button that
  // cancels.
  HWND waiting = GetDlgItem(page, 8);
  ASSERT_NE(waiting, nullptr);
  // Both arrive together, so one scan queues both: the second waits while the first
  // is converted.
  ASSERT_TRUE(WriteTestFile(folder / "a-big.tif", fixture::SmallRgbTiff(6000, 4000)));
  // Both files are written in full outside In first, so only two quick renames separate their
  // arrivals.
  ASSERT_TRUE(WriteTestFile(folder / "b-small.tif", fixture::SmallRgbTiff(16, 16)));
  ASSERT_TRUE(MoveFileA((folder / "a-big.tif").c_str(), (folder / "In\\a-big.tif").c_str()));
  ASSERT_TRUE(MoveFileA((folder / "b-small.tif").c_str(), (folder / "In\\b-small.tif").c_str()));
  // The temporary output shows that the first file is being converted, so what the list shows next
  // is the second file.
  ASSERT_TRUE(WaitFor(folder / "Out\\a-big.tif.tmp", kConvertMs));
  DWORD start = GetTickCount();
  while (SendMessageA(waiting, LB_GETCOUNT, 0, 0) < 1 && GetTickCount() - start < 30000) Sleep(100);
  ASSERT_EQ(1, SendMessageA(waiting, LB_GETCOUNT, 0, 0)) << "the second file never waited";
  // The selection comes first, since the button works on the selected entry.
  SendMessageA(waiting, LB_SETCURSEL, 0, 0);
  // Sends what a real click would send to the page. SendMessageA returns only after the page has
  // handled it, so the changed line can be read straight away.
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(11, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, 11)));
  // Another process's list answers in wide characters.
  wchar_t wide[700] = {};
  // LB_GETTEXT takes no buffer size, so the array has to be large enough for the longest line.
  SendMessageW(waiting, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(wide));
  char line[700] = {};
  // The length of -1 converts up to and including the closing zero, so line is a complete C string
  // for the comparison.
  WideCharToMultiByte(CP_ACP, 0, wide, -1, line, sizeof line, nullptr, nullptr);
  EXPECT_TRUE(EndsWith(line, "b-small.tif  CANCELED")) << line;
  LetWindowsSettle(300);
  SaveArtifactShot(window, "hot_folder_cancelled");
  // Cancelling the waiting file must not disturb the conversion already under way.
  EXPECT_TRUE(WaitFor(folder / "Out\\a-big.tif", kConvertMs));
  EXPECT_TRUE(WaitGone(folder / "In\\b-small.tif", 20000));
  EXPECT_FALSE(Exists(folder / "Out\\b-small.tif"));
  QuitWithYes(program, window);
  EXPECT_TRUE(HistoryHas(folder.configuration(), "b-small.tif  CANCELED"));
}

// The file begins as a proper JPEG and breaks off later, so it cannot be turned down by its first
// bytes alone.
TEST(HotFolder, ACutJpegGoesToTheErrorFolderWithAHistoryLineAndNoOutput) {
  const std::string cases = CasesFolder();
  ASSERT_FALSE(cases.empty());
  const std::string root = ProgramFolder::PathOf("cut-jpeg");
  ChannelFixture c = Channel("Jpeg", root + "\\In", root + "\\Out", kJpeg);
  // Added after Channel's own "Unknown" text for the same field, and must stay after it so that
  // the later text is the one that counts. Both kinds of failure then end in In\Error, where the
  // test looks.
  c.texts.push_back({fixture::kUnknownFolderAt, 350, "Error"});  // unreadable inputs go there too
  ProgramFolder folder("cut-jpeg", {c});
  folder.MakeFolders({"In", "Out"});
  ProgramRun program(root, "");
  HWND window = nullptr;
  ASSERT_TRUE(Launch(program, &window));
  const std::string whole = ReadTestFile(cases + "\\photo.jpg");
  ASSERT_GT(whole.size(), 100u);
  // Keeps the first six tenths: a file of 1000 bytes would be cut to 600.
  const std::string cut = whole.substr(0, whole.size() * 6 / 10);
  ASSERT_TRUE(Drop(folder / "In", "cut.jpg", cut));
  EXPECT_TRUE(WaitFor(folder / "In\\Error\\cut.jpg", kConvertMs));
  EXPECT_TRUE(WaitGone(folder / "In\\cut.jpg", 10000));
  EXPECT_EQ(cut, ReadTestFile(folder / "In\\Error\\cut.jpg"));  // the input whole, unchanged
  EXPECT_TRUE(FilesIn(folder / "Out").empty());
  EXPECT_TRUE(program.IsRunning());
  QuitWithYes(program, window);
  EXPECT_TRUE(HistoryHas(folder.configuration(), "cut.jpg  UNKNOWN") ||
              HistoryHas(folder.configuration(), "cut.jpg  TO ERROR DIR"));
}

TEST(HotFolder, AnIccProfileNamingAMissingDestinationFailsTheFileWithoutOutput) {
  const std::string root = ProgramFolder::PathOf("icc-missing");
  ChannelFixture c = Channel("Icc", root + "\\In", root + "\\Out", kTiff);
  // The name has to match the file Profiles\IccGone.prf written below, without its extension.
  c.profile = "IccGone";
  ProgramFolder folder("icc-missing", {c});
  folder.MakeFolders({"In", "Out"});
  folder.MakeFolder("Profiles");
  // An ICC-type profile whose source and destination profiles do not exist.
  const std::vector<uint8_t> prf = colour_test::IccPrf(
      1, 1, {{1, 0, root + "\\absent-source.icc", 0}, {1, 1, root + "\\absent-press.icc", 0}});
  // The profile file itself is present and must be there before the start; only the two profiles
  // it names are absent, so the failure comes from those.
  ASSERT_TRUE(WriteTestFile(folder / "Profiles\\IccGone.prf", std::string(prf.begin(), prf.end())));
  ProgramRun program(root, "");
  HWND window = nullptr;
  ASSERT_TRUE(Launch(program, &window));
  ASSERT_TRUE(Drop(folder / "In", "sample.tif", fixture::SmallRgbTiff(64, 48)));
  EXPECT_TRUE(WaitFor(folder / "In\\Error\\sample.tif", kConvertMs));
  EXPECT_TRUE(FilesIn(folder / "Out").empty());
  QuitWithYes(program, window);
  EXPECT_TRUE(HistoryHas(folder.configuration(), "TO ERROR DIR"));
}

TEST(HotFolder, APhotoCdPackConvertsAndACutOneGoesWholeToUnknownFiles) {
  const std::string cases = CasesFolder();
  ASSERT_FALSE(cases.empty());
  const std::string root = ProgramFolder::PathOf("photo-cd");
  ChannelFixture c = Channel("PhotoCd", root + "\\In", root + "\\Out", kTiff);
  // Replaces the CMYK target that Channel gives a TIFF channel, so this output stays RGB.
  c.targets[1] = kRgb;
  c.words.push_back({3500, 2});  // the 768 x 512 image of the pack
  ProgramFolder folder("photo-cd", {c});
  folder.MakeFolders({"In", "Out"});
  ProgramRun program(root, "");
  HWND window = nullptr;
  ASSERT_TRUE(Launch(program, &window));
  const std::string pack = ReadTestFile(cases + "\\pack.pcd");
  // The pack must be longer than the cut made below, or both dropped files would be the same.
  ASSERT_GT(pack.size(), 100000u);
  ASSERT_TRUE(Drop(folder / "In", "pack.pcd", pack));
  ASSERT_TRUE(Drop(folder / "In", "cut.pcd", pack.substr(0, 100000)));
  EXPECT_TRUE(WaitFor(folder / "Out\\pack.tif", kConvertMs));
  EXPECT_TRUE(WaitFor(folder / "In\\Unknown\\cut.pcd", kConvertMs));
  // The bytes are compared because the file must be kept as it arrived, not rewritten or shortened
  // further.
  EXPECT_EQ(pack.substr(0, 100000), ReadTestFile(folder / "In\\Unknown\\cut.pcd"));
  EXPECT_FALSE(Exists(folder / "Out\\cut.tif"));
  EXPECT_TRUE(program.IsRunning());
  QuitWithYes(program, window);
  // The history may name the file by its own extension or by that of the output, so both are
  // accepted.
  EXPECT_TRUE(HistoryHas(folder.configuration(), "cut.tif  UNKNOWN") ||
              HistoryHas(folder.configuration(), "cut.pcd  UNKNOWN"));
}

TEST(HotFolder, HostileNewsphotosLeaveTheServerRunningAndEachHasItsHistoryLine) {
  const std::string root = ProgramFolder::PathOf("newsphoto");
  ProgramFolder folder("newsphoto", {Channel("Iim", root + "\\In", root + "\\Out", kTiff)});
  folder.MakeFolders({"In", "Out"});
  ProgramRun program(root, "");
  HWND window = nullptr;
  ASSERT_TRUE(Launch(program, &window));
  // Envelopes and object records with lengths, counts and sizes that lie.
  const std::string envelope("\x1C\x01\x00\x00\x02\x00\x04", 7);
  // Each field is 0x1C, a record number, a data set number and a two-byte length, high byte first.
  // In turn: a length of 0xFFFF before 300 bytes; two record 3 values of 0xFFFF with 16 bytes of
  // data; an extended length (0x8004, then four bytes) claiming 2147483647 before 64 bytes; a file
  // starting at record 2; a header whose two data bytes are absent. The explicit string lengths
  // are needed because the literals contain zero bytes.
  const std::vector<std::string> hostile = {
      envelope + std::string("\x1C\x08\x0A\xFF\xFF", 5) + RandomBytes(1, 300),
      envelope + std::string("\x1C\x03\x14\x00\x02\xFF\xFF\x1C\x03\x1E\x00\x02\xFF\xFF", 14) +
          std::string("\x1C\x08\x0A\x00\x10", 5) + RandomBytes(2, 16),
      envelope + std::string("\x1C\x08\x0A\x80\x04\x7F\xFF\xFF\xFF", 9) + RandomBytes(3, 64),
      std::string("\x1C\x02\x00\x00\x02\x00\x04", 7) + RandomBytes(4, 2000),
      envelope.substr(0, 5),
  };
  std::vector<std::string> names;
  for (size_t i = 0; i < hostile.size(); ++i) {
    names.push_back("hostile" + std::to_string(i) + ".iim");
    ASSERT_TRUE(Drop(folder / "In", names.back(), hostile[i]));
  }
  // One limit for all five files together.
  const DWORD start = GetTickCount();
  while (!FilesIn(folder / "In").empty() && GetTickCount() - start < kConvertMs) Sleep(300);
  EXPECT_TRUE(FilesIn(folder / "In").empty());
  EXPECT_TRUE(FilesIn(folder / "Out").empty());
  std::vector<std::string> kept = FilesIn(folder / "In\\Error");
  for (const std::string& name : FilesIn(folder / "In\\Unknown")) kept.push_back(name);
  for (const std::string& name : names) EXPECT_TRUE(Contains(kept, name)) << name << " was lost";
  EXPECT_TRUE(program.IsRunning());
  QuitWithYes(program, window);
  for (const std::string& name : names) {
    // Swaps the four characters of ".iim", so hostile0.iim is also looked for as hostile0.tif, the
    // name a history line may carry.
    const std::string tif = name.substr(0, name.size() - 4) + ".tif";
    EXPECT_TRUE(HistoryHas(folder.configuration(), tif + "  UNKNOWN") ||
                HistoryHas(folder.configuration(), name + "  UNKNOWN") ||
                HistoryHas(folder.configuration(), name + "  ERROR") ||
                HistoryHas(folder.configuration(), name + "  TO ERROR DIR"))
        << "no history line for " << name;
  }
  EXPECT_EQ(std::string::npos, ReadTestFile(folder.configuration()).find("Restarted"));
}

TEST(HotFolder, AJobFileConvertsItsImageAndAnswersWithAResultFile) {
  const std::string root = ProgramFolder::PathOf("job-file");
  ProgramFolder folder("job-file", {Channel("Jobs", root + "\\In", root + "\\Out", kTiff)});
  // In comes before In\Images, since a folder is not made when its parent is absent.
  folder.MakeFolder("In");
  folder.MakeFolder("In\\Images");
  folder.MakeFolder("Out");
  // The image is in place before the job that names it is dropped, so the job never points to a
  // file still being written.
  ASSERT_TRUE(WriteTestFile(folder / "In\\Images\\pic1.tif", fixture::SmallRgbTiff(48, 32)));
  ProgramRun program(root, "");
  HWND window = nullptr;
  ASSERT_TRUE(Launch(program, &window));
  // The job names its input by full path, its output without an extension, and asks for the input
  // to be kept; the checks below follow from these lines.
  const std::string job = "[QDL]\r\nM_RETURN_PRF=1\r\nM_INPUT_FILE=" + folder / "In\\Images\\pic1.tif" +
                          "\r\nO_OUTPUT_IMAGENAME=pic1out\r\nM_REMOVE_INPUT_FILE=0\r\nM_SET_EXTENSION=1\r\n";
  ASSERT_TRUE(Drop(folder / "In", "job1.qdl", job));
  EXPECT_TRUE(WaitFor(folder / "Out\\pic1out.tif", kConvertMs));
  // The answer takes the job file's name with .prf and is written beside it, in the input folder
  // rather than the output folder.
  EXPECT_TRUE(WaitFor(folder / "In\\job1.prf", 10000));
  EXPECT_TRUE(WaitGone(folder / "In\\job1.qdl", 10000));
  EXPECT_TRUE(Exists(folder / "In\\Images\\pic1.tif"));  // the job keeps its input
  const std::string answer = ReadTestFile(folder / "In\\job1.prf");
  // The answer must give the full path of the output, extension included, though the job gave only
  // pic1out.
  EXPECT_NE(std::string::npos, answer.find("OUTPUT_FILE=" + folder / "Out\\pic1out.tif")) << answer;
  EXPECT_NE(std::string::npos, answer.find("ERROR=0")) << answer;
  EXPECT_FALSE(Exists(folder / "Out\\qdltmp"));
  QuitWithYes(program, window);
}

}  // namespace
