// Placeholders of caption values and templates.
#include <cstring>

#include "caption_tags.h"
#include "caption_text.h"
#include "counted_buffer.h"
#include "metadata_text_services.h"

namespace {

// Five digits keep the value at 99999 or below, well inside an int32_t.
constexpr int32_t kMaxOffsetDigits = 5;

// An optional +n or -n after a date placeholder: the days and the characters used.
int32_t DayOffset(const char* text, int32_t length, int32_t* days) {
  *days = 0;
  // A sign without a digit right after it is ordinary text and is left for the caller to copy.
  if (length < 2 || (text[0] != '+' && text[0] != '-') || text[1] < '0' || text[1] > '9') return 0;
  int32_t i = 1, value = 0;
  while (i < length && i <= kMaxOffsetDigits && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
  *days = text[0] == '-' ? -value : value;
  // "-12x" gives -12 days and 3 characters used; "+1234567" gives 12345 and 6, so "67" remains as
  // text.
  return i;
}

void AppendText(CountedBuffer* out, const char* text) { out->Append(text, static_cast<int64_t>(std::strlen(text))); }

}  // namespace

int32_t ReplaceCaptionPlaceholder(const char* text, int32_t length, const char* fileName, CountedBuffer* out) {
  // The shortest placeholder names have nine characters, so anything shorter cannot match.
  if (length < 9 || text[0] != '%' || text[1] != '%') return 0;
  const MetadataTextServices& services = GetMetadataTextServices();
  char value[128] = {};
  auto is = [&](const char* name) {
    const int32_t n = static_cast<int32_t>(std::strlen(name));
    // The length is tested first so that the comparison never reads past the text.
    return length >= n && SameIgnoringAsciiCase(text, name, n);
  };
  int32_t used = 0, days = 0;
  if (is("%%INSLDATE")) {
    // "%%INSLDATE+7" uses 12 characters: ten for the name and two for the offset.
    used = 10 + DayOffset(text + 10, length - 10, &days);
    services.formatShortDate(value, days);
  } else if (is("%%INSDATE")) {
    used = 9 + DayOffset(text + 9, length - 9, &days);
    services.formatIptcDate(value, days);
  } else if (is("%%INSLTIME")) {
    used = 10;
    services.formatLocalTime(value);
  } else if (is("%%INSTIME")) {
    used = 9;
    services.formatIptcTime(value);
  } else if (is("%%INSFILE")) {
    // The file name goes straight to the output because it may be longer than `value`. A null name
    // removes the placeholder and puts nothing in its place.
    AppendText(out, fileName ? fileName : "");
    return 9;
  } else {
    return 0;
  }
  value[sizeof value - 1] = 0;
  AppendText(out, value);
  return used;
}
