/*
 * Walks the records of a path resource and either rewrites its points for a crop or turns them
 * into PostScript clip code. NextSubpath is the common walker: it checks the structure and
 * collects the record numbers of one subpath's knots, which ReadKnot and WriteKnot then use to
 * reach the points. The callers keep the cursor and the index buffer between calls and must stop
 * at the first result other than kSubpathFound. Re-mapping keeps the subpaths it finished before a
 * malformed one, while the PostScript conversion gives up its whole text.
 */
#include "clipping_path.h"

#include <cmath>
#include <cstring>

#include "base/memory.h"
#include "byte_order.h"
#include "clipping_path_walk.h"
#include "counted_buffer.h"
#include "eps_text.h"

namespace {

constexpr double kUnit = 16777216.0;  // 1.0 in 8.24

int32_t Selector(const uint8_t* data, int32_t record) {
  return static_cast<int32_t>(ReadBigEndian16(data + static_cast<int64_t>(record) * kPathRecordBytes));
}

bool IsPathRecord(int32_t selector) { return selector >= 0 && selector <= 5; }

// Skips records that belong to no subpath; the next path record or `records`.
int32_t SkipOthers(const uint8_t* data, int32_t records, int32_t cursor) {
  while (cursor < records && !IsPathRecord(Selector(data, cursor))) ++cursor;
  return cursor;
}

// The vertical coordinate comes first in the record, ahead of the horizontal one.
PathPoint ReadPoint(const uint8_t* p) {
  return PathPoint{static_cast<int32_t>(ReadBigEndian32(p)), static_cast<int32_t>(ReadBigEndian32(p + 4))};
}

void WritePoint(uint8_t* p, const PathPoint& point) {
  WriteBigEndian32(p, static_cast<uint32_t>(point.vertical));
  WriteBigEndian32(p + 4, static_cast<uint32_t>(point.horizontal));
}

// A fraction as 8.24, truncated toward zero and held within the 32-bit range.
int32_t ToFixed(double fraction) {
  const double v = std::trunc(fraction * kUnit);
  // Written as a negated comparison so that NaN also ends here and never reaches the cast, which
  // would be undefined for it.
  if (!(v > -2147483648.0)) return INT32_MIN;
  if (v > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

PathPoint Remap(const PathPoint& p, const ClipCropRecord& c) {
  const double x = p.horizontal / kUnit, y = p.vertical / kUnit;
  // With width 1000, left 100 and right 600, x = 0.5 becomes (500 - 100) / 500 = 0.8. A point left
  // of the crop turns negative: 0.05 becomes -0.1.
  const double nx = (x * c.referenceWidth - c.left) / (c.right - c.left);
  const double ny = (y * c.referenceHeight - c.top) / (c.bottom - c.top);
  return PathPoint{ToFixed(ny), ToFixed(nx)};
}

// Guards the divisions in Remap: both sides of the crop must be finite and above 0. NaN fails
// these tests as well.
bool CropIsUsable(const ClipCropRecord& c) {
  const double w = c.right - c.left, h = c.bottom - c.top;
  return c.referenceWidth > 0 && c.referenceHeight > 0 && std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0 &&
         std::isfinite(c.left) && std::isfinite(c.top);
}

// "x y " of a point in the unit square with y upward.
void AppendPoint(CountedBuffer* out, const PathPoint& p) {
  AppendFixed(out, p.horizontal / kUnit, 6);
  out->AppendByte(' ');
  // Path data count downward from the top and PostScript upward, so a vertical fraction of 0.25 is
  // written as 0.75.
  AppendFixed(out, 1.0 - p.vertical / kUnit, 6);
  out->AppendByte(' ');
}

// A curve takes the leaving handle of one knot and the arriving handle of the next; the start is
// the current point and is not written.
void AppendCurve(CountedBuffer* out, const PathKnot& from, const PathKnot& to) {
  AppendPoint(out, from.after);
  AppendPoint(out, to.before);
  AppendPoint(out, to.anchor);
  AppendText(out, "c\n");
}

void AppendSubpath(CountedBuffer* out, const uint8_t* data, const Subpath& s) {
  const PathKnot first = ReadKnot(data, s.knots[0]);
  AppendPoint(out, first.anchor);
  AppendText(out, "m\n");
  PathKnot previous = first;
  for (int32_t k = 1; k < s.count; ++k) {
    const PathKnot knot = ReadKnot(data, s.knots[k]);
    AppendCurve(out, previous, knot);
    previous = knot;
  }
  // A closed subpath needs one more curve from its last knot back to the first.
  if (s.closed) AppendCurve(out, previous, first);
  AppendText(out, s.closed ? "n\n" : "N\n");
}

// The n and N that end closed and open subpaths are defined as empty procedures, so they have no
// effect on the path.
const char kClipHead[] = "/m {moveto} bind def\n/c {curveto} bind def\n/n {} bind def\n/N {} bind def\n";
// Tries the clip inside gsave first, because a complex path can exceed an interpreter's limits.
// After a failure the flatness is doubled and the clip tried again. After a success the real
// eoclip runs with the flatness that worked, and the last setflat brings back the one that
// currentflat left on the stack.
const char kClipTail[] =
    "currentflat dup\n{\n   gsave\n   { flattenpath eoclip } stopped\n   {\n      grestore\n      2 mul dup setflat\n"
    "      dup 200 ge { pop pop exit } if\n   }{\n      grestore setflat\n      exit\n   } ifelse\n} loop\n"
    "flattenpath\neoclip\nsetflat\nnewpath\n";

}  // namespace

// On success `out->knots` points into `indices`, so it is valid just until that buffer is next
// changed. After a malformed subpath the cursor has not moved, and another call would meet the
// same records.
SubpathStep NextSubpath(const uint8_t* data, int32_t records, int32_t* cursor, CountedBuffer* indices, Subpath* out) {
  int32_t at = SkipOthers(data, records, *cursor);
  if (at >= records) {
    *cursor = records;
    return kNoMoreSubpaths;
  }
  const int32_t selector = Selector(data, at);
  if (selector != 0 && selector != 3) return kSubpathMalformed;
  const int32_t count = static_cast<int32_t>(ReadBigEndian16(data + static_cast<int64_t>(at) * kPathRecordBytes + 2));
  // Rejects an impossible count before the knots are walked: with 10 records and the length record
  // at 4, at most 5 knots can follow.
  if (count < 1 || count > records - at - 1) return kSubpathMalformed;
  const int32_t linked = selector + 1, unlinked = selector + 2;
  indices->Clear();
  ++at;
  for (int32_t k = 0; k < count; ++k, ++at) {
    // Foreign records may lie between knots, which is why their positions are stored instead of a
    // start and a count.
    at = SkipOthers(data, records, at);
    if (at >= records) return kSubpathMalformed;
    const int32_t kind = Selector(data, at);
    if (kind != linked && kind != unlinked) return kSubpathMalformed;
    indices->Append(&at, sizeof at);
  }
  *cursor = at;
  *out = Subpath{selector == 0, count, reinterpret_cast<const int32_t*>(indices->data())};
  return kSubpathFound;
}

PathKnot ReadKnot(const uint8_t* data, int32_t record) {
  const uint8_t* r = data + static_cast<int64_t>(record) * kPathRecordBytes;
  // The selector fills bytes 0 and 1, and three points of 8 bytes each complete the 26.
  return PathKnot{ReadPoint(r + 2), ReadPoint(r + 10), ReadPoint(r + 18)};
}

void WriteKnot(uint8_t* data, int32_t record, const PathKnot& knot) {
  uint8_t* r = data + static_cast<int64_t>(record) * kPathRecordBytes;
  WritePoint(r + 2, knot.before);
  WritePoint(r + 10, knot.anchor);
  WritePoint(r + 18, knot.after);
}

int RemapClippingPath(uint8_t* data, int32_t length, const ClipCropRecord& crop) {
  if (!data || length < kPathRecordBytes || !CropIsUsable(crop)) return 1;
  const int32_t records = length / kPathRecordBytes;
  CountedBuffer indices;
  Subpath s{};
  // Rewriting points in place does not disturb the walk, since WriteKnot leaves selectors and
  // counts alone.
  for (int32_t cursor = 0; NextSubpath(data, records, &cursor, &indices, &s) == kSubpathFound;) {
    for (int32_t k = 0; k < s.count; ++k) {
      PathKnot knot = ReadKnot(data, s.knots[k]);
      knot.before = Remap(knot.before, crop);
      knot.anchor = Remap(knot.anchor, crop);
      knot.after = Remap(knot.after, crop);
      WriteKnot(data, s.knots[k], knot);
    }
  }
  return 1;
}

int32_t ClippingPathToPostScript(char** out, const uint8_t* data, int32_t length, int32_t flatness) {
  *out = nullptr;
  if (!data || length < kPathRecordBytes) return 0;
  const int32_t records = length / kPathRecordBytes;
  // The room is worked out in 64 bits because three times a large length would overflow an
  // int32_t.
  CountedBuffer text(3 * static_cast<int64_t>(length));
  AppendText(&text, kClipHead);
  AppendInteger(&text, flatness);
  AppendText(&text, " setflat\nnewpath\n");
  CountedBuffer indices;
  Subpath s{};
  int32_t cursor = 0, subpaths = 0;
  for (;;) {
    const SubpathStep step = NextSubpath(data, records, &cursor, &indices, &s);
    // Returning here drops the text built so far, and *out stays null.
    if (step == kSubpathMalformed) return 0;
    if (step == kNoMoreSubpaths) break;
    AppendSubpath(&text, data, s);
    ++subpaths;
  }
  // Without a subpath the clip would hide the whole picture.
  if (subpaths == 0) return 0;
  AppendText(&text, kClipTail);
  if (text.size() > INT32_MAX) return 0;
  const int32_t n = static_cast<int32_t>(text.size());
  *out = reinterpret_cast<char*>(text.Release());
  return n;
}
