// Accessors of the channel and file-purging records, the folders and the status.
// They run with the engine held (setup windows) or on the processing thread; the
// job queue and the history have their own lock (configuration_queue.cpp).
#include <cstring>

#include "base/configuration_access.h"
#include "base/configuration_internal.h"
#include "base/memory.h"

namespace {

// Covers the null block as well as the range, so callers may use the block and the channel entry
// once this passes.
bool IsChannelIndex(const ConfigurationBlock* block, int index) {
  return block && index >= 0 && index < block->channelCount;
}

bool IsFilePurgeIndex(const ConfigurationBlock* block, int index) {
  return block && index >= 0 && index < block->filePurgeCount;
}

// The size comes from the type alone, so data must be a complete block of that type. The caller
// owns the copy.
uint8_t* CopyOfBlock(const uint8_t* data, int type) {
  if (!data) return nullptr;
  const uint32_t size = GetRoutingBlockSize(type);
  auto* copy = static_cast<uint8_t*>(MemAlloc(size));
  std::memcpy(copy, data, size);
  return copy;
}

// Moves the copy into a stored channel: the record as given (texts terminated, no
// pointer words) and the copy's rule data, freeing what the stored channel held.
void TakeCopy(ChannelCopy* stored, ChannelCopy* copy) {
  // The old rule data goes first, so stored must already be initialised and must not be the same
  // object as copy.
  ReleaseChannelCopy(stored);
  stored->record = copy->record;
  TerminateChannelTexts(&stored->record);
  std::memset(stored->record.routingSlots, 0, sizeof stored->record.routingSlots);
  for (int type = 0; type < kRoutingTypes; ++type) {
    stored->routing[type] = copy->routing[type];
    // Clearing the source pointer completes the change of owner: releasing the caller's copy later
    // cannot free a block the stored channel now uses.
    copy->routing[type] = nullptr;
  }
}

// The offset must name a text field of ChannelRecord. The channel itself is not counted, so 0
// means that no other channel matches or that the index is invalid.
int CountSharing(const ConfigurationBlock* block, int index, size_t folderOffset) {
  if (!IsChannelIndex(block, index)) return 0;
  const ConfigurationLive* live = LiveOf(block);
  const char* folder = reinterpret_cast<const char*>(&live->channels[index]->record) + folderOffset;
  int count = 0;
  for (int i = 0; i < block->channelCount; ++i) {
    if (i == index) continue;
    const char* other = reinterpret_cast<const char*>(&live->channels[i]->record) + folderOffset;
    if (EqualsIgnoringCase(folder, other)) ++count;
  }
  return count;
}

// In CommonFolderKind order.
const size_t kCommonFolderOffsets[3] = {offsetof(ConfigurationBlock, commonErrorFolder),
                                        offsetof(ConfigurationBlock, commonUnknownFolder),
                                        offsetof(ConfigurationBlock, commonBadRoutingFolder)};

// Checks the kind but not the block, which the callers test for null beforehand.
char* CommonFolderField(ConfigurationBlock* block, int kind) {
  if (kind < 0 || kind >= 3) return nullptr;
  return reinterpret_cast<char*>(block) + kCommonFolderOffsets[kind];
}

}  // namespace

// Returns the new number of channels, not the index: with three channels present the result is 4
// and the new channel has index 3. On success the rule data moves out of copy; on -1 it stays with
// the caller.
int AddChannel(ConfigurationBlock* block, ChannelCopy* copy) {
  if (!block || !copy || block->channelCount >= kMaxChannels || block->channelCount < 0) return -1;
  ConfigurationLive* live = LiveOf(block);
  auto* stored = static_cast<ChannelCopy*>(MemAlloc(sizeof(ChannelCopy)));
  // TakeCopy begins by releasing what the target holds, so the new memory must not carry stray
  // pointers into it.
  ClearChannelCopy(stored);
  TakeCopy(stored, copy);
  const int index = block->channelCount;
  live->channels[index] = stored;
  live->changeHandles[index] = kNoChangeHandle;
  block->channelSlots[index] = 0;
  // The count goes up last, so the index checks admit the channel only after its pointer, handle
  // and slot are set.
  block->channelCount = index + 1;
  return block->channelCount;
}

// Refused while the queue holds any entry: entries name their channel by index, and
// the indices of later channels move.
int DeleteChannel(ConfigurationBlock* block, int index) {
  if (!IsChannelIndex(block, index) || GetJobQueueCount(block) > 0) return 0;
  ConfigurationLive* live = LiveOf(block);
  // This has to come before the shift below, after which the index stands for the next channel's
  // handle.
  CloseChannelChangeHandle(block, index);
  ReleaseChannelCopy(live->channels[index]);
  MemFree(live->channels[index]);
  const int last = block->channelCount - 1;
  // The three arrays are parallel and must move together. Deleting index 1 of 4 moves 2 to 1 and 3
  // to 2, and entry 3 is then cleared.
  for (int i = index; i < last; ++i) {
    live->channels[i] = live->channels[i + 1];
    live->changeHandles[i] = live->changeHandles[i + 1];
    block->channelSlots[i] = block->channelSlots[i + 1];
  }
  // Without this the last entry would repeat the pointer moved down from it or, when the last
  // channel is deleted, keep the freed one.
  live->channels[last] = nullptr;
  live->changeHandles[last] = kNoChangeHandle;
  block->channelSlots[last] = 0;
  block->channelCount = last;
  return 1;
}

