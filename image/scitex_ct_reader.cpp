#include "scitex_ct_reader.h"

#include <cmath>
#include <cstdint>

#include "base/input_file_set.h"
#include "image_loading.h"
#include "image_record.h"
#include "raw_import.h"

namespace {

// Header layout.
constexpr int64_t kHeaderBytes = 2048;
constexpr int64_t kSignatureAt = 80;
constexpr int64_t kUnitsAt = 1024;       // 1 inches, anything else millimetres
constexpr int64_t kSeparationsAt = 1025;
constexpr int64_t kTextAt = 1029;        // after the height's own sign at 1028
constexpr int kLinesSign = 4, kPixelsSign = 5;  // counted from kTextAt
constexpr int64_t kMaxSide = 1000000;
constexpr int kMaxSignificantDigits = 7;
constexpr int64_t kMaxExponent = 100000;

struct Text {
  const uint8_t* at;
  int64_t length;
};

struct ScitexHeader {
  int32_t lines, pixels, separations;
  double resolution;  // 0 when the picture height gives none
};

bool IsSign(uint8_t c) { return c == '+' || c == '-'; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The header text: from kTextAt to the end of the header or the first NUL.
Text HeaderText(const uint8_t* data) {
  int64_t n = 0;
  while (kTextAt + n < kHeaderBytes && data[kTextAt + n] != 0) ++n;
  return Text{data + kTextAt, n};
}

// Position of the n-th sign character (1-based), or -1.
int64_t NthSign(const Text& t, int n) {
  for (int64_t i = 0; i < t.length; ++i) {
    if (IsSign(t.at[i]) && --n == 0) return i;
  }
  return -1;
}

// The whole number right after position `sign`: leading zeros, then at most
// kMaxSignificantDigits digits; -1 without digits or with more.
int64_t CountAfter(const Text& t, int64_t sign) {
  int64_t i = sign + 1, value = 0;
  int significant = 0;
  bool digits = false;
  for (; i < t.length && IsDigit(t.at[i]); ++i) {
    digits = true;
    if (value == 0 && t.at[i] == '0') continue;
    if (++significant > kMaxSignificantDigits) return -1;
    value = value * 10 + (t.at[i] - '0');
  }
  return digits ? value : -1;
}

// A decimal fraction over [begin, end): digits with at most one point ("." alone in
// front reads as "0."). False without a digit.
bool ParseMantissa(const Text& t, int64_t begin, int64_t end, double* value) {
  double v = 0, scale = 1;
  bool digits = false, point = false;
  for (int64_t i = begin; i < end; ++i) {
    const uint8_t c = t.at[i];
    if (c == '.' && !point) {
      point = true;
    } else if (IsDigit(c)) {
      digits = true;
      if (point) {
        scale /= 10;
        v += (c - '0') * scale;
      } else {
        v = v * 10 + (c - '0');
      }
    } else {
      break;
    }
  }
  *value = v;
  return digits;
}

// The picture height in units: the mantissa before the exponent mark ("E" or "e"),
// which stands right before the first sign, and the exponent after that sign. False
// for a height without mantissa digits, exponent mark or exponent digits.
bool ParseHeight(const Text& t, double* height) {
  const int64_t sign = NthSign(t, 1);
  if (sign < 1 || (t.at[sign - 1] != 'E' && t.at[sign - 1] != 'e')) return false;
  double mantissa = 0;
  if (!ParseMantissa(t, 0, sign - 1, &mantissa)) return false;
  int64_t exponent = 0, i = sign + 1;
  for (; i < t.length && IsDigit(t.at[i]); ++i) {
    if (exponent < kMaxExponent) exponent = exponent * 10 + (t.at[i] - '0');
  }
  if (i == sign + 1) return false;
  if (t.at[sign] == '-') exponent = -exponent;
  *height = mantissa * std::pow(10.0, static_cast<double>(exponent));
  return true;
}

double Resolution(double height, int32_t lines, bool inches) {
  if (!(height > 0) || !std::isfinite(height)) return 0;
  const double dpi = lines / height * (inches ? 1 : 25.4);
  return std::isfinite(dpi) ? dpi : 0;
}

bool ParseHeader(const uint8_t* data, int64_t length, ScitexHeader* h) {
  if (length < kHeaderBytes || data[kSignatureAt] != 'C' || data[kSignatureAt + 1] != 'T') return false;
  const int32_t separations = data[kSeparationsAt];
  if (separations != 1 && separations != 3 && separations != 4) return false;
  const Text text = HeaderText(data);
  const int64_t linesSign = NthSign(text, kLinesSign), pixelsSign = NthSign(text, kPixelsSign);
  if (pixelsSign < 0) return false;
  const int64_t lines = CountAfter(text, linesSign), pixels = CountAfter(text, pixelsSign);
  if (lines < 1 || lines > kMaxSide || pixels < 1 || pixels > kMaxSide) return false;
  double height = 0;
  if (!ParseHeight(text, &height)) return false;
  h->lines = static_cast<int32_t>(lines);
  h->pixels = static_cast<int32_t>(pixels);
  h->separations = separations;
  h->resolution = Resolution(height, h->lines, data[kUnitsAt] == 1);
  return true;
}

struct SavedCrop {
  double left, top, right, bottom;
};

}  // namespace

int ReadScitexCt(ImageRecord* image, InputFileSet* set) {
  if (!image || !set || set->count < 1 || !set->data[0]) return 0;
  const uint8_t* data = set->data[0];
  const int64_t length = set->sizes[0];
  ScitexHeader h{};
  if (!ParseHeader(data, length, &h)) return 0;
  // Every line of every row must be there, its padding byte included.
  const int64_t lineBytes = (static_cast<int64_t>(h.pixels) + 1) & ~int64_t{1};
  if (length - kHeaderBytes < static_cast<int64_t>(h.lines) * h.separations * lineBytes) return 0;
  const SavedCrop crop{image->cropLeft, image->cropTop, image->cropRight, image->cropBottom};
  RescaleCropRect(image, h.pixels, h.lines);
  if (!ImageFromScitexLines(image, data, length, kHeaderBytes, h.pixels, h.lines, h.separations)) {
    image->cropLeft = crop.left, image->cropTop = crop.top, image->cropRight = crop.right;
    image->cropBottom = crop.bottom;
    return 0;
  }
  image->width = h.pixels;
  image->height = h.lines;
  image->channels = h.separations;
  image->resolution = h.resolution;
  image->fileKind = kFileKindOwnRaw;
  return 1;
}
