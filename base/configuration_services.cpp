/*
 * Keeps one process-wide set of services in which every pointer can be called without a null
 * check. A set passed in is copied, its null members are pointed at the do-nothing objects defined
 * here, and the result overwrites g_services, which callers then read by reference. The set
 * borrows the objects it points to, so they must outlive its use. No lock guards the exchange, so
 * it has to be done before other threads read the set.
 */
#include "base/configuration_services.h"

#include <cstring>

namespace {

class NoFileStore : public ConfigurationFileStore {
 public:
  int ReadFile(const char*, uint32_t, uint8_t** data, uint32_t* size) override {
    *data = nullptr;
    *size = 0;
    return kConfigurationFileMissing;
  }
  int ReplaceFile(const char*, const uint8_t*, uint32_t) override { return 0; }
  int WriteNewFile(const char*, const uint8_t*, uint32_t) override { return 0; }
  int CopyFileAside(const char*, const char*) override { return 0; }
  int PathExists(const char*) override { return 0; }
  int GetLastWriteTime(const char*, FileTimeValue*) override { return 0; }
};

class NoNotices : public ConfigurationNotices {
 public:
  // The answer is -1, which counts as true in C++, so callers must compare with kNoticeYes.
  int ShowTimedNotice(const char*, const char*, int, int) override { return kNoticeTimedOut; }
  void EndProgram() override {}
};

class DefaultIni : public ConfigurationIniReader {
 public:
  int ReadInteger(const char*, const char*, int fallback) override { return fallback; }
  int ReadText(const char*, const char*, char* out, int size) override {
    if (size > 0) out[0] = 0;
    return 0;
  }
  void ReadTextWithDefault(const char*, const char*, const char* fallback, char* out, int size) override {
    if (size <= 0) return;
    // strncpy adds no NUL when the text fills the space, hence the next line: size 4 and "ERRORS"
    // give "ERR".
    std::strncpy(out, fallback, static_cast<size_t>(size) - 1);
    out[size - 1] = 0;
  }
};

class DefaultTexts : public ConfigurationTexts {
 public:
  const char* Text(const char*, const char* englishDefault) override { return englishDefault; }
};

class FixedClock : public ConfigurationClock {
 public:
  void FormatLocalStamp(char* out) override { std::memcpy(out, "2000-01-01 00_00_00", 20); }
};

void NoClose(intptr_t) {}

NoFileStore g_noFiles;
NoNotices g_noNotices;
DefaultIni g_defaultIni;
DefaultTexts g_defaultTexts;
FixedClock g_fixedClock;

ConfigurationServices WithStandIns(const ConfigurationServices& given) {
  ConfigurationServices s = given;
  if (!s.files) s.files = &g_noFiles;
  if (!s.notices) s.notices = &g_noNotices;
  if (!s.ini) s.ini = &g_defaultIni;
  if (!s.texts) s.texts = &g_defaultTexts;
  if (!s.clock) s.clock = &g_fixedClock;
  if (!s.closeChangeHandle) s.closeChangeHandle = &NoClose;
  return s;
}

// Filled during static initialisation, so constructors of globals in other source files cannot
// count on it.
ConfigurationServices g_services = WithStandIns(ConfigurationServices());

}  // namespace

void SetConfigurationServices(const ConfigurationServices& services) { g_services = WithStandIns(services); }

const ConfigurationServices& GetConfigurationServices() { return g_services; }
