/*
 * Watches the channels' input folders and works through the job queue in one loop until a stop is
 * requested. Each pass waits at the run gate; while the queue is below its limit it checks the
 * records, scans folders and waits for changes, and then WorkOnQueueHead gets a queue that is not
 * empty. A signalled folder is not scanned at once: MarkSignalled sets its `rescan` flag, and a
 * later WatchChannels does the scan. CheckChannels must run before WatchChannels, so that a
 * damaged channel is already switched off when folders are scanned.
 */
#include "server/processing_engine.h"

#include <cstdio>
#include <cstring>

#include "base/channel_record.h"
#include "base/configuration_access.h"
#include "base/file_purge_record.h"
#include "base/language_strings.h"
#include "server/file_pipeline.h"

namespace {

bool IsWatchedFolder(const char* folder) { return folder[0] != 0 && (folder[1] == ':' || folder[1] == '\\'); }

// Switches off damaged file-purging records and runs the enabled ones, every 120 s.
void CheckFilePurging(ConfigurationBlock* block, EngineState& state, EngineSystem& system) {
  const uint64_t now = system.WallSeconds();
  // 0 stands for "not checked yet", so the first pass checks at once. The subtraction is unsigned:
  // a clock set back wraps to a huge difference and leads to a check instead of a long pause.
  if (state.lastPurgeCheck != 0 && now - state.lastPurgeCheck <= kPurgeCheckSeconds) return;
  state.lastPurgeCheck = now != 0 ? now : 1;
  const int count = GetFilePurgeCount(block);
  for (int i = 0; i < count; ++i) {
    FilePurgeRecord* record = GetFilePurgePointer(block, i);
    if (record == nullptr) continue;
    if ((record->enabled != 0 && record->enabled != 1) || record->guard != kRecordGuard) {
      char name[sizeof(record->name) + 1];
      // The stored name may fill its field without a NUL, so the precision bounds the read.
      std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof(record->name)), record->name);
      ShowCorruptedRecordNotice(system, name);
      record->enabled = 0;
    }
    if (record->enabled == 1) system.RunFilePurge(block, i);
  }
}

// Switches off damaged channel records.
void CheckChannels(ConfigurationBlock* block, EngineSystem& system) {
  const int count = GetChannelCount(block);
  for (int i = 0; i < count; ++i) {
    ChannelRecord* channel = GetChannelPointer(block, i);
    if (channel == nullptr) continue;
    // A first character below '!' means an empty folder, a blank or a control character. The
    // unsigned cast keeps characters above 127 from counting as negative and failing this test.
    if ((channel->active != 0 && channel->active != 1) || static_cast<unsigned char>(channel->inputFolder[0]) < '!' ||
        channel->guard != kRecordGuard) {
      if (channel->active == 0 && channel->guard == kRecordGuard) continue;  // an unused, empty channel
      char name[sizeof(channel->name) + 1];
      std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof(channel->name)), channel->name);
      ShowCorruptedRecordNotice(system, name);
      channel->active = 0;
    }
  }
}

// handles[k] and channels[k] belong together. Channels without a handle are left out, so a
// position in the list is not a channel index.
struct WaitList {
  int count = 0;
  intptr_t handles[kMaxChannels];
  int channels[kMaxChannels];
};

void WatchChannels(ConfigurationBlock* block, EngineState& state, EngineSystem& system, WaitList& list) {
  const int count = GetChannelCount(block);
  for (int i = 0; i < count && i < kMaxChannels; ++i) {
    ChannelRecord* channel = GetChannelPointer(block, i);
    if (channel == nullptr) continue;
    char folder[sizeof(channel->inputFolder) + 1];
    std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(sizeof(channel->inputFolder)), channel->inputFolder);
    if (channel->active != 1 || !IsWatchedFolder(folder)) {
      // Dropping the handle also means that a channel switched on again starts with a scan,
      // through the branch for channels without one.
      CloseChannelChangeHandle(block, i);
      continue;
    }
    if (GetChannelChangeHandle(block, i) == kNoChangeHandle) {
      ScanChannelFolder(block, i, system.Folders(), system.StabilityTable(), &state.crash, &state.refused);
      // A folder that cannot be reached gets no handle, so the next pass comes back to this
      // branch, scans and tries again.
      if (system.IsFolderAccessible(folder)) SetChannelChangeHandle(block, i, system.CreateChangeNotification(folder));
    } else if (state.rescan[i]) {
      // The flag stays set when the scan answers false, which repeats the scan on the next pass.
      if (ScanChannelFolder(block, i, system.Folders(), system.StabilityTable(), &state.crash, &state.refused))
        state.rescan[i] = 0;
    }
    const intptr_t handle = GetChannelChangeHandle(block, i);
    if (handle != kNoChangeHandle) {
      list.handles[list.count] = handle;
      list.channels[list.count] = i;
      ++list.count;
    }
  }
}

