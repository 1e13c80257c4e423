// One INI file as the text loaders see it: read a value, write a value. The Win32 side
// implements it over the platform's profile calls; tests use a map.
#pragma once
#include <cstddef>

class IniStore {
 public:
  virtual ~IniStore() = default;
  // Copies the value of `key` in `section` into `out` (capacity `room` > 0), cut to
  // room - 1 characters and NUL-terminated, or `fallback` when the key is missing.
  // Blanks around the value and one pair of quotes around it are dropped. Returns the
  // length copied.
  virtual size_t ReadValue(const char* section, const char* key, const char* fallback, char* out, size_t room) = 0;
  // Writes `value` as it is; false when the file cannot be written.
  virtual bool WriteValue(const char* section, const char* key, const char* value) = 0;
};
