// An IniStore in memory that reads the way the platform's profile reader does: blanks
// around a value and one pair of quotes around it are dropped, and a value is cut to
// the room given. Sections keep their keys in the order they were first written.
#pragma once
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/ini_store.h"

class FakeIniStore : public IniStore {
 public:
  using Section = std::vector<std::pair<std::string, std::string>>;

  size_t ReadValue(const char* section, const char* key, const char* fallback, char* out, size_t room) override {
    ++reads;
    const std::string* stored = Find(section, key);
    std::string value = stored ? Unwrap(*stored) : fallback;
    if (value.size() > room - 1) value.resize(room - 1);
    std::memcpy(out, value.c_str(), value.size() + 1);
    return value.size();
  }

  bool WriteValue(const char* section, const char* key, const char* value) override {
    if (readOnly) return false;
    ++writes;
    if (std::string* stored = Find(section, key)) {
      *stored = value;
      return true;
    }
    SectionNamed(section).emplace_back(key, value);
    return true;
  }

  // The raw value as stored, or nullptr.
  const std::string* Raw(const char* section, const char* key) const {
    return const_cast<FakeIniStore*>(this)->Find(section, key);
  }
  void Set(const char* section, const char* key, const std::string& value) {
    SectionNamed(section).emplace_back(key, value);
  }
  const Section* SectionOf(const char* name) const {
    for (const auto& s : sections)
      if (s.first == name) return &s.second;
    return nullptr;
  }

  std::vector<std::pair<std::string, Section>> sections;
  bool readOnly = false;
  int reads = 0;
  int writes = 0;

 private:
  std::string* Find(const char* section, const char* key) {
    for (auto& s : sections) {
      if (s.first != section) continue;
      for (auto& entry : s.second)
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
  }

  Section& SectionNamed(const char* name) {
    for (auto& s : sections)
      if (s.first == name) return s.second;
    sections.emplace_back(name, Section());
    return sections.back().second;
  }

  static std::string Unwrap(std::string value) {
    const char* blanks = " \t";
    const size_t first = value.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    value = value.substr(first, value.find_last_not_of(blanks) - first + 1);
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    return value;
  }
};