int CountChannelsSharingInput(const ConfigurationBlock* block, int index) {
  return CountSharing(block, index, offsetof(ChannelRecord, inputFolder));
}

int CountChannelsSharingOutput(const ConfigurationBlock* block, int index) {
  return CountSharing(block, index, offsetof(ChannelRecord, outputFolder));
}

// The rule blocks are duplicated, so the caller can change them without touching the stored
// channel and has to release them or hand them on. An invalid index leaves out cleared.
void GetChannelCopy(const ConfigurationBlock* block, ChannelCopy* out, int index) {
  ClearChannelCopy(out);
  if (!IsChannelIndex(block, index)) return;
  const ChannelCopy* stored = LiveOf(block)->channels[index];
  out->record = stored->record;
  for (int type = 0; type < kRoutingTypes; ++type) out->routing[type] = CopyOfBlock(stored->routing[type], type);
}

// On success the rule blocks move into the channel and the pointers in copy become null; the rest
// of copy stays as it was.
int SetChannelRecord(ConfigurationBlock* block, ChannelCopy* copy, int index) {
  if (!IsChannelIndex(block, index) || !copy) return 0;
  TakeCopy(LiveOf(block)->channels[index], copy);
  // The handle belonged to the replaced record, so it is closed and the entry goes back to
  // kNoChangeHandle.
  CloseChannelChangeHandle(block, index);
  return 1;
}

int GetChannelCount(const ConfigurationBlock* block) { return block ? block->channelCount : 0; }

// Points into the stored record, not to a copy. SetChannelRecord changes that record in place,
// while DeleteChannel frees it; deleting another channel may change the index but not the address.
ChannelRecord* GetChannelPointer(ConfigurationBlock* block, int index) {
  return IsChannelIndex(block, index) ? &LiveOf(block)->channels[index]->record : nullptr;
}

const char* GetChannelInputFolder(const ConfigurationBlock* block, int index) {
  return IsChannelIndex(block, index) ? LiveOf(block)->channels[index]->record.inputFolder : nullptr;
}

const char* GetChannelOutputFolder(const ConfigurationBlock* block, int index) {
  return IsChannelIndex(block, index) ? LiveOf(block)->channels[index]->record.outputFolder : nullptr;
}

// Null can also mean that a valid channel holds no block of this type. The block stays owned by
// the channel and is released when SetChannelRecord or DeleteChannel replaces or removes it.
uint8_t* GetChannelRoutingBlock(ConfigurationBlock* block, int index, int type) {
  if (!IsChannelIndex(block, index) || type < 0 || type >= kRoutingTypes) return nullptr;
  return LiveOf(block)->channels[index]->routing[type];
}

// The limit is the array's capacity, not the channel count, so entries beyond the last channel can
// be read too.
intptr_t GetChannelChangeHandle(const ConfigurationBlock* block, int index) {
  if (!block || index < 0 || index >= kMaxChannels) return kNoChangeHandle;
  return LiveOf(block)->changeHandles[index];
}

// Overwrites the entry without closing the handle in it, so an open one needs
// CloseChannelChangeHandle first.
void SetChannelChangeHandle(ConfigurationBlock* block, int index, intptr_t handle) {
  if (!block || index < 0 || index >= kMaxChannels) return;
  LiveOf(block)->changeHandles[index] = handle;
}

void CloseChannelChangeHandle(ConfigurationBlock* block, int index) {
  if (!block || index < 0 || index >= kMaxChannels) return;
  // Taken by reference so that the reset below reaches the array; a second call then finds nothing
  // to close.
  intptr_t& handle = LiveOf(block)->changeHandles[index];
  if (handle != kNoChangeHandle) GetConfigurationServices().closeChangeHandle(handle);
  handle = kNoChangeHandle;
}

int AddFilePurgeRecord(ConfigurationBlock* block, const FilePurgeRecord* record) {
  if (!block || !record || block->filePurgeCount >= kMaxFilePurgeRecords || block->filePurgeCount < 0) return -1;
  ConfigurationLive* live = LiveOf(block);
  FilePurgeRecord added = *record;
  // The texts are terminated before the comparison below, which reads the folder as a string.
  TerminateFilePurgeTexts(&added);
  for (int i = 0; i < block->filePurgeCount; ++i) {
    // A folder that is already listed gives the same -1 as a full list or a null argument.
    if (EqualsIgnoringCase(live->filePurges[i]->folder, added.folder)) return -1;
  }
  added.guard = kRecordGuard;
  auto* stored = static_cast<FilePurgeRecord*>(MemAlloc(sizeof(FilePurgeRecord)));
  *stored = added;
  live->filePurges[block->filePurgeCount] = stored;
  // As in AddChannel, the result is the new count, one more than the index of the added record.
  return ++block->filePurgeCount;
}

