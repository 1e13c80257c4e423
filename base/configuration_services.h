// What the configuration store needs from the platform and the other base services,
// as small interfaces. The Win32 side implements them over the file layer, the INI
// access, the language strings, the timed message boxes and the date texts; tests
// replace them. A member left null gets a quiet stand-in: no file (every read "no
// such file", every write fails), no box (questions time out), INI and language
// defaults, a fixed date text.
#pragma once
#include <cstdint>

#include "base/file_time.h"

enum ConfigurationReadResult {
  kConfigurationFileRead = 0,
  kConfigurationFileMissing = 1,     // no such file or folder, or an invalid name
  kConfigurationFileUnreadable = 2,  // it exists but could not be opened or read
};

class ConfigurationFileStore {
 public:
  virtual ~ConfigurationFileStore() = default;
  // Reads at most maxBytes of the file into a block taken with MemAlloc (the caller
  // frees it; null for an empty file). A file that exists but stays locked is retried
  // by the store (12 attempts 200 ms apart) before it answers "unreadable".
  virtual int ReadFile(const char* path, uint32_t maxBytes, uint8_t** data, uint32_t* size) = 0;
  // Writes path + ".tmp", checking every write, flushes, closes, reads it back and
  // compares, then moves it over the file (creating missing folders first). 1 when
  // done; 0 with the old file untouched and no temporary file left.
  virtual int ReplaceFile(const char* path, const uint8_t* data, uint32_t size) = 0;
  // The same, but never over an existing file: 0 when the path is taken.
  virtual int WriteNewFile(const char* path, const uint8_t* data, uint32_t size) = 0;
  // Copies a file to a name that must not exist yet; 1 when the whole copy exists.
  virtual int CopyFileAside(const char* from, const char* to) = 0;
  // 1 when a file or folder of that name exists.
  virtual int PathExists(const char* path) = 0;
  // 1 with the file's last-write time when the file exists.
  virtual int GetLastWriteTime(const char* path, FileTimeValue* time) = 0;
};

enum NoticeKind { kNoticeError = 0, kNoticeInformation = 1, kNoticeQuestion = 2 };
enum NoticeAnswer { kNoticeTimedOut = -1, kNoticeNo = 0, kNoticeYes = 1 };

class ConfigurationNotices {
 public:
  virtual ~ConfigurationNotices() = default;
  // A box that closes itself after `seconds`: an error or information box with OK,
  // or a Yes/No question (information icon). Answers a NoticeAnswer.
  virtual int ShowTimedNotice(const char* text, const char* caption, int seconds, int kind) = 0;
  // Ends the process at once (the operator refused to go on with an unknown file).
  virtual void EndProgram() = 0;
};

class ConfigurationIniReader {
 public:
  virtual ~ConfigurationIniReader() = default;
  // The integer value of the key, or `fallback` when it is missing.
  virtual int ReadInteger(const char* section, const char* key, int fallback) = 0;
  // The decoded text of the key into out (size bytes); its length, 0 when missing or empty.
  virtual int ReadText(const char* section, const char* key, char* out, int size) = 0;
  // The text of the key, or `fallback` (written back under the key) when missing.
  virtual void ReadTextWithDefault(const char* section, const char* key, const char* fallback, char* out,
                                   int size) = 0;
};

class ConfigurationTexts {
 public:
  virtual ~ConfigurationTexts() = default;
  // The language text of an IDS_ key; `englishDefault` when there is none.
  virtual const char* Text(const char* key, const char* englishDefault) = 0;
};

class ConfigurationClock {
 public:
  virtual ~ConfigurationClock() = default;
  // The present local date and time as "YYYY-MM-DD HH_MM_SS" (out holds 20 bytes).
  virtual void FormatLocalStamp(char* out) = 0;
};

// The profile reader of the colour layer, handed to each load by its caller.
class ProfileGroupSink {
 public:
  virtual ~ProfileGroupSink() = default;
  // One profile of a group: its name and the image of its ".prf" file.
  virtual void TakeProfile(const char* name, const uint8_t* data, uint32_t size) = 0;
};

class ConfigurationProfileReader {
 public:
  virtual ~ConfigurationProfileReader() = default;
  // Reads the separation profile file; when it is an ICC profile, writes the names of
  // the ICC profile files its mode uses that do not exist (at most `max`, 256 bytes
  // each) and answers how many. 0 for other profiles and unreadable files.
  virtual int FindMissingIccFiles(const char* profilePath, char (*missing)[256], int max) = 0;
  // Reads a profile group file and hands each of its profiles to the sink; the number
  // of profiles, -1 when the group cannot be read.
  virtual int ReadProfileGroup(const char* groupPath, ProfileGroupSink* sink) = 0;
};

// Closes a folder change notification of a channel (the engine's handle).
using ChangeHandleCloser = void (*)(intptr_t handle);

struct ConfigurationServices {
  ConfigurationFileStore* files = nullptr;
  ConfigurationNotices* notices = nullptr;
  ConfigurationIniReader* ini = nullptr;
  ConfigurationTexts* texts = nullptr;
  ConfigurationClock* clock = nullptr;
  ChangeHandleCloser closeChangeHandle = nullptr;
};

// Installs the services for the whole process (start-up, before the first load).
void SetConfigurationServices(const ConfigurationServices& services);
// The installed services, every member set (stand-ins where none was given).
const ConfigurationServices& GetConfigurationServices();
