// Reading a job file into the job request, and the answers of a rejected or failed job.
#include "server/job_files_reader.h"

#include <cstdio>
#include <cstring>

#include "base/char_conversion.h"
#include "base/memory.h"
#include "base/path_helpers.h"
#include "base/path_names.h"
#include "server/job_file_parser.h"

namespace {

// The one state GetCurrentJobFileState hands out; the other functions work on the state passed to
// them.
JobFileState g_state;
constexpr const char* kUnknownErrorText = "Unknown Error";

// A block of the counted heap, given back when the holder ends.
template <typename T>
class HeapBlock {
 public:
  // Only memory is taken and no constructor of T runs, so a table's count must be set before it is
  // read; LoadAliasTable and LoadRoots do so.
  explicit HeapBlock(size_t bytes = sizeof(T)) : block_(static_cast<T*>(MemAlloc(bytes))) {}
  ~HeapBlock() { MemFree(block_); }
  // A copied holder would give the same block back twice.
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;
  T* get() const { return block_; }

 private:
  T* block_;
};

// A fixed text field copied out bounded: an unterminated field cannot run on.
void CopyField(char* out, size_t outSize, const char* field, size_t fieldSize) {
  size_t n = strnlen(field, fieldSize);
  // A text that is too long is cut to leave room for the terminator, unlike in StoreText, which
  // refuses it.
  if (n >= outSize) n = outSize - 1;
  std::memcpy(out, field, n);
  out[n] = 0;
}

// Copies a text into a field; false (the field unchanged) when it does not fit.
bool StoreText(char* field, size_t size, const char* text) {
  const size_t n = std::strlen(text);
  // The terminator needs a place too: a field of 8 bytes takes at most 7 characters.
  if (n >= size) return false;
  std::memcpy(field, text, n + 1);
  return true;
}

// The job file's keys, read from its bytes.
class JobKeys {
 public:
  JobKeys(const char* data, size_t size) : data_(data), size_(size) {}
  // kJobValueMissing, kJobValueFound or kJobValueTooLong, the value in value().
  int Read(const char* key) { return FindJobValue(data_, size_, key, value_); }
  // Like Read, but an empty value or one that begins with a blank is missing too.
  int ReadName(const char* key) {
    const int result = Read(key);
    // Control characters count as blanks here. The cast matters where char is signed: letters
    // above 127 would be negative and pass for blanks.
    if (result == kJobValueFound && (value_[0] == 0 || static_cast<unsigned char>(value_[0]) <= 32)) {
      value_[0] = 0;
      return kJobValueMissing;
    }
    return result;
  }
  // There is one buffer for all keys: the next Read overwrites it, and callers may change the text
  // in place until then.
  char* value() { return value_; }

 private:
  const char* data_;
  size_t size_;
  char value_[kJobValueBytes] = {};
};

// Reads one job file, once. Each step returns 0 to go on or the code of Reject, which has by then
// answered, deleted the job file and cleared the state. The file's bytes are not copied and must
// outlive the reader.
class JobReader {
 public:
  JobReader(JobFileState* state, JobFileServices& services, const char* homeFolder, const ChannelRecord* channel,
            const char* data, size_t size)
      : state_(state), services_(services), homeFolder_(homeFolder ? homeFolder : ""), keys_(data, size) {
    CopyField(inputFolder_, sizeof inputFolder_, channel->inputFolder, sizeof channel->inputFolder);
    CopyField(outputFolder_, sizeof outputFolder_, channel->outputFolder, sizeof channel->outputFolder);
  }

  int Read(bool tooLarge, int32_t* overrides);

 private:
  int Reject(const char* text) {
    // The answer must come first, since ResetJobFileState clears both resultWanted and the job
    // file's path, and the path is also needed for the removal.
    if (state_->resultWanted) WriteJobResultFile(services_, state_->jobFilePath, kJobResultNoFileText, 1, text);
    services_.RemoveFile(state_->jobFilePath);
    ResetJobFileState(state_);
    return kJobFileRejected;
  }
  int RejectMissing(const char* key) { return RejectWith(key, "Parameter missing"); }
  int RejectPath(const char* key) { return RejectWith(key, "Path not allowed"); }
  int RejectWith(const char* key, const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %s", key, what);
    return Reject(text);
  }

