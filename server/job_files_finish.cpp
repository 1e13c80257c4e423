// The finishing steps of a converted job: its input copied to the copy target, its
// outputs moved from the temporary folder into place, its input removed when asked,
// and its result file.
#include <cstring>

#include "base/path_helpers.h"
#include "base/path_names.h"
#include "base/unique_name.h"
#include "server/job_files_reader.h"

namespace {

constexpr const char* kDiskErrorText = "Disk Error";

// The callback form of Exists for FitUniqueFileName: 1 means the name is taken. context must be a
// JobFileServices pointer, since the cast back from void* cannot check it.
int ExistsProbe(const char* path, void* context) {
  return static_cast<JobFileServices*>(context)->Exists(path) ? 1 : 0;
}

// The files put in place by this job, for the test whether the input may go.
struct PlacedFiles {
  int count = 0;
  // One place more than the outputs can need, for the copy of the input that CopyInput adds.
  char paths[kJobFileLimit + 1][kJobPathBytes] = {};
  void Add(const char* path) {
    if (count <= kJobFileLimit) std::strcpy(paths[count++], path);
  }
  bool Holds(const char* path) const {
    for (int i = 0; i < count; ++i) {
      if (FoldEquals(GetCaseFold(), paths[i], path)) return true;
    }
    return false;
  }
};

// Works in the order CopyInput, MoveOutputs, RemoveInputWhenDone. The first two record in placed_
// where files really ended up, and the last one reads it before deleting.
class JobFinisher {
 public:
  JobFinisher(JobFileState* state, JobFileServices& services, const ChannelRecord* channel)
      : state_(state), services_(services) {
    char folder[sizeof channel->outputFolder + 1];
    const size_t n = strnlen(channel->outputFolder, sizeof channel->outputFolder);
    std::memcpy(folder, channel->outputFolder, n);
    folder[n] = 0;
    // The channel field may lack its terminator, hence the bounded copy above. If the folder
    // cannot be normalized, haveOutputRoot_ stays false and no existing file is replaced.
    haveOutputRoot_ = NormalizeJobRoot(folder, outputRoot_);
    // Both folders come from the temporary output path: C:\out\qdltmp\a.tif gives C:\out\qdltmp as
    // the temporary and C:\out as the final folder.
    GetParentPath(temporaryFolder_, state->temporaryOutputPath);
    GetParentPath(finalFolder_, temporaryFolder_);
  }

  bool CopyInput();
  bool MoveOutputs(const JobRequest* request, const JobFileSet* written);
  void RemoveInputWhenDone(bool succeeded);
  const PlacedFiles& placed() const { return placed_; }

 private:
  // Replacing is allowed below the channel's output folder only.
  bool MayReplace(const char* path) const {
    return haveOutputRoot_ && IsPathBelowFolder(GetCaseFold(), path, outputRoot_);
  }
  // Where a file may go at `path` (256 bytes, in place): kept, or when it may not
  // replace an existing file, a free name. False when there is none.
  bool FreeDestination(char* path, bool* replace) {
    *replace = MayReplace(path);
    // A path that is free or may be replaced stays as it is. Otherwise the new name is written
    // into the same buffer, so callers must go on with the changed path.
    if (*replace || !services_.Exists(path)) return true;
    return FitUniqueFileName(path, kJobPathChars, 0, ExistsProbe, &services_) != 0;
  }
  int MainOutput(const JobRequest* request, const JobFileSet* written) const;
  bool MoveOne(const char* source, char* destination);
  void RemoveEmptiedFolders(const char* source);

