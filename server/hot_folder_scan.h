// The folder scan of a channel: lists its input folder and queues every file that is
// ready. Skipped are folders, hidden and system files, side streams (any name with
// ':', which some file systems list as files), files still growing (file_stability.h),
// empty files written 10 minutes ago or later, names that do not fit a queue entry,
// side files (".txt", ".tmp", ".prf", the channel's plate and caption extensions),
// the caption parts of name pairs, names already queued and files that cannot be
// opened. Names are first moved to their character-map form; a file that cannot be
// moved (still held by its writer) counts as one that cannot be opened.
#pragma once
#include <set>
#include <string>

#include "server/crash_marker.h"
#include <cstdint>

#include "base/channel_record.h"
#include "base/configuration_block.h"
#include "server/file_stability.h"

constexpr uint32_t kScanFolder = 1;
constexpr uint32_t kScanHidden = 2;
constexpr uint32_t kScanSystem = 4;
constexpr int kQueueNameLimit = 250;
constexpr uint32_t kEmptyFileWaitMinutes = 10;

struct HotFolderEntry {
  const char* name;
  uint32_t attributes;    // kScanFolder, kScanHidden, kScanSystem bits
  uint64_t size;
  uint32_t writeMinutes;  // last write in local minutes (FileTimeToMinutes)
};
using HotFolderVisitor = void (*)(const HotFolderEntry& entry, void* context);

// What the scan needs of the system.
class HotFolderFiles {
 public:
  virtual ~HotFolderFiles() = default;
  virtual bool IsAccessible(const char* folder) = 0;
  // Lists the folder's entries (not "." and ".."); false when it cannot be listed.
  virtual bool ListFolder(const char* folder, HotFolderVisitor visit, void* context) = 0;
  virtual uint32_t GetResourceStreamSize(const char* path) = 0;
  // Moves the file to its character-map name; `newName` (256 bytes) gets the name it
  // has now. False when it could not be moved.
  virtual bool RenameWithCharMap(const char* folder, const char* name, char* newName, const uint8_t map[256][4]) = 0;
  virtual void SetNormalAttributes(const char* path) = 0;
  // Opens and closes the file, for reading only or for reading and writing.
  virtual bool TestOpen(const char* path, bool readOnly) = 0;
  virtual bool IsOnCdRom(const char* folder) = 0;
  virtual void WriteCrashMarker(int channel) = 0;
  virtual void DeleteCrashMarker() = 0;
  virtual uint32_t NowMinutes() = 0;   // local minutes
  virtual uint64_t NowSeconds() = 0;   // monotonic seconds
};
HotFolderFiles& SystemHotFolderFiles();

// The side-file and caption-part rules of a name for the channel; true when skipped.
bool IsChannelSideFile(const ChannelRecord& channel, const char* name);

// Inputs the engine gave up on without moving them away (their paths do not fit, or
// they could be neither converted nor moved to the error folder): they stay in their
// folder and are not queued again during this process.
class RefusedInputs {
 public:
  void Add(const char* path);
  bool Contains(const char* path) const;
  size_t Count() const { return paths_.size(); }

 private:
  std::set<std::string> paths_;  // folded to upper case
};

// Scans the channel's folder. `crash` (may be null) holds a crash met at start
// (channel -1 for none): the file of its name, or with no name the first file queued
// from that channel's folder (or one with the same input folder), gets state 2 and
// the pending crash is cleared. Inputs in `refused` (may be null) are skipped.
// 1 when the scan completed, 0 when the folder must be scanned again.
int ScanChannelFolder(ConfigurationBlock* block, int channel, HotFolderFiles& files, FileStabilityTable& table,
                      PendingCrash* crash, const RefusedInputs* refused = nullptr);

// The crash marker file the system scan writes (4 bytes, the channel index) while it
// test-opens files, and deletes after; none while the path is empty (Win32 build).
void SetHotFolderCrashMarkerPath(const char* path);