  void LoadRoots();
  int ReadInput();
  int ReadOutput();
  int ReadFlag(const char* key, int32_t* flag);
  int ReadCopyTarget();
  void ReadOptions(int32_t* overrides);
  // Translates a job path in place, then checks it into `out`; 1 when allowed.
  int TranslateAndCheck(char* path, int extraChars, char* out) {
    TranslateMacPath(path, aliases_.get(), *volumes_.get(), GetCaseFold());
    return CheckJobPath(path, extraChars, roots_, services_, GetCaseFold(), out);
  }
  int CheckOutput(const char* path, char* out) {
    // The extra length is asked for because Read later inserts the temporary folder into this
    // path, and the longer path must still fit.
    return CheckJobPath(path, kJobTemporaryFolderChars, roots_, services_, GetCaseFold(), out);
  }

  JobFileState* state_;
  JobFileServices& services_;
  const char* homeFolder_;
  JobKeys keys_;
  char inputFolder_[kJobPathBytes + 100];
  char outputFolder_[kJobPathBytes + 100];
  HeapBlock<AliasTable> aliases_;
  HeapBlock<MacVolumeList> volumes_;
  JobPathRoots roots_;
};

// Tries the alias file's own name in the home folder, then the same name with .txt. With no home
// folder or no file the table stays empty, which is no error.
void LoadAliasTable(JobFileServices& services, const char* homeFolder, AliasTable* table) {
  table->count = 0;
  char path[kJobPathBytes];
  if (!homeFolder[0] || !JoinEntryPath(path, kJobPathChars, homeFolder, kAliasFileName)) return;
  HeapBlock<char> bytes(kAliasFileMaxBytes);
  int64_t read = services.ReadFileStart(path, bytes.get(), kAliasFileMaxBytes);
  // Only a file that cannot be opened leads to the second name; an empty one gives 0 and settles
  // the matter.
  if (read < 0) {
    StripFileExtension(path);
    if (std::strlen(path) + 4 > static_cast<size_t>(kJobPathChars)) return;
    std::strcat(path, ".txt");
    read = services.ReadFileStart(path, bytes.get(), kAliasFileMaxBytes);
  }
  if (read > 0) ParseAliasTable(bytes.get(), static_cast<size_t>(read), table);
}

// Must run before any path is read: translation needs the aliases and volumes, and CheckJobPath
// needs the roots. The roots are the channel's two folders, the local side of each alias and the
// volumes' paths.
void JobReader::LoadRoots() {
  LoadAliasTable(services_, homeFolder_, aliases_.get());
  volumes_.get()->count = 0;
  services_.ReadMacVolumes(volumes_.get());
  AddJobPathRoot(&roots_, inputFolder_);
  AddJobPathRoot(&roots_, outputFolder_);
  for (int i = 0; i < aliases_.get()->count; ++i) AddJobPathRoot(&roots_, aliases_.get()->pairs[i].local);
  for (int i = 0; i < volumes_.get()->count && i < kMacVolumeLimit; ++i) {
    AddJobPathRoot(&roots_, volumes_.get()->volumes[i].path);
  }
}

int JobReader::ReadInput() {
  const int found = keys_.Read("M_INPUT_FILE");
  if (found == kJobValueMissing) return RejectMissing("M_INPUT_FILE");
  if (found == kJobValueTooLong || !TranslateAndCheck(keys_.value(), 0, state_->inputPath)) {
    return RejectPath("M_INPUT_FILE");
  }
  return 0;
}

// Takes the first source present: a full path, an image name within the output folder, or the job
// file's own name there. An empty value counts as absent and passes on to the next source, but a
// value that is refused rejects the job.
int JobReader::ReadOutput() {
  const int given = keys_.ReadName("M_OUTPUT_FILE");
  if (given == kJobValueTooLong) return RejectPath("M_OUTPUT_FILE");
  if (given == kJobValueFound) {
    return TranslateAndCheck(keys_.value(), kJobTemporaryFolderChars, state_->finalOutputPath)
               ? 0
               : RejectPath("M_OUTPUT_FILE");
  }
  const int named = keys_.ReadName("O_OUTPUT_IMAGENAME");
  if (named == kJobValueTooLong) return RejectPath("O_OUTPUT_IMAGENAME");
  char path[kJobPathBytes];
  if (named == kJobValueFound) {
    char* name = keys_.value();
    // Converted before the check, so that the name is judged in the form that goes into the path.
    MacToWinTextNordic(name, static_cast<int>(kJobValueBytes));
    if (!IsValidPathComponent(name) || !JoinEntryPath(path, kJobPathChars, outputFolder_, name) ||
        !CheckOutput(path, state_->finalOutputPath)) {
      return RejectPath("O_OUTPUT_IMAGENAME");
    }
    std::strcpy(state_->imageName, name);
    return 0;
  }
  // Neither: the default output path, the output folder and the job file's name.
  char jobName[kJobPathBytes];
  // A job file C:\in\a.qdl with the output folder C:\out gives C:\out\a.qdl; with M_SET_EXTENSION
  // the finishing step puts the written file's extension in place of .qdl.
  GetLastPathPart(jobName, state_->jobFilePath);
  if (!JoinEntryPath(path, kJobPathChars, outputFolder_, jobName) || !CheckOutput(path, state_->finalOutputPath)) {
    return RejectPath("M_OUTPUT_FILE");
  }
  return 0;
}

// The key is required, but only the exact text "1" sets the flag; "01" or "yes" give 0. A value
// that is too long is answered as missing.
int JobReader::ReadFlag(const char* key, int32_t* flag) {
  if (keys_.Read(key) != kJobValueFound) return RejectMissing(key);
  *flag = std::strcmp(keys_.value(), "1") == 0 ? 1 : 0;
  return 0;
}

// This key is optional. Its path is checked as it stands, without the Macintosh translation that
// the input and output paths get.
int JobReader::ReadCopyTarget() {
  const int found = keys_.Read("O_COPY_INPUT_FILE");
  if (found == kJobValueMissing) return 0;
  if (found == kJobValueTooLong || !CheckJobPath(keys_.value(), 0, roots_, services_, GetCaseFold(), state_->copyTarget)) {
    return RejectPath("O_COPY_INPUT_FILE");
  }
  return 0;
}

void JobReader::ReadOptions(int32_t* overrides) {
  struct Option {
    const char* key;
    int slot;
    int32_t (*parse)(const char*);
  };
  // In reading order: the width in centimetres replaces the one in inches.
  static const Option kOptions[] = {
      {"O_OUTPUT_RES_DPI", 2, ParseJobResolution}, {"O_AUTOCONTRAST", 0, ParseJobSwitch},
      {"O_UNSHARPMASK", 1, ParseJobSwitch},        {"O_CROP_LEFT", 3, ParseJobCropEdge},
      {"O_CROP_TOP", 4, ParseJobCropEdge},         {"O_CROP_RIGHT", 5, ParseJobCropEdge},
      {"O_CROP_BOTTOM", 6, ParseJobCropEdge},      {"O_WIDTH_INCH", 7, ParseJobWidthInches},
      {"O_WIDTH_CM", 7, ParseJobWidthCentimetres}, {"O_ROTATE", 8, ParseJobRotation},
  };
  // The colour is kept in the state for ApplyJobOutputColour, not in overrides; an unknown name
  // gives -1, the same as no colour.
  if (keys_.Read("O_OUTPUT_COLOR") == kJobValueFound) state_->outputColour = ParseJobOutputColour(keys_.value());
  for (const Option& option : kOptions) {
    // Options do not reject a job: a missing or overlong value leaves the slot as the caller set
    // it.
    if (keys_.Read(option.key) != kJobValueFound) continue;
    const int32_t value = option.parse(keys_.value());
    // 0 is a real value, such as a switch turned off, so only negative results are dropped. An
    // inch width of 8.0 puts 8000 into slot 7 and a following 10.0 cm replaces it with 3937, while
    // an invalid centimetre value leaves the 8000.
    if (value >= 0 && overrides) overrides[option.slot] = value;
  }
}

int JobReader::Read(bool tooLarge, int32_t* overrides) {
  // Without "M_RETURN_PRF" the file is no job the engine answers: it goes.
  if (keys_.Read("M_RETURN_PRF") != kJobValueFound) return Reject("");
  state_->resultWanted = std::strcmp(keys_.value(), "1") == 0 ? 1 : 0;
  // Tested only now because the answer depends on resultWanted, which the line above has just set.
  if (tooLarge) return Reject(kUnknownErrorText);
  LoadRoots();
  int rejected = ReadInput();
  // After a rejection the state is cleared, so no later step may run and fill it again.
  if (!rejected) rejected = ReadOutput();
  if (!rejected) rejected = ReadFlag("M_REMOVE_INPUT_FILE", &state_->removeInput);
  if (!rejected) rejected = ReadFlag("M_SET_EXTENSION", &state_->setExtension);
  if (!rejected) rejected = ReadCopyTarget();
  if (rejected) return rejected;
  ReadOptions(overrides);
  // The temporary output: the final output's folder, "\qdltmp\", its last part.
  const char* last = std::strrchr(state_->finalOutputPath, '\\');
  // last points at the backslash itself, so the format needs none before the last part:
  // C:\out\a.tif is split after 6 characters into C:\out and \a.tif and gives C:\out\qdltmp\a.tif.
  // The checked path must contain a backslash.
  std::snprintf(state_->temporaryOutputPath, sizeof state_->temporaryOutputPath, "%.*s\\%s%s",
                static_cast<int>(last - state_->finalOutputPath), state_->finalOutputPath, kJobTemporaryFolderName,
                last);
  // Set last, because the functions that apply or answer a job go by isJob and must not see a
  // half-read one.
  state_->isJob = 1;
  return kJobFileAccepted;
}

}  // namespace