  JobFileState* state_;
  JobFileServices& services_;
  bool haveOutputRoot_ = false;
  char outputRoot_[kJobPathBytes] = {};
  char temporaryFolder_[kJobPathBytes] = {};
  char finalFolder_[kJobPathBytes] = {};
  PlacedFiles placed_;
};

// The copy is made under a temporary name beside the target and renamed only when its size equals
// the input's, so the target name does not show half a copy. No target, or a target that is the
// input itself, counts as success.
bool JobFinisher::CopyInput() {
  char target[kJobPathBytes];
  std::strcpy(target, state_->copyTarget);
  if (!target[0] || FoldEquals(GetCaseFold(), target, state_->inputPath)) return true;
  const int64_t size = services_.FileSize(state_->inputPath);
  bool replace = false;
  if (size < 0 || !FreeDestination(target, &replace)) return false;
  char folder[kJobPathBytes];
  GetParentPath(folder, target);
  if (folder[0]) services_.CreateFolderPath(folder);
  char temporary[kJobPathBytes];
  if (std::strlen(target) + 4 > static_cast<size_t>(kJobPathChars)) return false;
  std::strcpy(temporary, target);
  std::strcat(temporary, ".tmp");
  // CopyNewFile refuses an existing name, so a leftover .tmp file makes the copy take another free
  // name instead of failing.
  if (services_.Exists(temporary) && !FitUniqueFileName(temporary, kJobPathChars, 0, ExistsProbe, &services_)) {
    return false;
  }
  const bool copied = services_.CopyNewFile(state_->inputPath, temporary) && services_.FileSize(temporary) == size &&
                      services_.RenameFile(temporary, target, replace);
  if (!copied) {
    services_.RemoveFile(temporary);
    return false;
  }
  // FreeDestination may have changed the name, so the state gets the one really used.
  std::strcpy(state_->copyTarget, target);
  placed_.Add(target);
  return true;
}

int JobFinisher::MainOutput(const JobRequest* request, const JobFileSet* written) const {
  const int committed = written->committed < written->count ? written->committed : written->count;
  char requested[sizeof request->outputPath + 1];
  const size_t n = strnlen(request->outputPath, sizeof request->outputPath);
  std::memcpy(requested, request->outputPath, n);
  requested[n] = 0;
  int first = -1;
  for (int i = 0; i < committed && i < kJobFileLimit; ++i) {
    char folder[kJobPathBytes];
    if (std::strlen(written->finalPath[i]) > static_cast<size_t>(kJobPathChars)) continue;
    GetParentPath(folder, written->finalPath[i]);
    if (!FoldEquals(GetCaseFold(), folder, temporaryFolder_)) continue;  // only a file of the folder itself
    if (FoldEquals(GetCaseFold(), written->finalPath[i], requested)) return i;
    if (first < 0) first = i;
  }
  return first;
}

bool JobFinisher::MoveOne(const char* source, char* destination) {
  bool replace = false;
  if (!FreeDestination(destination, &replace)) return false;
  char folder[kJobPathBytes];
  GetParentPath(folder, destination);
  // The final folder is the parent of the temporary one the source lies in, so only other folders
  // need creating.
  if (folder[0] && !FoldEquals(GetCaseFold(), folder, finalFolder_)) services_.CreateFolderPath(folder);
  if (!services_.RenameFile(source, destination, replace)) return false;
  placed_.Add(destination);
  return true;
}

// Removes the folders between the moved file and the temporary folder, that folder
// included, when they are empty now.
void JobFinisher::RemoveEmptiedFolders(const char* source) {
  char folder[kJobPathBytes];
  GetParentPath(folder, source);
  while (folder[0] && (IsPathBelowFolder(GetCaseFold(), folder, temporaryFolder_) ||
                       FoldEquals(GetCaseFold(), folder, temporaryFolder_))) {
    // Only an empty folder goes, so one that still holds another output stays until its last file
    // has moved. From C:\out\qdltmp\p\x.tif the loop tries C:\out\qdltmp\p, then C:\out\qdltmp,
    // and stops.
    services_.RemoveFolder(folder);
    if (FoldEquals(GetCaseFold(), folder, temporaryFolder_)) break;
    GetParentPath(folder, folder);
  }
}

bool JobFinisher::MoveOutputs(const JobRequest* request, const JobFileSet* written) {
  if (!written || !temporaryFolder_[0] || !finalFolder_[0]) return true;
  const int main = MainOutput(request, written);
  // This must come before the moves, as the main file's destination is taken from finalOutputPath:
  // a.job with a main file a.tif becomes a.tif. A file without an extension leaves the name alone.
  if (main >= 0 && state_->setExtension) {
    char extension[kJobPathBytes];
    GetFileExtension(written->finalPath[main], extension);
    if (extension[0]) SetFileExtension(state_->finalOutputPath, extension);
  }
  bool all = true;
  const int committed = written->committed < written->count ? written->committed : written->count;
  const size_t folderLength = std::strlen(temporaryFolder_);
  for (int i = 0; i < committed && i < kJobFileLimit; ++i) {
    const char* source = written->finalPath[i];
    if (std::strlen(source) > static_cast<size_t>(kJobPathChars) ||
        !IsPathBelowFolder(GetCaseFold(), source, temporaryFolder_)) {
      continue;  // not written into the temporary folder: already where it belongs
    }
    char destination[kJobPathBytes];
    if (i == main) {
      std::strcpy(destination, state_->finalOutputPath);
    } else if (!JoinEntryPath(destination, kJobPathChars, finalFolder_, source + folderLength + 1)) {
      all = false;
      continue;
    }
    // A failed move marks the job as failed but does not hold back the remaining files.
    if (!MoveOne(source, destination)) {
      all = false;
      continue;
    }
    // The result file and the request must name the file as it was placed, perhaps under another
    // name.
    if (i == main) std::strcpy(state_->finalOutputPath, destination);
    RemoveEmptiedFolders(source);
  }
  services_.RemoveFolder(temporaryFolder_);
  return all;
}

void JobFinisher::RemoveInputWhenDone(bool succeeded) {
  if (!succeeded || !state_->removeInput) return;
  // If an output or the copy now lies at the input's path, deleting the input would delete that
  // result.
  if (placed_.Holds(state_->inputPath) || FoldEquals(GetCaseFold(), state_->inputPath, state_->finalOutputPath)) return;
  services_.RemoveFile(state_->inputPath);
}

}  // namespace

// Called for a channel of the job; the input is copied, touched and removed only with lastChannel
// set, so earlier channels still find it. Returns 1 on success, 0 on failure or when there is no
// job.
int FinishJobForChannel(JobFileState* state, JobFileServices& services, const ChannelRecord* channel,
                        JobRequest* request, const JobFileSet* written, int lastChannel) {
  if (!state || !state->isJob || !channel || !request) return 0;
  JobFinisher finisher(state, services, channel);
  bool succeeded = true;
  if (lastChannel) {
    // The copy comes before the moves, because an output may replace a file at the input's own
    // path and would then be copied in its place.
    succeeded = finisher.CopyInput();
    if (channel->jobFileFlags & 1) services.TouchFile(state->inputPath);
  }
  // MoveOutputs stands on the left of && so that the outputs are moved even when the copy failed.
  succeeded = finisher.MoveOutputs(request, written) && succeeded;
  if (lastChannel) {
    finisher.RemoveInputWhenDone(succeeded);
    const size_t n = std::strlen(state->finalOutputPath);
    if (n < sizeof request->outputPath) std::memcpy(request->outputPath, state->finalOutputPath, n + 1);
  }
  // The answer comes last: whoever waits for the result file finds the outputs in place and the
  // final name settled.
  if (state->resultWanted) {
    WriteJobResultFile(services, state->jobFilePath, state->finalOutputPath, succeeded ? 0 : 1,
                       succeeded ? kJobNoErrorText : kDiskErrorText);
  }
  return succeeded ? 1 : 0;
}