int DeleteFilePurgeRecord(ConfigurationBlock* block, int index) {
  if (!IsFilePurgeIndex(block, index)) return 0;
  ConfigurationLive* live = LiveOf(block);
  MemFree(live->filePurges[index]);
  const int last = block->filePurgeCount - 1;
  // Only the pointers move, so the remaining records keep their addresses while their indices drop
  // by one.
  for (int i = index; i < last; ++i) live->filePurges[i] = live->filePurges[i + 1];
  live->filePurges[last] = nullptr;
  block->filePurgeCount = last;
  return 1;
}

void GetFilePurgeCopy(const ConfigurationBlock* block, FilePurgeRecord* out, int index) {
  if (IsFilePurgeIndex(block, index)) {
    *out = *LiveOf(block)->filePurges[index];
  } else {
    // An invalid index gives a zeroed record, so the caller reads empty texts and not leftovers.
    std::memset(out, 0, sizeof *out);
  }
}

int SetFilePurgeRecord(ConfigurationBlock* block, const FilePurgeRecord* record, int index) {
  if (!IsFilePurgeIndex(block, index) || !record) return 0;
  // The record is overwritten where it stands, so pointers from GetFilePurgePointer stay valid and
  // show the new values.
  FilePurgeRecord* stored = LiveOf(block)->filePurges[index];
  *stored = *record;
  TerminateFilePurgeTexts(stored);
  return 1;
}

int GetFilePurgeCount(const ConfigurationBlock* block) { return block ? block->filePurgeCount : 0; }

FilePurgeRecord* GetFilePurgePointer(ConfigurationBlock* block, int index) {
  return IsFilePurgeIndex(block, index) ? LiveOf(block)->filePurges[index] : nullptr;
}

const char* GetFilePurgeFolder(const ConfigurationBlock* block, int index) {
  return IsFilePurgeIndex(block, index) ? LiveOf(block)->filePurges[index]->folder : nullptr;
}

const char* GetFilePurgeTarget(const ConfigurationBlock* block, int index) {
  return IsFilePurgeIndex(block, index) ? LiveOf(block)->filePurges[index]->targetFolder : nullptr;
}

char* GetCommonFolder(const ConfigurationBlock* block, int kind, char* out) {
  // The cast only lets both accessors share CommonFolderField; the block is not written through
  // it.
  const char* field = block ? CommonFolderField(const_cast<ConfigurationBlock*>(block), kind) : nullptr;
  // The whole field is copied whatever the length of its text, so out needs kCommonFolderBytes.
  // With a null block or an unknown kind it is left untouched.
  if (field) std::memcpy(out, field, kCommonFolderBytes);
  return out;
}

int SetCommonFolder(ConfigurationBlock* block, int kind, const char* path) {
  char* field = block ? CommonFolderField(block, kind) : nullptr;
  if (!field || !StoreText(field, kCommonFolderBytes, path)) return 0;
  // The count includes the NUL, so success is at least 1 and stays distinct from the 0 of a
  // failure: a stored text of 6 characters gives 7.
  return static_cast<int>(std::strlen(field)) + 1;
}

int SetHomeFolder(ConfigurationBlock* block, const char* path) {
  return block && StoreText(block->homeFolder, sizeof block->homeFolder, path) ? 1 : 0;
}

char* GetHomeFolder(const ConfigurationBlock* block, char* out) {
  // Copies the full field, so out must be as large as homeFolder; a null block leaves it
  // unchanged.
  if (block) std::memcpy(out, block->homeFolder, sizeof block->homeFolder);
  return out;
}

int SetCommonRootFolder(ConfigurationBlock* block, const char* path) {
  return block && StoreText(block->commonRootFolder, sizeof block->commonRootFolder, path) ? 1 : 0;
}

char* GetCommonRootFolder(const ConfigurationBlock* block, char* out) {
  if (block) std::memcpy(out, block->commonRootFolder, sizeof block->commonRootFolder);
  return out;
}

void ForgetConfigurationFileTime(ConfigurationBlock* block) {
  // Only the time held in the block is reset; the file itself is not touched.
  if (block) block->fileTime = 0;
}

void SetStatusWindow(ConfigurationBlock* block, void* window) {
  if (block) LiveOf(block)->statusWindow = window;
}

void* GetStatusWindow(const ConfigurationBlock* block) { return block ? LiveOf(block)->statusWindow : nullptr; }

// The engine writes the status texts without a lock; the copy is always terminated.
int GetEngineStatus(const ConfigurationBlock* block, EngineStatusBlock* out) {
  // On 0 nothing has been written to out, so its contents must not be read.
  if (!block) return 0;
  std::memcpy(out, &block->status, sizeof *out);
  out->sourceText[sizeof out->sourceText - 1] = 0;
  out->targetText[sizeof out->targetText - 1] = 0;
  return 1;
}

// Gives access to the live links themselves, so changes made through the pointer are seen by every
// other user of the block.
JobRequestLinks* GetJobRequestLinks(ConfigurationBlock* block) { return block ? &LiveOf(block)->job : nullptr; }
