// The native build's file system for job files: plain renames and deletes, no hidden
// attribute, and no file records.
#include <cstdio>
#include <filesystem>

#include "base/job_files.h"

namespace {

class PortableJobFileSystem : public JobFileSystem {
 public:
  bool Exists(const char* path) override {
    std::error_code error;
    return std::filesystem::exists(path, error);
  }
  bool Rename(const char* from, const char* to, bool replace) override {
    if (!replace && Exists(to)) return false;
    return std::rename(from, to) == 0;
  }
  bool Delete(const char* path) override { return std::remove(path) == 0; }
  void SetHidden(const char*, bool) override {}
};

}  // namespace

JobFileSystem& SystemJobFileSystem() {
  static PortableJobFileSystem files;
  return files;
}

int CreateJobFileRecord(JobFileSet*, FileRecord*, const char*) { return 0; }