JobFileState* GetCurrentJobFileState() { return &g_state; }

void ResetJobFileState(JobFileState* state) {
  std::memset(state, 0, sizeof(*state));
  // 0 stands for BW, so a colour that was not given needs its own value.
  state->outputColour = -1;
}

int IsJobFile(JobFileServices& services, const char* path) {
  char head[5];
  const int64_t read = services.ReadFileStart(path, head, sizeof head);
  return read == 5 && IsJobFileHead(head, 5) ? 1 : 0;
}

// On acceptance the request's input path changes from the job file to the image it names. The
// output path and colour stay until ApplyJobOutputPath and ApplyJobOutputColour are called. A file
// that is no job leaves the request untouched.
int ReadJobFileIntoRequest(JobFileState* state, JobFileServices& services, const char* homeFolder,
                           const ChannelRecord* channel, JobRequest* request, int32_t* overrides) {
  // Reset before any return, so that a plain image does not inherit the job before it.
  ResetJobFileState(state);
  if (!request || !channel) return kJobFileNotAJob;
  char jobPath[sizeof request->inputPath + 1];
  CopyField(jobPath, sizeof jobPath, request->inputPath, sizeof request->inputPath);
  // Most inputs are images: their first bytes settle it before the whole is read.
  if (!IsJobFile(services, jobPath)) return kJobFileNotAJob;
  HeapBlock<char> bytes(kJobFileMaxBytes + 1);
  // One byte more than allowed is asked for: 65,536 bytes read is a full but valid file, 65,537
  // shows that it is too large.
  const int64_t read = services.ReadFileStart(jobPath, bytes.get(), kJobFileMaxBytes + 1);
  // The file is opened a second time here and may have changed since the first look.
  if (read < 5 || !IsJobFileHead(bytes.get(), static_cast<size_t>(read))) return kJobFileNotAJob;
  const bool tooLarge = read > static_cast<int64_t>(kJobFileMaxBytes);
  // The first 65,536 bytes of a file that is too large are still searched for M_RETURN_PRF, so
  // that its sender can be answered.
  const size_t size = tooLarge ? kJobFileMaxBytes : static_cast<size_t>(read);
  // A job file whose path does not fit cannot be answered; it is still handled.
  CopyField(state->jobFilePath, sizeof state->jobFilePath, jobPath, sizeof jobPath);
  JobReader reader(state, services, homeFolder, channel, bytes.get(), size);
  const int result = reader.Read(tooLarge, overrides);
  if (result == kJobFileAccepted) StoreText(request->inputPath, sizeof request->inputPath, state->inputPath);
  return result;
}

