// Job files from the input through the whole of their handling: read into the
// request (with an alias file and Macintosh volumes also from the input), a
// conversion's output placed in the temporary folder, and the finishing steps. Every
// path the handling changes must be the job file, its result file or a checked path
// (absolute, components valid, at most 255 characters), every file it deletes one it
// may delete, and the result file must keep its pinned layout.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/channel_record.h"
#include "base/job_files.h"
#include "server/job_file_parser.h"
#include "server/job_files_reader.h"
#include "tests/support/memory_job_files.h"

namespace {

constexpr const char* kHome = "C:\\Home";
constexpr const char* kJob = "D:\\In\\job.qdl";
constexpr const char* kResult = "D:\\In\\job.prf";

void Check(bool condition) {
  if (!condition) std::abort();
}

// The changed path of a log line ("delete X", "move X > Y" gives Y).
std::string ChangedPath(const std::string& change) {
  const size_t arrow = change.find(" > ");
  if (arrow != std::string::npos) return change.substr(arrow + 3);
  return change.substr(change.find(' ') + 1);
}

bool IsCheckedPath(const std::string& path) {
  char normal[kJobPathBytes];
  return NormalizeJobPath(path.c_str(), normal) && path == normal;
}

void CheckChanges(const MemoryJobFiles& files, const char* input) {
  for (const std::string& change : files.changes) {
    const std::string path = ChangedPath(change);
    const bool own = path == kJob || path == kResult || path == std::string(kResult) + ".tmp";
    Check(own || IsCheckedPath(path) || path.find("qdltmp") != std::string::npos);
    if (change.rfind("delete ", 0) == 0 && !own) {
      // Only the job's input and temporaries are ever deleted.
      Check(path == input || path.find(".tmp") != std::string::npos);
    }
  }
}

const char* const kKeys[] = {"M_RETURN_PRF",      "M_INPUT_FILE",    "M_OUTPUT_FILE",  "O_OUTPUT_IMAGENAME",
                             "M_REMOVE_INPUT_FILE", "M_SET_EXTENSION", "O_COPY_INPUT_FILE", "O_OUTPUT_COLOR",
                             "O_OUTPUT_RES_DPI",  "O_AUTOCONTRAST",  "O_UNSHARPMASK",  "O_CROP_LEFT",
                             "O_CROP_TOP",        "O_CROP_RIGHT",    "O_CROP_BOTTOM",  "O_WIDTH_INCH",
                             "O_WIDTH_CM",        "O_ROTATE"};
const char* const kPrefixes[] = {"", "1", "0", "Server HD:Images:", "D:\\Out\\", "D:\\Images\\", "Images:", "D:\\In\\",
                                 "\"", "!"};

// Lines of the input as key lines: the first byte picks a key (or leaves the line
// raw), the second a start of the value, the rest follows.
std::string ShapeJob(const std::string& text) {
  std::string job;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.size() < 2 || (static_cast<uint8_t>(line[0]) & 0x80)) {
      job += line + "\r\n";
      continue;
    }
    const uint8_t key = static_cast<uint8_t>(line[0]), prefix = static_cast<uint8_t>(line[1]);
    job += std::string(kKeys[key % (sizeof kKeys / sizeof *kKeys)]) + "=" +
           kPrefixes[prefix % (sizeof kPrefixes / sizeof *kPrefixes)] + line.substr(2) + "\r\n";
  }
  return job;
}

