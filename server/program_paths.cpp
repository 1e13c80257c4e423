/*
 * Builds the program's paths as text, without touching the disk. The public functions strip a
 * closing backslash from the folder with Base and then join the parts in FormPath, which either
 * delivers the whole path or empties the output, so a shortened path does not get out.
 * MakeFileNameSafe prepares the date for the backup's name.
 */
#include "server/program_paths.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/language_keys.h"
#include "base/path_names.h"

namespace {

template <typename... Args>
bool FormPath(char* out, size_t size, const char* format, Args... args) {
  const int length = std::snprintf(out, size, format, args...);
  // Both limits apply: a path of 256 characters is refused even when the caller's buffer is
  // larger.
  if (length >= 0 && static_cast<size_t>(length) < size && length < static_cast<int>(kProgramPathBytes)) return true;
  if (size) out[0] = 0;
  return false;
}

// The folder as the base of a path: a root folder ("C:\\") loses its backslash, so
// that no path holds two in a row.
std::string Base(const char* folder) {
  std::string base = folder ? folder : "";
  // "C:\" becomes "C:", and the formats add the backslash again: "C:\DEFAULT.PGP".
  if (!base.empty() && base.back() == '\\') base.pop_back();
  return base;
}

}  // namespace

bool FormProgramPaths(const char* programFolder, ProgramPaths* paths) {
  std::memset(paths, 0, sizeof *paths);
  const size_t n = kProgramPathBytes;
  const std::string base = Base(programFolder);
  const char* folder = base.c_str();
  const bool ok = FormPath(paths->programFolder, n, "%s", programFolder ? programFolder : "") &&
                  FormPath(paths->profileGroup, n, "%s\\%s", folder, kProfileGroupFileName) &&
                  FormPath(paths->configuration, n, "%s\\Configuration\\%s", folder, kConfigurationFileName) &&
                  FormPath(paths->oldConfiguration, n, "%s\\%s", folder, kOldConfigurationFileName) &&
                  FormPath(paths->oldConfigurationBackup, n, "%s\\%s\\Old %s", folder, kBackupFolderName,
                           kOldConfigurationFileName) &&
                  FormPath(paths->ini, n, "%s\\%s", folder, kProgramIniName);
  // The chain stops at the first path that does not fit; the ones formed before it are wiped too.
  if (!ok) std::memset(paths, 0, sizeof *paths);
  return ok;
}

bool FormProgramSubfolder(const char* programFolder, const char* name, char* out, size_t size) {
  return FormPath(out, size, "%s\\%s", Base(programFolder).c_str(), name);
}

void MakeFileNameSafe(char* text) {
  for (char* c = text; *c; ++c) {
    if (std::strchr("\\/:*?\"<>|", *c)) *c = '_';
  }
}

bool FormBackupPath(const char* programFolder, const char* configurationPath, const char* dateTime, char* out,
                    size_t size) {
  char name[256];
  GetLastPathPart(name, configurationPath);
  char stamp[kProgramPathBytes];
  // A copy, because the replacement works in place and the caller's text is const: "12:30" becomes
  // "12_30".
  std::snprintf(stamp, sizeof stamp, "%s", dateTime ? dateTime : "");
  MakeFileNameSafe(stamp);
  return FormPath(out, size, "%s\\%s\\%s backup %s.scd", Base(programFolder).c_str(), kBackupFolderName, name,
                  stamp);
}
