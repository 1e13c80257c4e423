// The native build's DCS plate checks over the standard library; its pause does not
// sleep (native runs are tests and tools, which install their own when they wait).
#include <cstdio>
#include <filesystem>

#include "eps_reader.h"

namespace {

int Exists(const char* path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) ? 1 : 0;
}

int CanOpen(const char* path) {
  std::FILE* file = std::fopen(path, "r+b");
  if (!file) return 0;
  std::fclose(file);
  return 1;
}

int Pause(uint32_t) { return 1; }

}  // namespace

const DcsPlateAccess& DefaultDcsPlateAccess() {
  static const DcsPlateAccess access{Exists, CanOpen, Pause};
  return access;
}
