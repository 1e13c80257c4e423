/*
 * Binds the INI text routines to files on disk. Each helper builds a short-lived ProfileIniStore
 * for its path and hands it to the store-based loaders, which do the coding, cutting and writing
 * back of defaults; the undecoded read calls the store directly. The program INI path is shared
 * state behind a mutex, set by SetProgramIniFolder or filled on first use from the executable's
 * folder.
 */
#include <windows.h>

#include <cstring>
#include <mutex>
#include <string>

#include "directory_names.h"
#include "ini_access.h"
#include "ini_coding.h"
#include "ini_text.h"
#include "language_keys.h"
#include "language_strings.h"

namespace {

std::string FullPath(const char* path) {
  char full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
  // Zero means failure, and a result of sizeof full or more is the room needed, not a length;
  // either way the path is used as given.
  return n > 0 && n < sizeof full ? std::string(full) : std::string(path);
}

std::string ExecutableFolder() {
  char path[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return FullPath(".");
  char* slash = std::strrchr(path, '\\');
  if (slash) *slash = '\0';
  return path;
}

std::mutex g_programIniLock;
std::string g_programIniPath;

}  // namespace

ProfileIniStore::ProfileIniStore(const char* path) : path_(FullPath(path)) {}

size_t ProfileIniStore::ReadValue(const char* section, const char* key, const char* fallback, char* out, size_t room) {
  if (room == 0) return 0;
  const DWORD size = room > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(room);
  return GetPrivateProfileStringA(section, key, fallback, out, size, path_.c_str());
}

bool ProfileIniStore::WriteValue(const char* section, const char* key, const char* value) {
  return WritePrivateProfileStringA(section, key, value, path_.c_str()) != 0;
}

void SetProgramIniFolder(const char* programFolder) {
  std::string folder = FullPath(programFolder);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  std::lock_guard<std::mutex> hold(g_programIniLock);
  g_programIniPath = folder + kProgramIniName;
}

// The pointer goes into the shared string, so it holds only until SetProgramIniFolder assigns a
// new path; use it at once or copy it, as ProfileIniStore does.
const char* GetProgramIniPath() {
  std::lock_guard<std::mutex> hold(g_programIniLock);
  if (g_programIniPath.empty()) g_programIniPath = ExecutableFolder() + "\\" + kProgramIniName;
  return g_programIniPath.c_str();
}

int ReadIniText(const char* section, const char* key, const char* fallback, char* buffer, int size,
                const char* iniPath) {
  return ReadIniTextOpt(section, key, fallback, buffer, size, iniPath, 1);
}

int ReadIniTextOpt(const char* section, const char* key, const char* fallback, char* buffer, int size,
                   const char* iniPath, int decode) {
  // A negative size must stop here, since the store takes a size_t and would see a huge room.
  if (!buffer || size <= 0) return 0;
  ProfileIniStore store(iniPath);
  if (!decode) return static_cast<int>(store.ReadValue(section, key, fallback ? fallback : "", buffer, size));
  return static_cast<int>(ReadIniTextFrom(store, section, key, fallback, buffer, size, true));
}

int WriteIniText(const char* section, const char* key, const char* text, const char* iniPath) {
  ProfileIniStore store(iniPath);
  // A null text is written as an empty value; the key stays in the file.
  return WriteIniTextTo(store, section, key, text ? text : "", false) ? 1 : 0;
}

void LoadWindowString(const char* key, const char* defaultText, const char** target, const char* iniPath) {
  LoadIniString(kWindowStringsSection, key, defaultText, target, iniPath);
}

void LoadIniString(const char* section, const char* key, const char* defaultText, const char** target,
                   const char* iniPath) {
  ProfileIniStore store(iniPath);
  LoadTextInto(store, section, key, defaultText, target, false);
}

// A default that is taken goes in with strncpy, which pads with NULs, so even a one-letter default
// writes all 400 bytes of out.
void ReadIniStringDefault(const char* section, const char* key, const char* defaultText, char* out,
                          const char* iniPath) {
  ProfileIniStore store(iniPath);
  if (LoadIniTextWithDefault(store, section, key, defaultText, out, false)) {
    std::strncpy(out, defaultText, kIniTextRoom - 1);
    out[kIniTextRoom - 1] = '\0';
  }
}

void ReadIniStringAlloc(const char* section, const char* key, const char** target, const char* iniPath) {
  ProfileIniStore store(iniPath);
  char value[kIniTextRoom];
  if (ReadIniTextFrom(store, section, key, "", value, sizeof value, true) > 0) *target = CopyToStringChain(value);
}

// Coding leaves backslashes alone, so C:\a is stored as it stands; read it back undecoded, or the
// backslash becomes CR.
void SaveLastFile(const char* path) { WriteIniText("Startup", "Lastfile", path, GetProgramIniPath()); }

void LoadDirectoryNames() {
  ProfileIniStore store(GetProgramIniPath());
  LoadDirectoryNamesFrom(store);
}