void AnswerJobOpenFailure(JobFileState* state, JobFileServices& services) {
  if (!state->isJob || !state->resultWanted) return;
  WriteJobResultFile(services, state->jobFilePath, kJobResultNoFileText, 1, kUnknownErrorText);
}

// The conversion is pointed at the temporary folder; FinishJobForChannel later moves what was
// written there into place.
void ApplyJobOutputPath(const JobFileState* state, JobRequest* request) {
  if (state->isJob) StoreText(request->outputPath, sizeof request->outputPath, state->temporaryOutputPath);
}

void ApplyJobOutputColour(const JobFileState* state, JobRequest* request) {
  // Without a colour from the job the request keeps its own.
  if (!state->isJob || state->outputColour < 0) return;
  request->targetColour[1] = state->outputColour;
  request->targetColour[2] = state->outputColour;
}

const char* JobResultText(int resultCode) {
  static const char* const kTexts[] = {"Disk Full", "Disk Error", "No Memory", "Profile is Missing"};
  // Codes start at 1, the table at 0: code 2 gives "Disk Error", while 0 or 5 give the unknown
  // error.
  return resultCode >= 1 && resultCode <= 4 ? kTexts[resultCode - 1] : kUnknownErrorText;
}

void AnswerJobFailure(JobFileState* state, JobFileServices& services, int resultCode) {
  if (!state->isJob) return;
  if (state->resultWanted) {
    WriteJobResultFile(services, state->jobFilePath, state->finalOutputPath, 1, JobResultText(resultCode));
  }
  char folder[kJobPathBytes];
  GetParentPath(folder, state->temporaryOutputPath);
  // Only an empty folder is removed, so a partly written output keeps it in place.
  if (folder[0]) services.RemoveFolder(folder);
}

