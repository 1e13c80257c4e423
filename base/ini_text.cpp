/*
 * Moves INI texts through an IniStore: a write bounds, codes and protects the text before storing
 * it, a read fetches and decodes it, and the default loader joins the two when the result is
 * empty.
 */
#include "ini_text.h"

#include <cstring>
#include <vector>

#include "ini_coding.h"

namespace {

size_t BoundedLength(const char* text, size_t max) {
  size_t n = 0;
  while (n < max && text[n] != '\0') ++n;
  return n;
}

}  // namespace

size_t ReadIniTextFrom(IniStore& store, const char* section, const char* key, const char* fallback, char* buffer,
                       size_t size, bool decode) {
  if (size == 0) return 0;
  size_t length = store.ReadValue(section, key, fallback ? fallback : "", buffer, size);
  buffer[length < size ? length : size - 1] = '\0';
  // Decoding also applies to the fallback, so a backslash in it becomes CR.
  return decode ? DecodeIniText(buffer) : std::strlen(buffer);
}

bool WriteIniTextTo(IniStore& store, const char* section, const char* key, const char* text, bool raw) {
  const size_t length = BoundedLength(text, kMaxWrittenIniText);
  std::vector<char> value(IniValueRoom(length));
  if (raw) {
    std::memcpy(value.data(), text, length);
    value[length] = '\0';
  } else {
    EncodeIniText(text, length, value.data(), value.size());
  }
  ProtectIniValue(value.data(), value.size());
  return store.WriteValue(section, key, value.data());
}

bool LoadIniTextWithDefault(IniStore& store, const char* section, const char* key, const char* defaultText, char* out,
                            bool raw) {
  ReadIniTextFrom(store, section, key, "", out, kIniTextRoom, !raw);
  if (out[0] != '\0') return false;
  // The write's result is not looked at: the caller gets the default even if the file cannot be
  // written. Up to 499 characters go to the file, but only 399 into out.
  WriteIniTextTo(store, section, key, defaultText, raw);
  std::strncpy(out, defaultText, kIniTextRoom - 1);
  out[kIniTextRoom - 1] = '\0';
  return true;
}