void CheckResult(const MemoryJobFiles& files) {
  if (!files.Has(kResult)) return;
  const std::string bytes = files.Get(kResult);
  Check(bytes.rfind("[PRF]\r\nOUTPUT_FILE=", 0) == 0 && bytes.find("\r\nERROR=") != std::string::npos);
  Check(bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Before the first 0xFE: more of the alias file; between it and a 0xFD: one volume's
  // registry data; the rest: the job file, most often after a proper head.
  const size_t aliasEnd = input.find('\xFE');
  const std::string alias = aliasEnd == std::string::npos ? "" : input.substr(0, aliasEnd);
  std::string rest = aliasEnd == std::string::npos ? input : input.substr(aliasEnd + 1);
  const size_t volumeEnd = rest.find('\xFD');
  const std::string volume = volumeEnd == std::string::npos ? "" : rest.substr(0, volumeEnd);
  if (volumeEnd != std::string::npos) rest = rest.substr(volumeEnd + 1);
  // Keys the shaped lines leave out come from a sound job after them (the first
  // occurrence counts), so that most inputs reach the finishing steps.
  const std::string fallback = (data[0] & 2) ? "M_RETURN_PRF=1\r\nM_INPUT_FILE=Server HD:Images:pic1\r\n"
                                               "M_REMOVE_INPUT_FILE=1\r\nM_SET_EXTENSION=1\r\n"
                                             : "";
  const std::string job = (data[0] & 3) ? "[QDL]\r\n" + ShapeJob(rest) + fallback : rest;

  MemoryJobFiles files;
  files.Put(std::string(kHome) + "\\AliasPath", "D:\\Images=Server HD:Images\r\n" + alias);
  files.Put(kJob, job);
  files.Put("D:\\Images\\pic1", "picture");
  files.Put("D:\\Out\\pic1.tif", "older output");
  char path[kMacVolumeTextChars + 1];
  if (FindMacVolumePath(reinterpret_cast<const uint8_t*>(volume.data()), volume.size(), path)) {
    AddMacVolume(&files.volumes, (data[0] & 4) ? "Images" : "Server HD", path);
  }
  if (data[0] & 8) files.AddLink("D:\\Out\\Linked");

  auto channel = new ChannelRecord();
  InitChannelRecord(channel);
  std::strcpy(channel->inputFolder, "D:\\In");
  std::strcpy(channel->outputFolder, "D:\\Out");
  channel->jobFileFlags = data[0] >> 7;
  auto request = new JobRequest();
  std::strcpy(request->inputPath, kJob);
  int32_t overrides[kJobOverrideValues];
  for (int32_t& value : overrides) value = -1;
  JobFileState state;
  ResetJobFileState(&state);

  const int read = ReadJobFileIntoRequest(&state, files, kHome, channel, request, overrides);
  Check(read == kJobFileNotAJob || read == kJobFileAccepted || read == kJobFileRejected);
  if (read == kJobFileAccepted) {
    Check(state.isJob == 1 && IsCheckedPath(state.inputPath) && IsCheckedPath(state.finalOutputPath));
    Check(std::strlen(state.temporaryOutputPath) <= kJobPathChars);
    Check(!state.copyTarget[0] || IsCheckedPath(state.copyTarget));
    Check(std::strcmp(request->inputPath, state.inputPath) == 0);
    Check(overrides[8] < 360 && overrides[3] <= 10000 && overrides[7] <= 2000000 && overrides[2] <= 10000);
    ApplyJobOutputPath(&state, request);
    Check(std::strcmp(request->outputPath, state.temporaryOutputPath) == 0);
    // What a conversion would leave: its output in the temporary folder.
    JobFileSet written;
    ResetJobFileSet(&written, 0);
    std::string output = state.temporaryOutputPath;
    if (data[0] & 16) output += ".tif";
    char temporary[kJobFilePathBytes];
    if (output.size() <= kJobPathChars && AddJobFile(&written, output.c_str(), temporary, sizeof temporary)) {
      files.Put(output, "converted");
      written.committed = written.count;
      if (output.size() < sizeof request->outputPath) std::strcpy(request->outputPath, output.c_str());
    }
    files.changes.clear();
    FinishJobForChannel(&state, files, channel, request, &written, (data[0] & 32) ? 0 : 1);
    CheckChanges(files, state.inputPath);
  } else if (read == kJobFileRejected) {
    Check(!files.Has(kJob) && state.isJob == 0);
    Check(files.Get("D:\\Images\\pic1") == "picture" && files.Get("D:\\Out\\pic1.tif") == "older output");
  }
  CheckResult(files);

  // The checks and the translation on the raw text too.
  char text[kJobPathBytes];
  const size_t n = input.size() < kJobPathChars ? input.size() : kJobPathChars;
  std::memcpy(text, input.data(), n);
  text[n] = 0;
  MacVolumeList volumes = files.volumes;
  TranslateMacPath(text, nullptr, volumes, GetCaseFold());
  Check(std::strlen(text) <= kJobPathChars);
  JobPathRoots roots;
  AddJobPathRoot(&roots, "D:\\Out");
  AddJobPathRoot(&roots, text);
  char checked[kJobPathBytes];
  if (CheckJobPath(text, kJobTemporaryFolderChars, roots, files, GetCaseFold(), checked)) {
    Check(IsCheckedPath(checked) && std::strlen(checked) + kJobTemporaryFolderChars <= kJobPathChars);
  }
  delete request;
  delete channel;
  return 0;
}
