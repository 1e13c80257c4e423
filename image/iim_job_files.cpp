// The newsphoto writer's companions in the product: files of the job file set, created
// under temporary names and given their final names with the job's other files. The
// clock is the system's. Portable code, but file records and the job file set's files
// exist only in the product build.
#include "base/date_texts.h"
#include "base/file_record.h"
#include "base/job_files.h"
#include "file_record_io.h"
#include "iim_writer.h"

namespace {

class JobFileMaker : public IimFileMaker {
 public:
  int IsNameTaken(const char* path) override {
    return IsJobFileName(GetCurrentJobFiles(), path) || SystemJobFileSystem().Exists(path) ? 1 : 0;
  }
  ByteSink* CreateFile(const char* path) override {
    for (Slot& slot : slots_) {
      if (slot.used) continue;
      slot.record = FileRecord{};
      if (!CreateJobFileRecord(GetCurrentJobFiles(), &slot.record, path)) return nullptr;
      slot.used = true;
      return &slot.sink;
    }
    return nullptr;
  }
  int CloseFile(ByteSink* file) override {
    for (Slot& slot : slots_) {
      if (!slot.used || file != &slot.sink) continue;
      slot.used = false;
      return CloseFileRecord(&slot.record);
    }
    return 0;
  }

 private:
  // The two companions of one job (the processing thread runs one job at a time).
  struct Slot {
    FileRecord record{};
    FileRecordSink sink{&record};
    bool used = false;
  };
  Slot slots_[2];
};

JobFileMaker g_maker;

}  // namespace

IimFileMaker* DefaultIimFileMaker() { return &g_maker; }
const DateClock* DefaultIimClock() { return &GetSystemDateClock(); }
