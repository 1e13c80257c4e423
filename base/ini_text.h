// Reading and writing INI texts with the backslash coding and written-back defaults,
// over any IniStore. The Win32 helpers of ini_access.h bind these to a file path.
#pragma once
#include <cstddef>

#include "ini_store.h"

// Room of the buffer a text is loaded into: kMaxReadIniText characters and the NUL.
constexpr size_t kIniTextRoom = 400;

// Reads the key with `fallback` into `buffer` (capacity `size`), decoding it when
// `decode` is set; returns the length.
size_t ReadIniTextFrom(IniStore& store, const char* section, const char* key, const char* fallback, char* buffer,
                       size_t size, bool decode);

// Cuts `text` to kMaxWrittenIniText characters, codes it (unless `raw`), protects it
// from the reader's trimming and writes it; false when the file cannot be written.
bool WriteIniTextTo(IniStore& store, const char* section, const char* key, const char* text, bool raw);

// Loads one text the way every language string is loaded: the key is read (at most
// kMaxReadIniText characters) and decoded unless `raw`; when the result is empty, the
// default goes into `out` as it is and is written back under the key. `out` holds
// kIniTextRoom bytes. Returns true when the default was taken.
bool LoadIniTextWithDefault(IniStore& store, const char* section, const char* key, const char* defaultText, char* out,
                            bool raw);
