/*
 * Converts between raw channel record bytes and the texts and numbers that the sheet's pages show.
 * Text fields are read through RecordText, which stops at the field's end, and written through
 * StoreFieldText, which leaves a NUL. The decimal entries share ParsePageDecimal, and the
 * resolution and margin functions add their own defaults and limits around it. Parsers report a
 * NumberEntry and write the output value only when it is kValid.
 */
#include "channel_page_rules.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

const char kReutersText[] = "REUTERS";
const char kReutersField[] = "RRR";
const char kAllFilesField[] = "*.*";

bool EqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // The cast keeps characters above 127 from reaching toupper as negative values, which it does
    // not accept.
    const int ca = std::toupper(static_cast<unsigned char>(*a));
    const int cb = std::toupper(static_cast<unsigned char>(*b));
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

int32_t ReadI32(const uint8_t* at) {
  // Building the number from single bytes, lowest first, needs no alignment of `at`.
  return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                              static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

void WriteU16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string RecordText(const char* field, size_t bytes) {
  size_t length = 0;
  while (length < bytes && field[length] != '\0') ++length;
  return std::string(field, length);
}

std::string ShownImageExtension(const char (&field)[4], const char* allFilesText) {
  // Reading 3 of the 4 bytes keeps the result in bounds even when the field has no NUL.
  const std::string text = RecordText(field, 3);
  if (text == kReutersField) return kReutersText;
  if (text == kAllFilesField) return allFilesText;
  return text;
}

bool IsReutersExtensionText(const char* text) { return EqualNoCase(text, kReutersText); }

void StoreImageExtension(const char* text, const char* allFilesText, char (&field)[4]) {
  if (IsReutersExtensionText(text)) {
    StoreFieldText(kReutersField, field, sizeof field);
  } else if (EqualNoCase(text, allFilesText)) {
    StoreFieldText(kAllFilesField, field, sizeof field);
  } else {
    StoreFieldText(text, field, sizeof field);
  }
}

// Reading stops at the first character that is not a digit, so "12ab" gives 12, while "ab" and
// "-5" give 1.
int32_t CompareCountFromText(const char* text) {
  while (IsBlank(*text)) ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  int64_t value = 0;
  bool any = false;
  for (; *text >= '0' && *text <= '9'; ++text) {
    any = true;
    // The value stops growing once it reaches the 32-bit maximum, so a long run of digits cannot
    // overflow the 64-bit sum; the limit is applied after the loop.
    if (value < std::numeric_limits<int32_t>::max()) value = value * 10 + (*text - '0');
  }
  if (!any || negative || value <= 0) return 1;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

void StoreFieldText(const char* text, char* field, size_t bytes) {
  if (bytes == 0) return;
  // The field is cleared before `text` is measured, so `text` must not point into `field`.
  std::memset(field, 0, bytes);
  const size_t length = std::strlen(text);
  std::memcpy(field, text, length < bytes - 1 ? length : bytes - 1);
}

std::string PrinterDeviceName(const uint8_t* deviceMode) {
  return RecordText(reinterpret_cast<const char*>(deviceMode), kPrinterDeviceNameBytes);
}

std::string PrinterDescription(const uint8_t* deviceMode, const char* currentPrinterText, const char* noPrinterText) {
  const std::string name = PrinterDeviceName(deviceMode);
  if (name.empty()) return noPrinterText;
  return std::string(currentPrinterText) + " " + name;
}

void PrepareStoredDeviceMode(uint8_t* deviceMode) {
  WriteU16(deviceMode + kDeviceModeSizeAt, static_cast<uint16_t>(kPrinterDeviceModeBytes));
  WriteU16(deviceMode + kDeviceModeDriverExtraAt, 0);
}

int BandFontPointSize(int32_t height, int dpi) {
  if (dpi <= 0) return 0;
  // MulDiv(-height, 72, dpi): the product in 64 bits, rounded half away from zero.
  const int64_t product = -static_cast<int64_t>(height) * 72;
  // Half the divisor is added before the truncating division, and a negative product is negated
  // first so that both signs round alike. Height -13 at 96 dpi: 936 + 48 = 984, and 984 / 96 gives
  // 10 points.
  const int64_t half = dpi / 2;
  const int64_t size = product >= 0 ? (product + half) / dpi : -((-product + half) / dpi);
  // An extreme height at a very low dpi can exceed an int, so the result is clamped before the
  // cast.
  if (size > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (size < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(size);
}

std::string BandFontFace(const uint8_t* font) {
  return RecordText(reinterpret_cast<const char*>(font + kBandFontFaceAt), kBandFontFaceBytes);
}

std::string BandFontDescription(const uint8_t* font, int dpi) {
  const int size = BandFontPointSize(ReadI32(font), dpi);
  const bool bold = ReadI32(font + 16) > 499;
  const bool italic = font[20] != 0;
  char text[128];
  // The face is at most 32 characters, so the text fits in 128 bytes. Without italic it ends in
  // the space before the empty last part.
  std::snprintf(text, sizeof text, "%s %i %s %s", BandFontFace(font).c_str(), size, bold ? "Bold" : "Normal",
                italic ? "Italic" : "");
  return text;
}

int32_t PrintFlagsWith(int32_t flags, bool blackWhite, bool originalSize) {
  // Clearing both bits first lets a false argument switch its flag off.
  uint32_t bits = static_cast<uint32_t>(flags) & ~3u;
  if (blackWhite) bits |= 1u;
  if (originalSize) bits |= 2u;
  return static_cast<int32_t>(bits);
}

// The syntax is checked by hand before strtod sees the text, because strtod alone would also take
// exponents, hexadecimal and "inf". `*value` is unchanged unless the result is kValid.
NumberEntry ParsePageDecimal(const char* text, double minimum, double maximum, double* value) {
  const char* p = text;
  while (IsBlank(*p)) ++p;
  const char* end = p + std::strlen(p);
  while (end > p && IsBlank(end[-1])) --end;
  if (p == end) {
    // Empty text stands for 0, so it is valid only when the range contains 0.
    if (0.0 < minimum || 0.0 > maximum) return NumberEntry::kOutOfRange;
    *value = 0.0;
    return NumberEntry::kValid;
  }
  std::string number;
  const char* q = p;
  if (*q == '-' || *q == '+') number += *q++;
  bool digits = false;
  bool point = false;
  for (; q < end; ++q) {
    if (*q >= '0' && *q <= '9') {
      digits = true;
    } else if (*q == '.' && !point) {
      point = true;
    } else {
      return NumberEntry::kNotANumber;
    }
    number += *q;
    // The limit counts the sign, the point and leading zeros, so a longer entry is out of range
    // whatever its value.
    if (number.size() > 64) return NumberEntry::kOutOfRange;
  }
  // Catches a lone sign or point, such as "-" or ".".
  if (!digits) return NumberEntry::kNotANumber;
  const double read = std::strtod(number.c_str(), nullptr);
  if (!(read >= minimum && read <= maximum)) return NumberEntry::kOutOfRange;
  *value = read;
  return NumberEntry::kValid;
}

NumberEntry ParseCustomResolution(const char* text, double* value) {
  double read = 0.0;
  // The range starts at 0 rather than 1 so that a typed 0 gets through and becomes the default;
  // 0.5 passes here and is refused by the minimum check below.
  const NumberEntry entry = ParsePageDecimal(text, 0.0, kCustomResolutionMaximum, &read);
  if (entry != NumberEntry::kValid) return entry;
  if (read == 0.0) {
    *value = kCustomResolutionDefault;
    return NumberEntry::kValid;
  }
  if (read < kCustomResolutionMinimum) return NumberEntry::kOutOfRange;
  *value = read;
  return NumberEntry::kValid;
}

std::string CustomResolutionText(double stored) {
  double shown = stored == 0.0 ? kCustomResolutionDefault : stored;
  // Written as a negated test so that NaN fails it too; the cast below needs a value within int
  // range.
  if (!(shown > -2e9 && shown < 2e9)) shown = kCustomResolutionDefault;
  char text[24];
  std::snprintf(text, sizeof text, "%i", static_cast<int>(shown));
  return text;
}

std::string MarginText(double stored) {
  // Values that are not finite or are beyond 1e9 show as "0.0", which also keeps the text within
  // its buffer.
  if (!std::isfinite(stored) || std::fabs(stored) > 1e9) stored = 0.0;
  char text[48];
  std::snprintf(text, sizeof text, "%.1f", stored);
  return text;
}

NumberEntry ParseMargin(const char* text, double stored, double* value) {
  // A stored 12.34 shows "12.3", and that same text gives 12.34 back. The range check still
  // applies: a stored 99.94 shows "99.9" but lies above the maximum, so the text is parsed and
  // gives 99.9.
  if (MarginText(stored) == text && stored >= kMarginMinimum && stored <= kMarginMaximum) {
    *value = stored;
    return NumberEntry::kValid;
  }
  return ParsePageDecimal(text, kMarginMinimum, kMarginMaximum, value);
}
