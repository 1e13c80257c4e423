/*
 * Forms the registry data and value names that register output formats with the Macintosh file
 * services, and checks volume names. Both data builders zero the buffer, print the text with "@"
 * between its strings, and leave the fit check and the separators to FinishMultiString.
 */
#include "base/mac_registration.h"

#include <cstdio>
#include <cstring>

// The id ties a format's type record to its extension record. Type codes have four characters,
// hence the blank in "BMP ".
const MacFormatRegistration kMacFormatRegistrations[kMacFormatRegistrationCount] = {
    {"5201", "8BIM", "JPEG", "Adobe Photoshop JPEG", "JPG"}, {"5202", "8BIM", "EPSF", "Adobe Photoshop EPSF", "EPS"},
    {"5203", "8BIM", "TIFF", "Adobe Photoshop TIFF", "TIF"}, {"5204", "8BIM", "BMP ", "Adobe Photoshop BMP", "BMP"},
    {"5205", "8BIM", "PICT", "Adobe Photoshop PICT", "PIC"}, {"5206", "8BIM", "GIFf", "Adobe Photoshop GIF", "GIF"},
};

namespace {

// Writes the formatted text into the zero-filled buffer, "@" turned into NUL; the text
// length + 2, or 0 when text and its two NULs do not fit.
size_t FinishMultiString(char* out, size_t outBytes, int length) {
  // snprintf answers the length the full text would need, so a cut text is caught here too.
  // "Id=5201" has 7 characters and needs 9 bytes.
  if (length < 0 || static_cast<size_t>(length) + 2 > outBytes) {
    if (outBytes) std::memset(out, 0, outBytes);
    return 0;
  }
  for (int i = 0; i < length; ++i) {
    if (out[i] == '@') out[i] = 0;
  }
  return static_cast<size_t>(length) + 2;
}

}  // namespace

size_t FormTypeCreatorData(char* out, size_t outBytes, const char* type, const char* creator, const char* comment) {
  if (!out || outBytes == 0) return 0;
  // The zero fill supplies the second closing NUL, as snprintf writes only one.
  std::memset(out, 0, outBytes);
  const int length = std::snprintf(out, outBytes, "Creator=%s@Type=%s@Comment=%s", creator ? creator : "",
                                   type ? type : "", comment ? comment : "");
  return FinishMultiString(out, outBytes, length);
}

size_t FormExtensionData(char* out, size_t outBytes, const char* id) {
  if (!out || outBytes == 0) return 0;
  std::memset(out, 0, outBytes);
  const int length = std::snprintf(out, outBytes, "Id=%s", id ? id : "");
  return FinishMultiString(out, outBytes, length);
}

bool FormExtensionValueName(char* out, size_t outBytes, const char* extension) {
  if (!out || outBytes == 0) return false;
  out[0] = 0;
  if (!extension || !extension[0]) return false;
  const size_t length = std::strlen(extension);
  if (length + 1 > outBytes) return false;
  // Runs through `length` itself so that the NUL is copied too; "jpg" becomes "JPG" and needs 4
  // bytes.
  for (size_t i = 0; i <= length; ++i) {
    const char c = extension[i];
    out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return true;
}

bool IsMacVolumeNameAllowed(const char* name) {
  if (!name || !name[0]) return false;
  size_t length = 0;
  for (const char* p = name; *p; ++p, ++length) {
    // Without the cast, characters from 128 up would be negative where char is signed and be
    // refused as control characters.
    if (*p == '"' || static_cast<unsigned char>(*p) < 32) return false;
  }
  return length <= static_cast<size_t>(kMacVolumeNameChars);
}
