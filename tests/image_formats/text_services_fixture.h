// Text services for the tests: the table-driven maps and fixed date texts, installed
// for the life of the object.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "image/metadata_text_services.h"

namespace fixtures {

inline int32_t TestMapCrLfToCr(uint8_t* out, const uint8_t* in, int32_t length, const uint8_t* table) {
  int32_t n = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (in[i] == '\r' && i + 1 < length && in[i + 1] == '\n') ++i, out[n++] = '\r';
    else out[n++] = table[in[i]];
  }
  return n;
}

inline int32_t TestMapCrToCrLf(uint8_t* out, const uint8_t* in, int32_t length, const uint8_t* table) {
  int32_t n = 0;
  for (int32_t i = 0; i < length; ++i) {
    out[n++] = table[in[i]];
    if (in[i] == '\r' && !(i + 1 < length && in[i + 1] == '\n')) out[n++] = '\n';
  }
  return n;
}

// Dates of 15 January 1999 plus the offset (within the month), and a fixed time.
inline void TestIptcDate(char* out, int32_t days) { std::snprintf(out, 100, "199901%02d", 15 + days); }
inline void TestIptcTime(char* out) { std::strcpy(out, "233000+0100"); }
inline void TestShortDate(char* out, int32_t days) { std::snprintf(out, 100, "%02d.01.1999", 15 + days); }
inline void TestLocalTime(char* out) { std::strcpy(out, "23:30:00"); }

struct TextServices {
  TextServices() {
    const MetadataTextServices services = {TestMapCrLfToCr, TestMapCrToCrLf, nullptr,      TestIptcDate,
                                           TestIptcTime,    TestShortDate,   TestLocalTime};
    SetMetadataTextServices(&services);
  }
  ~TextServices() { SetMetadataTextServices(nullptr); }
};

}  // namespace fixtures
