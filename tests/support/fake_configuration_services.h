// In-memory stand-ins for the configuration store's services: a file store over a
// map of paths, notices that record what they were asked to show, an INI of given
// values, a fixed clock and a scripted profile reader. Core code only: used by the
// native tests and the loader's fuzz target.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/configuration_services.h"

class MemoryFileStore : public ConfigurationFileStore {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, FileTimeValue> times;
  std::set<std::string> folders;
  std::set<std::string> unreadable;  // exist but cannot be opened
  bool failWrites = false;           // every replace and new write fails, nothing changes
  bool failCopies = false;
  FileTimeValue clock = 1000;        // the time the next write gets
  int replaceCalls = 0;

  void Put(const std::string& path, const std::string& bytes);
  bool Has(const std::string& path) const { return files.count(path) != 0; }
  const std::string& Get(const std::string& path) const { return files.at(path); }
  // Paths of files whose name begins with `prefix`.
  std::vector<std::string> Matching(const std::string& prefix) const;

  int ReadFile(const char* path, uint32_t maxBytes, uint8_t** data, uint32_t* size) override;
  int ReplaceFile(const char* path, const uint8_t* data, uint32_t size) override;
  int WriteNewFile(const char* path, const uint8_t* data, uint32_t size) override;
  int CopyFileAside(const char* from, const char* to) override;
  int PathExists(const char* path) override;
  int GetLastWriteTime(const char* path, FileTimeValue* time) override;
};

class RecordingNotices : public ConfigurationNotices {
 public:
  struct Notice {
    std::string text;
    std::string caption;
    int seconds;
    int kind;
  };
  std::vector<Notice> shown;
  int answer = kNoticeTimedOut;
  int endProgramCalls = 0;

  int ShowTimedNotice(const char* text, const char* caption, int seconds, int kind) override;
  void EndProgram() override { ++endProgramCalls; }
  // How many notices hold `part` in their text.
  int CountContaining(const std::string& part) const;
};

class MapIni : public ConfigurationIniReader {
 public:
  std::map<std::string, std::string> values;  // "SECTION/KEY" -> value
  std::vector<std::string> writtenBack;

  int ReadInteger(const char* section, const char* key, int fallback) override;
  int ReadText(const char* section, const char* key, char* out, int size) override;
  void ReadTextWithDefault(const char* section, const char* key, const char* fallback, char* out, int size) override;
};

class StampClock : public ConfigurationClock {
 public:
  std::string stamp = "2026-03-04 05_06_07";
  void FormatLocalStamp(char* out) override;
};

class ScriptedProfileReader : public ConfigurationProfileReader {
 public:
  std::map<std::string, std::vector<std::string>> missingIcc;  // profile path -> missing files
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> groups;  // group -> (name, bytes)
  std::vector<std::string> iccChecked;

  int FindMissingIccFiles(const char* profilePath, char (*missing)[256], int max) override;
  int ReadProfileGroup(const char* groupPath, ProfileGroupSink* sink) override;
};

// All of the above, installed as the process's configuration services for as long
// as the object lives (the quiet stand-ins come back afterwards).
class FakeConfigurationServices {
 public:
  MemoryFileStore files;
  RecordingNotices notices;
  MapIni ini;
  StampClock clock;
  static std::vector<intptr_t> closedHandles;

  FakeConfigurationServices();
  ~FakeConfigurationServices();
  FakeConfigurationServices(const FakeConfigurationServices&) = delete;
  FakeConfigurationServices& operator=(const FakeConfigurationServices&) = delete;
};
