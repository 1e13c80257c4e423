// INI helpers over a file path, for the program's own INI file and for the INI-shaped
// files of other parts (job and result files, the output-name counter). Texts carry the
// backslash coding of ini_coding.h. A path that is not a full path is made full against
// the current folder, so the platform never falls back to the Windows folder.
//
// Win32 only (ini_access_win32.cpp).
#pragma once
#include <string>

#include "ini_store.h"

// An IniStore over the platform's profile calls on one file.
class ProfileIniStore : public IniStore {
 public:
  explicit ProfileIniStore(const char* path);
  size_t ReadValue(const char* section, const char* key, const char* fallback, char* out, size_t room) override;
  bool WriteValue(const char* section, const char* key, const char* value) override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The program's INI file is "Platewell.INI" in the program folder. Start-up names the
// folder; until then it is the folder of the running executable.
void SetProgramIniFolder(const char* programFolder);
const char* GetProgramIniPath();

// The platform's read with `fallback` into `buffer` (capacity `size`), then decoded;
// returns the decoded length.
int ReadIniText(const char* section, const char* key, const char* fallback, char* buffer, int size,
                const char* iniPath);
// The same, decoding only when `decode` is set; otherwise the platform's result as it is.
int ReadIniTextOpt(const char* section, const char* key, const char* fallback, char* buffer, int size,
                   const char* iniPath, int decode);
// Codes a copy of `text` (cut to 499 characters) and writes it; 1 when written.
int WriteIniText(const char* section, const char* key, const char* text, const char* iniPath);

// Loads a "WINDOWSTRINGS" text, or one of any section, into a chained heap copy (see
// LoadTextInto); the default is written back when the key is missing or empty.
void LoadWindowString(const char* key, const char* defaultText, const char** target, const char* iniPath);
void LoadIniString(const char* section, const char* key, const char* defaultText, const char** target,
                   const char* iniPath);
// The same read, decode and write-back into the caller's buffer of at least 400 bytes.
void ReadIniStringDefault(const char* section, const char* key, const char* defaultText, char* out,
                          const char* iniPath);
// Reads and decodes; only a non-empty value becomes a chained heap copy in `*target`,
// otherwise `*target` is left as it was. Nothing is written back.
void ReadIniStringAlloc(const char* section, const char* key, const char** target, const char* iniPath);

// Records the configuration file last opened: "Lastfile" in "Startup" of the program INI.
void SaveLastFile(const char* path);
