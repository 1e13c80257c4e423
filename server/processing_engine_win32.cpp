// The hot-folder engine over the real system: change notifications, timed boxes, the
// crash marker in the home folder and the file operations of the pipeline.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "base/configuration_access.h"
#include "base/file_record.h"
#include "base/folder_scan.h"
#include "base/language_strings.h"
#include "base/message_box.h"
#include "colour/profile_files.h"
#include "server/conversion_job.h"
#include "server/crash_marker.h"
#include "server/file_purge.h"
#include "server/job_file_services.h"
#include "server/engine_status.h"
#include "server/engine_stop.h"
#include "server/history_log.h"
#include "server/processing_engine.h"

namespace {

// Renames, arrivals, growth and rewrites of files wake a wait; a mere change of attributes does
// not.
constexpr DWORD kChangeFilter =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;  // 0x19
constexpr uint32_t kWaitStepMs = 250;  // long waits are cut so that a stop request ends them
constexpr int32_t kCopyBlock = 8192;

// Stays empty until the first RunProcessingEngine call forms it. While it is empty the marker
// methods touch no file and the read answers -1.
char g_markerPath[MAX_PATH * 2];

// Holds no data of its own: state lives in the marker path above and in the process-wide objects
// its accessors return, so one static instance serves every engine call.
class Win32EngineSystem final : public EngineSystem {
 public:
  uint64_t WallSeconds() override { return static_cast<uint64_t>(std::time(nullptr)); }
  bool Sleep(uint32_t milliseconds) override { return SleepUnlessEngineStopped(milliseconds); }
  bool StopRequested() override { return IsEngineStopRequested(); }

  // Watches the folder itself, not its subfolders (the FALSE). Both failure values,
  // INVALID_HANDLE_VALUE and null, become kNoNotification, so callers have one value to test.
  intptr_t CreateChangeNotification(const char* folder) override {
    HANDLE handle = FindFirstChangeNotificationA(folder, FALSE, kChangeFilter);
    return handle == INVALID_HANDLE_VALUE || handle == nullptr ? kNoNotification : reinterpret_cast<intptr_t>(handle);
  }
  // A notification handle stays signalled after a change until it is rearmed; without this call
  // the next wait on it would return at once.
  void RearmChangeNotification(intptr_t handle) override {
    FindNextChangeNotification(reinterpret_cast<HANDLE>(handle));
  }
  // Answers the index of a signalled handle, the lowest if several are, or -1 for a time-out, a
  // stop request, a failed wait or a count outside 1 to MAXIMUM_WAIT_OBJECTS. A wait of 1000 ms
  // runs as four steps of 250, with the stop request looked at between them.
  int WaitForChange(const intptr_t* handles, int count, uint32_t milliseconds) override {
    if (count <= 0 || count > MAXIMUM_WAIT_OBJECTS) return -1;
    HANDLE list[MAXIMUM_WAIT_OBJECTS];
    for (int i = 0; i < count; ++i) list[i] = reinterpret_cast<HANDLE>(handles[i]);
    uint32_t left = milliseconds;
    do {
      const uint32_t step = std::min(left, kWaitStepMs);
      const DWORD woke = WaitForMultipleObjects(static_cast<DWORD>(count), list, FALSE, step);
      // With bWaitAll FALSE the result is WAIT_OBJECT_0 plus the index; WAIT_TIMEOUT and
      // WAIT_FAILED lie above that range.
      if (woke < WAIT_OBJECT_0 + static_cast<DWORD>(count)) return static_cast<int>(woke - WAIT_OBJECT_0);
      if (woke != WAIT_TIMEOUT) return -1;
      // The step is at most what is left, so the unsigned value cannot wrap: 600 goes 350, 100, 0.
      // The loop tests at its end, so a wait of 0 ms still polls the handles once.
      left -= step;
    } while (left > 0 && !IsEngineStopRequested());
    return -1;
  }

