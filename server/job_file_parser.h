// The bytes of a job file: a text file that begins with "[QDL]" and is read as an INI
// file, and the rules by which its values become options of the job. The parser works
// on at most kJobFileMaxBytes bytes held in memory and follows the Windows INI rules:
// the first section "[QDL]" counts, names compare ignoring case, the first occurrence
// of a key counts, blanks and one pair of quotes around a value are dropped, lines
// beginning with ';' are comments, and a NUL ends the data. Values are raw text.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kJobFileMaxBytes = 65536;
constexpr size_t kJobValueChars = 255;
constexpr size_t kJobValueBytes = kJobValueChars + 1;
constexpr const char* kJobFileSection = "QDL";

// True when the first 5 bytes are "[QDL]", ignoring case.
bool IsJobFileHead(const char* data, size_t size);

enum JobValueResult {
  kJobValueMissing = 0,  // no such key, or its value begins with '!'
  kJobValueFound = 1,
  kJobValueTooLong = 2,  // more than 255 characters
};
// The value of `key` in the first [QDL] section into out (kJobValueBytes); out is
// empty unless found.
int FindJobValue(const char* data, size_t size, const char* key, char* out);

// Options, each -1 when the value is missing or outside its range.
// "1" 1, "0" 0.
int32_t ParseJobSwitch(const char* value);
// Output colour by its beginning, ignoring case: "CMYK" 3, "RGB" 1, "BW" 0.
int32_t ParseJobOutputColour(const char* value);
// Output resolution 2..10,000 dpi (the leading integer).
int32_t ParseJobResolution(const char* value);
// A crop edge in hundredths of a percent, 0..10,000: a leading number with a decimal
// point is multiplied by 100 and truncated, one without is used as it is.
int32_t ParseJobCropEdge(const char* value);
// Output width in thousandths of an inch, 1..2,000,000: from inches (with a decimal
// point x 1000, rounded) or from centimetres (x 393.70078740157476 with a decimal
// point, else x 0.39370078740157477, rounded).
int32_t ParseJobWidthInches(const char* value);
int32_t ParseJobWidthCentimetres(const char* value);
// Rotation: a leading integer that fits 32 bits, taken modulo 360 into 0..359.
int32_t ParseJobRotation(const char* value);
