/*
 * Keeps the process-wide text table and fills its gaps on installation, so comparison and date
 * entries can be called unchecked. The two character maps may stay null, and callers have to test
 * them.
 */
#include "metadata_text_services.h"

namespace {

int FoldAscii(int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

int CompareAsciiNoCase(const char* a, const char* b, int32_t n) {
  int32_t i = 0;
  for (; a[i] && i < n; ++i) {
    const int x = FoldAscii(static_cast<unsigned char>(a[i])), y = FoldAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // Text left in a means it is longer than n: "abc" against n = 2 gives 1, "ab" gives 0, and "ab"
  // against n = 3 gives -1.
  if (a[i]) return 1;
  return i < n ? -1 : 0;
}

void EmptyDate(char* out, int32_t) { out[0] = 0; }
void EmptyTime(char* out) { out[0] = 0; }

const MetadataTextServices kDefaults = {nullptr, nullptr, CompareAsciiNoCase, EmptyDate, EmptyTime, EmptyDate,
                                        EmptyTime};
MetadataTextServices current = kDefaults;

}  // namespace

void SetMetadataTextServices(const MetadataTextServices* services) {
  current = services ? *services : kDefaults;
  if (!current.compareTextNoCase) current.compareTextNoCase = CompareAsciiNoCase;
  if (!current.formatIptcDate) current.formatIptcDate = EmptyDate;
  if (!current.formatShortDate) current.formatShortDate = EmptyDate;
  if (!current.formatIptcTime) current.formatIptcTime = EmptyTime;
  if (!current.formatLocalTime) current.formatLocalTime = EmptyTime;
}

const MetadataTextServices& GetMetadataTextServices() { return current; }