  HotFolderFiles& Folders() override { return SystemHotFolderFiles(); }
  // The :: calls the free function; without it the method would call itself. The same holds for
  // CompleteFileByPrefix and the file deletions below.
  bool IsFolderAccessible(const char* folder) override { return ::IsFolderAccessible(folder) != 0; }
  InputFileRemover& Remover() override { return SystemInputFileRemover(); }
  FileStabilityTable& StabilityTable() override { return GetFileStabilityTable(); }

  void ShowTimedNotice(const char* text, const char* caption, int seconds) override {
    ShowTimedMessageBox(nullptr, nullptr, text, caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND, IDOK,
                        static_cast<uint32_t>(seconds) * 1000u);
  }
  // Answers 0 without a box for kinds other than 1, 2 and 4; otherwise the button, IDRETRY or
  // IDCANCEL. A box that nobody answers counts as IDCANCEL, so an unattended machine does not
  // retry on its own.
  int AskRetryAfterJobError(int kind, int seconds, const char* outputPath) override {
    const char* caption = kind == 1   ? LanguageText(IDS_DISKISFULL)
                          : kind == 2 ? LanguageText(IDS_DISKERROR)
                          : kind == 4 ? LanguageText(IDS_PROFILEMISSING)
                                      : nullptr;
    if (caption == nullptr) return 0;
    char text[700];
    std::snprintf(text, sizeof text, "%s %s", LanguageText(IDS_CANNOTWRITE), outputPath);
    return ShowTimedMessageBox(nullptr, nullptr, text, caption, MB_RETRYCANCEL | MB_ICONERROR | MB_SETFOREGROUND,
                               IDCANCEL, static_cast<uint32_t>(seconds) * 1000u);
  }

  // The -1 for a missing marker differs from the result for an empty one, which comes from
  // ReadWholeFile.
  int32_t ReadCrashMarker(uint8_t* buffer, int32_t size) override {
    if (!g_markerPath[0] || !IsFile(g_markerPath)) return -1;
    return ReadWholeFile(g_markerPath, buffer, size);
  }
  void WriteCrashMarker(const uint8_t* bytes, int32_t length) override {
    if (g_markerPath[0]) WriteWholeFile(g_markerPath, bytes, length);
  }
  void DeleteCrashMarker() override {
    if (g_markerPath[0]) ::DeleteFileA(g_markerPath);
  }

  // The file is closed again at once, so the answer holds just for this moment and the engine
  // keeps no handle on the input.
  bool CanOpenForReading(const char* path) override {
    FileRecord record;
    if (!OpenFileRecord(&record, path, kFileRead)) return false;
    CloseFileRecord(&record);
    return true;
  }
  // Asks for attributes, so a folder of that name counts as existing too.
  bool FileExists(const char* path) override { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }
  bool DeleteFile(const char* path) override {
    // Windows refuses to delete a read-only file, so the attributes are reset first. A failure
    // here is ignored: the deletion's own result is the answer.
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    return ::DeleteFileA(path) != 0;
  }
  // A folder that exists already counts as success, a plain file of that name does not. One level
  // is made; the parent must exist.
  bool CreateFolder(const char* path) override {
    if (CreateDirectoryA(path, nullptr)) return true;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  // Copies to "<to>.tmp", compares the sizes and then renames, so that a file under the final name
  // is a complete copy. An existing target is refused, not overwritten, and a failed copy, check
  // or rename deletes the temporary file.
  bool CopyFileVerified(const char* from, const char* to) override {
    char temporary[MAX_PATH * 2];
    const int n = std::snprintf(temporary, sizeof temporary, "%s.tmp", to);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof temporary || FileExists(to)) return false;
    // A temporary file left by an interrupted copy would make CopyFileA fail, as its TRUE forbids
    // overwriting.
    DeleteFile(temporary);
    if (!CopyFileA(from, temporary, TRUE)) {
      DeleteFile(temporary);
      return false;
    }
    // Replaces the attributes CopyFileA took over from the source, such as read-only, and hides
    // the file until it has its final name.
    SetFileAttributesA(temporary, FILE_ATTRIBUTE_HIDDEN);
    const int64_t source = GetFileSizeByName(from);
    const int64_t copy = GetFileSizeByName(temporary);
    // Without MOVEFILE_REPLACE_EXISTING the rename fails if a target has appeared since the first
    // check. MOVEFILE_WRITE_THROUGH makes the call return after the move has reached the disk.
    if (source < 0 || copy != source || !MoveFileExA(temporary, to, MOVEFILE_WRITE_THROUGH)) {
      DeleteFile(temporary);
      return false;
    }
    // The rename keeps the attributes, so the hidden one is taken off here.
    SetFileAttributesA(to, FILE_ATTRIBUTE_NORMAL);
    return true;
  }
  bool CompleteFileByPrefix(char* path) override { return ::CompleteFileByPrefix(path) != 0; }
  // Unlike CopyFileVerified this writes straight into the target; an answer of false can leave a
  // partly written file there.
  bool CopyIntoFile(const char* source, const char* target) override {
    FileRecord in, out;
    if (!OpenFileRecord(&in, source, kFileRead)) return false;
    if (!CreateFileRecordWithFolders(&out, target)) {
      CloseFileRecord(&in);
      return false;
    }
    // Static storage keeps the block off the stack, and one per thread keeps two copying threads
    // apart.
    static thread_local char block[kCopyBlock];
    bool ok = true;
    for (;;) {
      // A file of 20000 bytes gives 8192, 8192, 3616 and then 0, which ends the loop; a negative
      // count ends it as a failure.
      const int32_t n = ReadFileRecord(&in, block, kCopyBlock);
      if (n < 0) ok = false;
      if (n <= 0) break;
      if (WriteFileRecord(&out, block, n) != n) {
        ok = false;
        break;
      }
    }
    if (GetFileRecordError(&in) || GetFileRecordError(&out)) ok = false;
    CloseFileRecord(&in);
    // Closing the written file can fail as well, so its result counts towards the answer.
    if (!CloseFileRecord(&out)) ok = false;
    return ok;
  }
  void WriteNeutralProfile(const char* path) override { WriteNeutralProfileFile(path); }

