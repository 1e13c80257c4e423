#include "format_conversions.h"

#include <cstring>

namespace {

// Kinds of argument a conversion takes. kBroken marks a conversion that can never be
// accepted; kEnd marks the end of the text.
enum ArgumentKind {
  kEnd,
  kBroken,
  kInt,
  kLong,
  kLongLong,
  kSize,
  kIntMax,
  kPtrDiff,
  kDouble,
  kLongDouble,
  kString,
  kWideString,
  kWideChar,
  kPointer,
};

enum LengthModifier {
  kNoLength,
  kShort,
  kLongLength,
  kLongLongLength,
  kSizeLength,
  kIntMaxLength,
  kPtrDiffLength,
  kLongDoubleLength
};

// Reads the length modifier at `p`, moving past it.
LengthModifier ReadLength(const char*& p) {
  struct Modifier {
    const char* text;
    LengthModifier length;
  };
  static const Modifier kModifiers[] = {
      {"hh", kShort},           {"h", kShort},      {"ll", kLongLongLength}, {"l", kLongLength},
      {"L", kLongDoubleLength}, {"z", kSizeLength}, {"j", kIntMaxLength},    {"t", kPtrDiffLength},
      {"I64", kLongLongLength},
  };
  for (const Modifier& m : kModifiers) {
    const size_t n = std::strlen(m.text);
    if (std::strncmp(p, m.text, n) == 0) {
      p += n;
      return m.length;
    }
  }
  return kNoLength;
}

ArgumentKind IntegerKind(LengthModifier length) {
  static const ArgumentKind kByLength[] = {kInt, kInt, kLong, kLongLong, kSize, kIntMax, kPtrDiff, kBroken};
  return kByLength[length];
}

ArgumentKind ConversionKind(char conversion, LengthModifier length) {
  if (conversion == '\0') return kBroken;  // the text ends inside the conversion
  if (std::strchr("diouxX", conversion)) return IntegerKind(length);
  if (std::strchr("eEfFgGaA", conversion)) {
    if (length == kNoLength || length == kLongLength) return kDouble;
    return length == kLongDoubleLength ? kLongDouble : kBroken;
  }
  if (conversion == 'c') return length == kNoLength ? kInt : length == kLongLength ? kWideChar : kBroken;
  if (conversion == 's') return length == kNoLength ? kString : length == kLongLength ? kWideString : kBroken;
  if (conversion == 'p') return length == kNoLength ? kPointer : kBroken;
  return kBroken;  // 'n' and unknown letters
}

// Skips the digits at `p`; true when there was at least one.
bool SkipDigits(const char*& p) {
  const char* start = p;
  while (*p >= '0' && *p <= '9') ++p;
  return p != start;
}

// Walks a format and answers, one by one, the kinds of the arguments it takes: a "*"
// width or precision first, then the conversion's own argument.
class ConversionReader {
 public:
  explicit ConversionReader(const char* text) : p_(text) {}

  ArgumentKind Next() {
    if (pendingStars_ > 0) {
      --pendingStars_;
      return kInt;
    }
    if (pendingKind_ != kEnd) {
      ArgumentKind kind = pendingKind_;
      pendingKind_ = kEnd;
      return kind;
    }
    for (;;) {
      const char* percent = std::strchr(p_, '%');
      if (!percent) return kEnd;
      p_ = percent + 1;
      if (*p_ == '%') {
        ++p_;
        continue;
      }
      return ReadConversion();
    }
  }

 private:
  ArgumentKind ReadConversion() {
    const char* digits = p_;
    if (SkipDigits(p_) && *p_ == '$') return kBroken;  // positional argument
    p_ = digits;
    while (*p_ && std::strchr("-+ #0'", *p_)) ++p_;
    int stars = 0;
    if (*p_ == '*') {
      ++stars;
      ++p_;
    } else {
      SkipDigits(p_);
    }
    if (*p_ == '.') {
      ++p_;
      if (*p_ == '*') {
        ++stars;
        ++p_;
      } else {
        SkipDigits(p_);
      }
    }
    const LengthModifier length = ReadLength(p_);
    const char conversion = *p_;
    if (conversion != '\0') ++p_;
    const ArgumentKind kind = ConversionKind(conversion, length);
    if (kind == kBroken) return kBroken;
    if (stars == 0) return kind;
    pendingStars_ = stars - 1;
    pendingKind_ = kind;
    return kInt;
  }

  const char* p_;
  int pendingStars_ = 0;
  ArgumentKind pendingKind_ = kEnd;
};

}  // namespace

int FormatConversionsMatch(const char* text, const char* reference) {
  ConversionReader a(text), b(reference);
  for (;;) {
    const ArgumentKind kindA = a.Next(), kindB = b.Next();
    if (kindA == kBroken || kindB == kBroken || kindA != kindB) return 0;
    if (kindA == kEnd) return 1;
  }
}
