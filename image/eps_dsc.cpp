/*
 * Builds EPS comment lines by appending to the caller's buffer: a shortened title, a date of
 * two-digit fields, and the image size in points. The path and time helpers prepare what the title
 * and date lines print.
 */
#include "eps_dsc.h"

#include <cstdio>
#include <cstring>

#include "base/date_texts.h"
#include "counted_buffer.h"
#include "eps_stream.h"
#include "eps_text.h"

namespace {

constexpr size_t kLongestTitle = 240;

// Negative values wrap as well: 2024 gives 24 and -1 gives 99, so no field can widen the date
// line.
int TwoDigits(int v) { return ((v % 100) + 100) % 100; }

}  // namespace

const char* GetFileNamePart(const char* path) {
  if (!path) return "";
  const size_t length = std::strlen(path);
  for (size_t i = length >= 2 ? length - 2 : 0; i >= 1 && length >= 2; --i) {
    if (path[i] == '\\' || path[i] == ':') return path + i + 1;
  }
  return path;
}

void AppendEpsTitle(CountedBuffer* out, const char* name) {
  const size_t length = name ? std::strlen(name) : 0;
  out->Append(name, static_cast<int64_t>(length < kLongestTitle ? length : kLongestTitle));
}

void AppendEpsCreationDate(CountedBuffer* out, const CivilTime& t, const char* lineEnd) {
  char line[64];
  std::snprintf(line, sizeof line, "%%%%CreationDate: %02d/%02d/%02d %02d:%02d:%02d%s", TwoDigits(t.month),
                TwoDigits(t.day), TwoDigits(t.year), TwoDigits(t.hour), TwoDigits(t.minute), TwoDigits(t.second),
                lineEnd);
  AppendText(out, line);
}

void AppendEpsBoundingBoxes(CountedBuffer* out, int32_t width, int32_t height, double resolution) {
  const double w = EpsPoints(width, resolution), h = EpsPoints(height, resolution);
  AppendText(out, "%%BoundingBox: 0 0 ");
  // Adding 0.5 before the cast rounds to the nearest point: 612.4 gives 612, 612.5 gives 613.
  AppendInteger(out, static_cast<int64_t>(w + 0.5));
  AppendText(out, " ");
  AppendInteger(out, static_cast<int64_t>(h + 0.5));
  AppendText(out, "\n%%HiResBoundingBox: 0 0 ");
  AppendFixed(out, w, 4);
  AppendText(out, " ");
  AppendFixed(out, h, 4);
  AppendText(out, "\n");
}

CivilTime EpsCreationTime(const DateClock* clock) {
  if (!clock) clock = DefaultEpsClock();
  if (!clock) return CivilTime{2000, 1, 1, 0, 0, 0, 0, 6};
  return FileTimeToCivil(clock->UtcToLocal(clock->GetUtcNow()));
}