int JobKeepsInput(const JobFileState* state) { return state->isJob && !state->removeInput ? 1 : 0; }

// The pointer leads into the state and its text changes with the next reset or job.
const char* GetJobFinalOutputPath(const JobFileState* state) { return state->isJob ? state->finalOutputPath : ""; }

size_t FormatJobResult(char* out, size_t size, const char* outputFile, int error, const char* text) {
  const int n = std::snprintf(out, size, "[PRF]\r\nOUTPUT_FILE=%s\r\nERROR=%i\r\nERROR_STRING=%s\r\n", outputFile,
                              error, text);
  // snprintf returns the length the whole text needs, so a value equal to size already means it
  // was cut. Then out is emptied and 0 returned, so that no partial answer is used.
  if (n < 0 || static_cast<size_t>(n) >= size) {
    if (size) out[0] = 0;
    return 0;
  }
  return static_cast<size_t>(n);
}

int WriteJobResultFile(JobFileServices& services, const char* jobFilePath, const char* outputFile, int error,
                       const char* text) {
  char path[kJobPathBytes];
  if (!StoreText(path, sizeof path, jobFilePath) || !SetFileExtension(path, kJobResultExtension)) return 0;
  char temporary[kJobPathBytes];
  // A name that would be cut is given up, as the shortened one could belong to another file.
  if (std::snprintf(temporary, sizeof temporary, "%s.tmp", path) >= static_cast<int>(sizeof temporary)) return 0;
  char bytes[3 * kJobPathBytes];
  const size_t size = FormatJobResult(bytes, sizeof bytes, outputFile, error, text);
  if (size == 0) return 0;
  // The rename is tried only after a full write; if either fails, the temporary file is removed.
  if (!services.WriteWholeFile(temporary, bytes, size) || !services.RenameFile(temporary, path, true)) {
    services.RemoveFile(temporary);
    return 0;
  }
  return 1;
}
