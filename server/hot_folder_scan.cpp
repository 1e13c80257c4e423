/*
 * Turns the files lying in a channel's input folder into job queue entries. ScanChannelFolder
 * first lists the whole folder, then takes each file through its tests in a fixed order:
 * attributes and stability under the listed name, the rename to the mapped name, and only then the
 * side-file, duplicate and refusal tests, the test-open and the queueing. Access to the file
 * system and the clocks goes through HotFolderFiles. A file that fails a test is passed over, and
 * the result tells the caller whether to scan again.
 */
#include "server/hot_folder_scan.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "base/path_names.h"
#include "server/job_queue.h"

namespace {

struct ListedFile {
  std::string name;
  uint32_t attributes;
  uint64_t size;
  uint32_t writeMinutes;
};

// Copies the name, because the entry may point into a buffer that the next listed file overwrites.
void Collect(const HotFolderEntry& entry, void* context) {
  static_cast<std::vector<ListedFile>*>(context)->push_back(
      {entry.name != nullptr ? entry.name : "", entry.attributes, entry.size, entry.writeMinutes});
}

int LowerChar(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

bool EndsWithIgnoringCase(const std::string& name, const char* end, size_t endLength) {
  if (endLength > name.size()) return false;
  const char* tail = name.c_str() + name.size() - endLength;
  for (size_t i = 0; i < endLength; ++i) {
    if (LowerChar(static_cast<unsigned char>(tail[i])) != LowerChar(static_cast<unsigned char>(end[i]))) return false;
  }
  return true;
}

// Tries each prefix of name that is long enough and looks for the part at its end. An empty part
// is not found anywhere, so an unused marker skips no file.
bool ContainsIgnoringCase(const std::string& name, const char* part, size_t partLength) {
  if (partLength == 0 || partLength > name.size()) return false;
  for (size_t at = 0; at + partLength <= name.size(); ++at) {
    if (EndsWithIgnoringCase(name.substr(0, at + partLength), part, partLength)) return true;
  }
  return false;
}

// The extension: what follows the last '.' that is not the first character.
size_t ExtensionLength(const std::string& name) {
  size_t dot = name.rfind('.');
  // "photo.tif" gives 3 and "photo." gives 0; ".tif" and "photo" have no extension and give npos.
  if (dot == std::string::npos || dot == 0) return std::string::npos;
  return name.size() - dot - 1;
}

constexpr int kPlateSlots[4] = {3, 4, 5, 6};
constexpr int kCaptionMarkerSlot = 12;
constexpr int kSecondMarkerSlot = 13;

bool IsPlateFile(const ChannelRecord& channel, const std::string& name, size_t ownExtension) {
  for (int slot : kPlateSlots) {
    const char* plate = channel.namingTable[slot];
    size_t length = strnlen(plate, sizeof(channel.namingTable[slot]));
    // The whole extension must match: a plate extension "c" does not claim "a.doc".
    if (length == 0 || length != ownExtension) continue;
    if (EndsWithIgnoringCase(name, plate, length)) return true;
  }
  return false;
}

bool IsCaptionPart(const ChannelRecord& channel, const std::string& name) {
  if (!channel.mergeCaptionText || name.size() <= 4) return false;
  if (std::strncmp(channel.mergeImageExtension, "RRR", sizeof(channel.mergeImageExtension)) != 0) return false;
  for (int slot : {kCaptionMarkerSlot, kSecondMarkerSlot}) {
    const char* marker = channel.namingTable[slot];
    if (ContainsIgnoringCase(name, marker, strnlen(marker, sizeof(channel.namingTable[slot])))) return true;
  }
  return false;
}

std::string JoinPath(const char* folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + name;
}

bool SameInputFolder(const ConfigurationBlock* block, int a, int b) {
  const char* first = GetChannelInputFolder(block, a);
  const char* second = GetChannelInputFolder(block, b);
  return first != nullptr && second != nullptr && std::strcmp(first, second) == 0;
}

}  // namespace

bool IsChannelSideFile(const ChannelRecord& channel, const char* text) {
  const std::string name = text;
  const size_t ownExtension = ExtensionLength(name);
  if (name.size() > 4 && ownExtension != std::string::npos) {
    for (const char* end : {"txt", "tmp", "prf"}) {
      if (EndsWithIgnoringCase(name, end, 3)) return true;
    }
    if (IsPlateFile(channel, name, ownExtension)) return true;
    if (channel.mergeCaptionText) {
      size_t length = strnlen(channel.captionExtension, sizeof(channel.captionExtension));
      if (length > 0 && EndsWithIgnoringCase(name, channel.captionExtension, length)) return true;
    }
  }
  return IsCaptionPart(channel, name);
}

int ScanChannelFolder(ConfigurationBlock* block, int channel, HotFolderFiles& files, FileStabilityTable& table,
                      PendingCrash* crash, const RefusedInputs* refused) {
  ChannelRecord* record = GetChannelPointer(block, channel);
  if (record == nullptr) return 0;
  // The record's field may be full without a closing zero, so the copy is one byte longer.
  char folder[sizeof(record->inputFolder) + 1];
  std::memcpy(folder, record->inputFolder, sizeof(record->inputFolder));
  folder[sizeof(record->inputFolder)] = 0;
  if (!files.IsAccessible(folder)) return 0;

  // Stays behind if the process dies during the scan and so names the channel it was working on.
  // Each way out from here must therefore reach DeleteCrashMarker.
  files.WriteCrashMarker(channel);
  const uint32_t nowMinutes = files.NowMinutes();
  const uint64_t nowSeconds = files.NowSeconds();
  ForgetStaleStabilityEntries(table, channel, nowSeconds);
  // Listed in full before any rename, so that renamed files cannot disturb the running listing.
  std::vector<ListedFile> listed;
  files.ListFolder(folder, Collect, &listed);
  const bool readOnly = files.IsOnCdRom(folder);

  bool metNew = false, openFailed = false, queuedNew = false;
  for (ListedFile& file : listed) {
    if (GetJobQueueCount(block) >= kMaxJobQueueEntries) break;
    if (file.attributes & (kScanFolder | kScanHidden | kScanSystem)) continue;
    if (file.name.empty() || file.name.find(':') != std::string::npos) continue;
    std::string path = JoinPath(folder, file.name);
    // Combines both streams, so growth in the resource stream alone also counts as a change.
    const uint32_t sizeKey = static_cast<uint32_t>(file.size) + files.GetResourceStreamSize(path.c_str());
    if (CheckFileStable(table, record->delayUntilStable, file.name.c_str(), sizeKey, channel, nowSeconds) == -1) {
      continue;
    }
    // An empty file may still be waiting for its data: with the clock at minute 500, one written
    // at 490 waits and one written at 489 goes on.
    if (file.size == 0 && nowMinutes - file.writeMinutes <= kEmptyFileWaitMinutes) continue;
    char newName[256] = {0};
    if (!files.RenameWithCharMap(folder, file.name.c_str(), newName,
                                 reinterpret_cast<const uint8_t (*)[4]>(record->fileNameCharMap))) {
      // Most often still held by its writer: like a failed test-open, scan again.
      metNew = openFailed = true;
      continue;
    }
    file.name.assign(newName, strnlen(newName, sizeof(newName) - 1));
    if (file.name.empty() || file.name.size() >= kQueueNameLimit) continue;
    if (IsChannelSideFile(*record, file.name.c_str())) continue;
    if (FindJobQueueEntry(block, file.name.c_str()) >= 0) continue;
    if (refused != nullptr && refused->Contains(JoinPath(folder, file.name).c_str())) continue;

    metNew = true;
    path = JoinPath(folder, file.name);
    // A read-only file would fail the test-open for writing.
    files.SetNormalAttributes(path.c_str());
    if (!files.TestOpen(path.c_str(), readOnly)) {
      openFailed = true;
      continue;
    }
    if (!AddJobQueueEntry(block, file.name.c_str(), channel)) break;
    int index = GetJobQueueCount(block) - 1;
    // A crash met at start is pinned on one file only: that entry gets the error-folder state, and
    // clearing the pending crash lets the files after it queue normally.
    if (crash != nullptr && crash->channel >= 0 &&
        (crash->channel == channel || SameInputFolder(block, crash->channel, channel)) &&
        (crash->name[0] == 0 || NamesEqualNoCase(crash->name, file.name.c_str()))) {
      SetJobQueueEntryState(block, index, kJobQueueToErrorFolder);
      ClearPendingCrash(crash);
    } else {
      queuedNew = true;
    }
  }
  files.DeleteCrashMarker();
  if (!metNew) return 1;
  // A file that could not be opened or moved has to be met again, whatever else was queued.
  if (openFailed) return 0;
  return queuedNew ? 1 : 0;
}

namespace {

// Folds only a to z, the same way for adding and looking up, so paths match whatever the case of
// these letters; null counts as an empty path.
std::string FoldPath(const char* path) {
  std::string folded = path != nullptr ? path : "";
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return folded;
}

}  // namespace

void RefusedInputs::Add(const char* path) { paths_.insert(FoldPath(path)); }

bool RefusedInputs::Contains(const char* path) const { return paths_.count(FoldPath(path)) != 0; }
