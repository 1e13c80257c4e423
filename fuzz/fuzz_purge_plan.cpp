// A file-purging record and a folder tree from the input: names of any bytes, files of
// any age and size, folders, links, files in use and a queued input; a record with any
// folder, target, rules and generations. Nothing outside the record's folder and its
// generations may go, nothing below a link, nothing in use, queued or written in the
// last two minutes; no move is asked onto an existing file; a record that could reach
// a drive or the home folder disposes of nothing; every run ends.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "server/file_purge.h"
#include "tests/support/fake_configuration_services.h"
#include "tests/support/memory_purge_files.h"

namespace {

constexpr uint64_t kMinute = 600000000ull;
constexpr uint64_t kNow = 133000000000000000ull;

void Check(bool condition) {
  if (!condition) std::abort();
}

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Past the end this gives 0 for good, so a short input still fills in a whole scenario.
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  bool More() const { return at_ < size_; }
  std::string Name() {
    const size_t length = 1 + Next() % 12;
    std::string name;
    for (size_t i = 0; i < length; ++i) {
      const uint8_t c = Next();
      // When c is a multiple of 5 the index is just c >> 6, so 65 becomes a dot and 0 becomes 'a'.
      // Other bytes stay as they are except the backslash, which turns into x to keep the name a
      // single path component.
      name += static_cast<char>(c % 5 == 0 ? "a.b. "[c % 5 + (c >> 6)] : (c == 0 || c == '\\' ? 'x' : c));
    }
    return name;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

const char* const kFolders[] = {"D:\\P", "D:\\P\\", "D:\\", "C:\\Home", "C:\\", "D:\\P\\..", "P", "\\\\srv\\share",
                                "D:\\P\\Sub", "D:\\P\\L"};
const char* const kTargets[] = {"D:\\T", "E:\\T", "D:\\P\\Sub", "", "T", "D:\\P", "D:\\P\\L\\x", "\\\\srv\\share\\t"};

// The backslash test keeps D:\P1 from counting as inside D:\P, and a folder is not below itself.
bool Below(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '\\';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FakeConfigurationServices services;
  ConfigurationBlock* block = nullptr;
  LoadConfiguration(&block, "", nullptr, nullptr);
  if (!block) return 0;
  SetHomeFolder(block, "C:\\Home");
  Input in(data, size);

  MemoryPurgeFiles files;
  for (const char* folder : {"C:\\", "C:\\Home", "D:\\", "D:\\P", "D:\\P\\Sub", "D:\\Other", "D:\\T", "E:\\"}) {
    files.tree.AddFolder(folder);
  }
  files.tree.AddLink("D:\\P\\L", "D:\\Other");
  files.AddFile("D:\\Other\\precious", 0, 1);
  files.AddFile("C:\\Home\\settings", 0, 1);
  std::vector<std::string> folders = {"D:\\P", "D:\\P\\Sub", "D:\\P\\P1", "D:\\P\\P2", "D:\\T"};
  const int count = in.Next() % 40;
  for (int i = 0; i < count && in.More(); ++i) {
    const uint8_t control = in.Next();
    const std::string& parent = folders[control % folders.size()];
    const std::string path = parent + "\\" + in.Name();
    if (path.size() > 255 || files.tree.Exists(path)) continue;
    if ((control & 0x18) == 0x18) {
      files.tree.AddFolder(path);
      // parent refers into this vector and push_back may move its elements, so parent must not be
      // used after this line.
      folders.push_back(path);
      continue;
    }
    if (!files.tree.IsAccessible(parent.c_str())) files.tree.AddFolder(parent);
    // The age is 0 to 255 minutes, or days with bit 0x20: a byte of 3 gives 3 minutes or 3 * 1440
    // = 4320.
    const uint64_t age = static_cast<uint64_t>(in.Next()) * (control & 0x20 ? 1440 : 1) * kMinute;
    files.AddFile(path, kNow - age, static_cast<uint64_t>(in.Next()) << 16);
    if (control & 0x40) files.inUse.insert(path);
  }
  // One queued input in the folder.
  ChannelCopy channel;
  ClearChannelCopy(&channel);
  InitChannelRecord(&channel.record);
  std::strcpy(channel.record.inputFolder, "D:\\P");
  AddChannel(block, &channel);
  std::string queued;
  for (const auto& file : files.files) {
    // "D:\P\" has 5 characters, so a search from 5 finds no backslash only for files directly in
    // that folder. The last match wins, and the queue gets its name without the folder.
    if (file.first.rfind("D:\\P\\", 0) == 0 && file.first.find('\\', 5) == std::string::npos) queued = file.first;
  }
  if (!queued.empty()) AppendJobQueueEntry(block, queued.c_str() + 5, 0);

  FilePurgeRecord record;
  const uint8_t shape = in.Next();
  // Shapes 10 to 15 fall back on D:\P, so together with 0 it comes up for 7 of the 16 values.
  const std::string folder = shape % 16 < 10 ? kFolders[shape % 16] : "D:\\P";
  InitFilePurgeRecord(&record, "Fuzz", folder.c_str());
  std::strcpy(record.targetFolder, kTargets[in.Next() % 8]);
  record.enabled = 1;
  record.byAge = (in.Next() & 3) != 0;
  // Days run from -5 to 34, the limit from -5 to 44 and the generation count from -4 to 4, so zero
  // and negative settings occur too.
  record.days = in.Next() % 40 - 5;
  record.byLimit = in.Next() & 1;
  record.limit = in.Next() % 50 - 5;
  record.limitInMegabytes = in.Next() & 1;
  record.move = in.Next() & 1;
  record.includeSubfolders = in.Next() & 1;
  record.generations = in.Next() & 1;
  record.generationCount = static_cast<int8_t>(in.Next()) % 5;
  AddFilePurgeRecord(block, &record);
  const bool safe = folder == "D:\\P" || folder == "D:\\P\\" || folder == "D:\\P\\Sub";

  int stops = 0;
  const int stopAfter = 5 + in.Next();
  PurgeRun run;
  run.files = &files;
  run.block = block;
  run.now = kNow;
  struct Stop {
    int* asked;
    int after;
  } stop{&stops, stopAfter};
  run.context = &stop;
  // The count is not reset between passes: with stopAfter at 5, the sixth question and every later
  // one, in whichever pass, is answered with a stop.
  run.shouldStop = [](void* context) {
    auto* s = static_cast<Stop*>(context);
    return ++*s->asked > s->after;
  };
  // Copied before the first pass because the runs change files; write times and survivors are
  // judged by this copy.
  const auto before = files.files;
  for (int pass = 0; pass < 3; ++pass) RunFilePurgeRecord(block, 0, run);

  Check(files.clashes == 0);
  if (!safe) Check(files.log.empty());
  Check(files.Has("D:\\Other\\precious") && files.Has("C:\\Home\\settings"));
  for (const std::string& change : files.log) {
    // The source path lies between the first space and " > ", or runs to the end without one. In
    // "x D:\P\a > D:\T\a" that is 8 - 1 - 1 = 6 characters.
    const std::string from = change.substr(change.find(' ') + 1, change.find(" > ") == std::string::npos
                                                                     ? std::string::npos
                                                                     : change.find(" > ") - change.find(' ') - 1);
    Check(Below(from, "D:\\P") && !Below(from, "D:\\P\\L"));
    Check(!files.inUse.count(from) && from != queued);
    // A path absent from the copy has no original write time to check. A file exactly two minutes
    // old passes.
    auto found = before.find(from);
    if (found != before.end()) Check(found->second + 2 * kMinute <= kNow);
  }
  // This starts from the files, not the log, so a loss that was never logged is caught too.
  for (const auto& file : before) {
    if (files.inUse.count(file.first) || file.first == queued) Check(files.Has(file.first));
  }
  FreeConfiguration(block);
  return 0;
}
