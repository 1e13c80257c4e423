// The product's DCS plate checks: the file layer's existence test, an open for reading
// and writing that fails while another program still holds the file, and a plain
// sleep (the engine installs one that a stop or hold ends).
#include <windows.h>

#include "base/file_record.h"
#include "eps_reader.h"

namespace {

int Exists(const char* path) { return IsFile(path); }

int CanOpen(const char* path) {
  FileRecord record;
  if (!OpenFileRecord(&record, path, kFileReadWrite)) return 0;
  CloseFileRecord(&record);
  return 1;
}

int Pause(uint32_t milliseconds) {
  Sleep(milliseconds);
  return 1;
}

}  // namespace

const DcsPlateAccess& DefaultDcsPlateAccess() {
  static const DcsPlateAccess access{Exists, CanOpen, Pause};
  return access;
}
