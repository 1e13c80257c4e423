// What the first-start wizard registers with the Macintosh file services: the type and
// creator of each output format and the extension that maps to it, as REG_MULTI_SZ
// data, and the rule for a volume name. Core: texts in, bytes out; the platform layer
// writes them.
#pragma once
#include <cstddef>

struct MacFormatRegistration {
  const char* id;         // the type/creator value name, and the extension's "Id="
  const char* creator;
  const char* type;
  const char* comment;
  const char* extension;  // the extension value name
};
constexpr int kMacFormatRegistrationCount = 6;
// JPEG, EPSF, TIFF, BMP, PICT and GIF, in the order they are written.
extern const MacFormatRegistration kMacFormatRegistrations[kMacFormatRegistrationCount];

// Enough for every registration the program writes and any a channel's four-character
// type and creator add.
constexpr size_t kMacRegistrationDataBytes = 512;

// "Creator=<creator>@Type=<type>@Comment=<comment>" with every "@" a NUL, in `out`
// zero-filled first; answers the bytes to write (text length + 2, so the strings end in
// the double NUL of a multi-string), 0 when it does not fit `outBytes`.
size_t FormTypeCreatorData(char* out, size_t outBytes, const char* type, const char* creator, const char* comment);
// "Id=<id>" written the same way.
size_t FormExtensionData(char* out, size_t outBytes, const char* id);
// The extension in capitals (ASCII letters), the value name of its registration;
// false when it is empty or does not fit.
bool FormExtensionValueName(char* out, size_t outBytes, const char* extension);

// A volume name holds at most 27 characters.
constexpr int kMacVolumeNameChars = 27;
// A volume name the tool is given: not empty, at most 27 characters, no '"' and no
// control character.
bool IsMacVolumeNameAllowed(const char* name);