void MarkSignalled(ConfigurationBlock* block, EngineState& state, EngineSystem& system, const WaitList& list,
                   int index) {
  system.RearmChangeNotification(list.handles[index]);
  state.rescan[list.channels[index]] = 1;
  (void)block;
}

void WaitForChanges(ConfigurationBlock* block, EngineState& state, EngineSystem& system, const WaitList& list) {
  const bool queueEmpty = GetJobQueueCount(block) == 0;
  if (list.count == 0) {
    if (queueEmpty) system.Sleep(kIdleSleepMs);
    return;
  }
  if (list.count <= kWaitSlice) {
    // With jobs waiting the wait time is 0, so watching folders does not hold up the queue.
    const int index = system.WaitForChange(list.handles, list.count, queueEmpty ? kWaitQueuedEmptyMs : 0);
    if (index >= 0 && index < list.count) MarkSignalled(block, state, system, list, index);
    return;
  }
  // Too many handles for one wait are taken slice by slice, and just with an empty queue, since
  // each slice may use up its own wait time.
  if (!queueEmpty) return;
  for (int start = 0; start < list.count && !system.StopRequested(); start += kWaitSlice) {
    const int n = list.count - start < kWaitSlice ? list.count - start : kWaitSlice;
    const int index = system.WaitForChange(list.handles + start, n, kWaitSliceMs);
    if (index >= 0 && index < n) {
      // `index` counts within the slice; `start` turns it into a position in the whole list. The
      // first signalled slice ends the round.
      MarkSignalled(block, state, system, list, start + index);
      return;
    }
  }
}

}  // namespace

EngineState& GetEngineState() {
  static EngineState state;
  return state;
}

void ShowCorruptedRecordNotice(EngineSystem& system, const char* name) {
  char text[512];
  std::snprintf(text, sizeof text, kEngineCorruptedFormat, LanguageText(IDS_BADCHANNEL), name,
                LanguageText(IDS_CHANNELISSTOPPED));
  system.ShowTimedNotice(text, name, kDamagedRecordNoticeSeconds);
}

void StartEngineProcess(ConfigurationBlock* block, EngineState& state, EngineSystem& system) {
  // A later RunEngineLoop with the same state keeps its crash record and flags.
  if (state.firstCallDone) return;
  state.firstCallDone = true;
  uint8_t marker[kCrashMarkerBytes + 1];
  const int32_t length = system.ReadCrashMarker(marker, sizeof marker);
  if (length >= 0) {
    // An unreadable marker counts as none. It is deleted either way, so the same marker is not
    // read again at the next start.
    if (!ParseCrashMarker(marker, static_cast<size_t>(length), GetChannelCount(block), &state.crash))
      ClearPendingCrash(&state.crash);
    system.DeleteCrashMarker();
  } else {
    ClearPendingCrash(&state.crash);
  }
  std::memset(state.done, 0, sizeof state.done);
  std::memset(state.rescan, 0, sizeof state.rescan);
}

int RunEngineLoop(ConfigurationBlock** configuration, EngineState& state, EngineSystem& system) {
  if (configuration == nullptr || *configuration == nullptr) return 0;
  StartEngineProcess(*configuration, state, system);
  int idle = 0;
  while (!system.StopRequested()) {
    // Fetched anew on each pass, so a block exchanged behind `configuration` is picked up.
    ConfigurationBlock* block = *configuration;
    if (block == nullptr) return 0;
    // The setup windows hold the engine here; a held engine parks until released.
    if (!WaitAtEngineRunGate(block, static_cast<int>(kRunGateStepMs))) continue;
    // At the limit a pass skips checks and scans and just works the queue down.
    if (GetJobQueueCount(block) < kQueueScanLimit) {
      CheckFilePurging(block, state, system);
      CheckChannels(block, system);
      WaitList list;
      WatchChannels(block, state, system, list);
      WaitForChanges(block, state, system, list);
      if (GetJobQueueCount(block) == 0) {
        // Were kIdleRescanPasses 3, three passes with an empty queue would count up and the fourth
        // would flag the active channels, which the next WatchChannels scans even without a change
        // signal. Passes with jobs leave the count as it is.
        if (idle >= kIdleRescanPasses) {
          idle = 0;
          const int count = GetChannelCount(block);
          for (int i = 0; i < count && i < kMaxChannels; ++i) {
            const ChannelRecord* channel = GetChannelPointer(block, i);
            if (channel != nullptr && channel->active == 1) state.rescan[i] = 1;
          }
        } else {
          ++idle;
        }
      }
    }
    // The stop may have come during the wait, so it is asked again before another job starts.
    if (system.StopRequested()) break;
    if (GetJobQueueCount(block) == 0) continue;
    if (!WorkOnQueueHead(block, state, system)) break;
  }
  LeaveEngineRunGate(*configuration);
  return 0;
}
