// Removing inputs on real files.
#include <windows.h>

#include "base/file_record.h"
#include "base/message_box.h"
#include "server/job_queue.h"

namespace {

// Passes each call on to Windows or the base helpers; it holds no state, so one object can serve
// every caller.
class SystemRemover final : public InputFileRemover {
 public:
  bool DeleteInputFile(const char* path) override { return DeleteFileA(path) != 0; }
  bool InputFileExists(const char* path) override { return IsFile(path) != 0; }
  void Pause(int milliseconds) override { Sleep(static_cast<DWORD>(milliseconds)); }
  void ShowTimedError(const char* text, const char* caption, int milliseconds) override {
    ShowTimedMessageBox(nullptr, nullptr, text, caption, MB_OK | MB_ICONERROR, IDOK, static_cast<uint32_t>(milliseconds));
  }
};

}  // namespace

InputFileRemover& SystemInputFileRemover() {
  // Built on the first call and kept until the process ends; callers must not delete it.
  static SystemRemover remover;
  return remover;
}

// The overload that takes a remover does the work.
int RemoveJobQueueEntry(ConfigurationBlock* block, int index) {
  return RemoveJobQueueEntry(block, index, SystemInputFileRemover());
}