  void AddHistoryLine(ConfigurationBlock* block, int code) override { AddHistoryLogLine(block, code); }
  void CountStatistics(ConfigurationBlock* block, int queueIndex, int modeCode, uint64_t outputBytes) override {
    UpdateChannelStatistics(block, queueIndex, modeCode, outputBytes);
  }
  void Event(ConfigurationBlock* block, int event) override { WriteProcessLog(block, event); }
  JobProgressCallback ConversionProgress() override { return OnConversionProgress; }
  JobProgressCallback OutputProgress() override { return OnOutputProgress; }

  void RunFilePurge(ConfigurationBlock* block, int index) override { RunFilePurgeRecord(block, index); }
  // The exception is the restart: ProcessingThreadMain catches what leaves the engine and calls
  // RestartAfterCrash.
  void RestartForMemory() override { throw std::bad_alloc(); }
  const ConversionJobCalls& Job() override { return RealConversionJob(); }
  JobFileServices* JobFiles() override { return &SystemJobFileServices(); }
};

}  // namespace

// Sets up what the loop relies on before entering it: the marker path, the system object and, for
// a new configuration, a cleared stability table. Without a configuration it returns 0 and changes
// nothing. The path argument is not used.
int RunProcessingEngine(ConfigurationBlock** configuration, const char*) {
  if (configuration == nullptr || *configuration == nullptr) return 0;
  char home[kHomeFolderBytes + 1];
  GetHomeFolder(*configuration, home);
  // Formed anew on each call, since the home folder comes from the configuration, which can change
  // between calls.
  std::snprintf(g_markerPath, sizeof g_markerPath, "%s\\%s", home, kCrashMarkerName);
  SetHotFolderCrashMarkerPath(g_markerPath);
  static Win32EngineSystem system;
  // A configuration loaded since the last call (New, Open) starts with no stability
  // entries and no file in progress.
  static ConfigurationBlock* seen = nullptr;
  if (*configuration != seen) {
    seen = *configuration;
    ClearFileStabilityTable(GetFileStabilityTable());
    seen->jobRequest.inputPath[0] = 0;
  }
  return RunEngineLoop(configuration, GetEngineState(), system);
}
