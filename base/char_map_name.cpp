/*
 * Copies a file name byte by byte, putting in a mapped replacement or an underscore where the byte
 * itself may not stay.
 */
#include "char_map_name.h"

#include "file_record.h"

namespace {

char SafeReplacementChar(uint8_t c) { return (c == '\\' || c == '/' || c == ':') ? '_' : static_cast<char>(c); }

}  // namespace

int BuildCharMapName(const char* name, const uint8_t map[256][4], char* out) {
  int length = 0;
  auto put = [&](char c) {
    // The limit is tested for each character, so a replacement of several bytes can be cut in its
    // middle.
    if (length < kMaxPathChars) out[length++] = c;
  };
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p && length < kMaxPathChars; ++p) {
    const uint8_t* entry = map ? map[*p] : nullptr;
    if (*p == '?') {
      put('_');
    } else if (entry && entry[0]) {
      for (int i = 0; i < 3 && entry[i]; ++i) put(SafeReplacementChar(entry[i]));
    } else if (*p <= 126 || *p > 191) {
      put(static_cast<char>(*p));
    } else {
      put('_');
    }
  }
  out[length] = 0;
  return length;
}
