// The clipping path as a mask: each curve flattened into 32 steps, each subpath a
// polygon, the polygons combined by the even-odd rule and filled where a pixel's centre
// lies inside, and every flattened step drawn as a 1-pixel line with both ends.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/memory.h"
#include "clipping_path.h"
#include "clipping_path_walk.h"
#include "counted_buffer.h"

namespace {

// Step and Weights depend on this count: more steps give smoother curves and more edges to sort.
constexpr int kSteps = 32;
constexpr double kUnit = 16777216.0;

// Coordinates need 64 bits: an 8.24 fraction reaches 128 in size, and times a large width that
// exceeds an int32_t.
struct Point {
  int64_t x, y;
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Point& o) const { return !(*this == o); }
};

// Both rows are inclusive and already limited to the mask, while the end points keep their
// unclipped positions so that the slope stays exact.
struct Edge {
  double x0, y0, x1, y1;  // y0 < y1
  int32_t firstRow, lastRow;
};

// The cubic Bernstein weights at the steps: A(i) = (1 - t)^3, B(i) = 3 t (1 - t)^2.
struct Weights {
  // The other two weights are these read backward, so they are not stored. At step 16 of 32, a is
  // 0.125 and b is 0.375, and with their mirrors they add up to 1.
  double a[kSteps + 1], b[kSteps + 1];
  Weights() {
    for (int i = 0; i <= kSteps; ++i) {
      const double t = static_cast<double>(i) / kSteps, u = 1 - t;
      a[i] = u * u * u;
      b[i] = 3 * t * u * u;
    }
  }
};

class Mask {
 public:
  Mask(uint8_t* bits, int32_t width, int32_t height) : bits_(bits), width_(width), height_(height) {}
  // Points outside are ignored, which lets lines run over the border by a pixel.
  void Plot(int64_t x, int64_t y) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) bits_[y * width_ + x] = 0;
  }
  void Line(Point from, Point to);
  void FillSpan(int32_t row, double from, double to);
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

 private:
  uint8_t* bits_;
  int32_t width_, height_;
};

// Cuts the segment to the box (Liang-Barsky); false when nothing of it is inside.
bool ClipSegment(double* x0, double* y0, double* x1, double* y1, double left, double top, double right, double bottom) {
  double t0 = 0, t1 = 1;
  const double dx = *x1 - *x0, dy = *y1 - *y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {*x0 - left, right - *x0, *y0 - top, bottom - *y0};
  for (int i = 0; i < 4; ++i) {
    // The segment is parallel to this side: it is either wholly outside or not limited by it, and
    // dividing by 0 is avoided.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p means the segment enters across this side and may raise t0; a positive one
    // means it leaves and may lower t1. Once they cross, nothing is left inside.
    if (p[i] < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  // The start is saved because both new ends are computed from it and the first assignment
  // overwrites it.
  const double sx = *x0, sy = *y0;
  *x0 = sx + t0 * dx, *y0 = sy + t0 * dy;
  *x1 = sx + t1 * dx, *y1 = sy + t1 * dy;
  return true;
}

void Mask::Line(Point from, Point to) {
  const auto inside = [this](const Point& p) { return p.x >= -1 && p.y >= -1 && p.x <= width_ && p.y <= height_; };
  // Clipping limits the number of steps below; a handle far outside the picture could otherwise
  // cost billions of turns. The box is one pixel larger than the mask on each side.
  if (!inside(from) || !inside(to)) {
    double x0 = static_cast<double>(from.x), y0 = static_cast<double>(from.y);
    double x1 = static_cast<double>(to.x), y1 = static_cast<double>(to.y);
    if (!ClipSegment(&x0, &y0, &x1, &y1, -1, -1, width_, height_)) return;
    from = Point{std::llround(x0), std::llround(y0)};
    to = Point{std::llround(x1), std::llround(y1)};
  }
  // Bresenham's method, with dy kept negative so that one error term serves both axes and all
  // directions.
  const int64_t dx = std::llabs(to.x - from.x), dy = -std::llabs(to.y - from.y);
  const int64_t sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
  int64_t error = dx + dy, x = from.x, y = from.y;
  for (;;) {
    Plot(x, y);
    if (x == to.x && y == to.y) return;
    // Both tests use the error from before the step, so a diagonal move can change x and y
    // together. From (0,0) to (3,1) the pixels are (0,0), (1,0), (2,1) and (3,1).
    const int64_t twice = 2 * error;
    if (twice >= dy) error += dy, x += sx;
    if (twice <= dx) error += dx, y += sy;
  }
}

// Pixels of `row` whose centres lie in [from, to).
void Mask::FillSpan(int32_t row, double from, double to) {
  // From 1.2 to 3.5 this gives first 1 and end 3, so pixels 1 and 2 are filled. The centre at 3.5
  // belongs to the next span.
  const double first = std::ceil(from - 0.5), end = std::ceil(to - 0.5);
  // Limited while still a double, because casting a value outside the integer's range is
  // undefined.
  const int64_t a = first < 0 ? 0 : first > width_ ? width_ : static_cast<int64_t>(first);
  const int64_t b = end < 0 ? 0 : end > width_ ? width_ : static_cast<int64_t>(end);
  if (b > a) std::memset(bits_ + static_cast<int64_t>(row) * width_ + a, 0, static_cast<size_t>(b - a));
}

template <typename T>
T* Items(CountedBuffer& buffer) {
  return reinterpret_cast<T*>(buffer.data());
}

template <typename T>
int64_t Count(const CountedBuffer& buffer) {
  return buffer.size() / static_cast<int64_t>(sizeof(T));
}

// A point of the path in pixels, truncated toward zero.
Point ToPixels(const PathPoint& p, int32_t width, int32_t height) {
  return Point{static_cast<int64_t>(std::trunc(p.horizontal / kUnit * width)),
               static_cast<int64_t>(std::trunc(p.vertical / kUnit * height))};
}

class Flattener {
 public:
  Flattener(Mask* mask, CountedBuffer* points) : mask_(mask), points_(points) {}
  // One curve from p0 through p1 and p2 to p3: the start joins the list and every step
  // that moves is drawn and joins it.
  void Curve(Point p0, Point p1, Point p2, Point p3) {
    // Where curves join, the point enters the list twice. This adds no edge, since AddPolygon
    // drops pairs of equal height.
    points_->Append(&p0, sizeof p0);
    Point previous = p0;
    for (int i = 1; i <= kSteps; ++i) {
      // The last step takes p3 itself, not a computed value, so rounding cannot open a gap between
      // neighbouring curves.
      const Point q = i == kSteps ? p3 : Step(i, p0, p1, p2, p3);
      if (q == previous) continue;
      mask_->Line(previous, q);
      points_->Append(&q, sizeof q);
      previous = q;
    }
  }

 private:
  Point Step(int i, Point p0, Point p1, Point p2, Point p3) const {
    // The weights of p2 and p3 are those of p1 and p0 at the mirrored step.
    const double a = w_.a[i], b = w_.b[i], c = w_.b[kSteps - i], d = w_.a[kSteps - i];
    const double x = a * p0.x + b * p1.x + c * p2.x + d * p3.x, y = a * p0.y + b * p1.y + c * p2.y + d * p3.y;
    return Point{static_cast<int64_t>(std::trunc(x)), static_cast<int64_t>(std::trunc(y))};
  }
  const Weights w_;
  Mask* mask_;
  CountedBuffer* points_;
};

// The polygon of one subpath's points joins the edge list (closed, horizontal edges
// left out).
void AddPolygon(CountedBuffer& points, int32_t height, CountedBuffer* edges) {
  // Without points the loop does not run, so the remainder by n never divides by 0.
  const int64_t n = Count<Point>(points);
  const Point* p = Items<Point>(points);
  for (int64_t i = 0; i < n; ++i) {
    const Point& a = p[i];
    // The last point connects back to the first, so an open subpath is also filled as a closed
    // polygon, although no outline is drawn along that closing edge.
    const Point& b = p[(i + 1) % n];
    if (a.y == b.y) continue;
    // The end with the smaller y goes first, which makes y1 - y0 positive for the row range and
    // the crossing formula.
    Edge e = a.y < b.y ? Edge{double(a.x), double(a.y), double(b.x), double(b.y), 0, 0}
                       : Edge{double(b.x), double(b.y), double(a.x), double(a.y), 0, 0};
    // Rows whose centre y + 0.5 lies in [y0, y1).
    const double first = std::ceil(e.y0 - 0.5), last = std::ceil(e.y1 - 0.5) - 1;
    // An edge from y = 2 to 5 covers rows 2 to 4. The half-open range counts a vertex shared by
    // two edges once, which keeps the number of crossings in a row even.
    if (last < 0 || first > height - 1) continue;
    e.firstRow = first < 0 ? 0 : static_cast<int32_t>(first);
    e.lastRow = last > height - 1 ? height - 1 : static_cast<int32_t>(last);
    if (e.lastRow >= e.firstRow) edges->Append(&e, sizeof e);
  }
}

// Fills the even-odd interior of all edges, row by row over the edges that cross it.
void FillEvenOdd(Mask* mask, CountedBuffer& edges) {
  Edge* e = Items<Edge>(edges);
  const int64_t n = Count<Edge>(edges);
  if (n == 0) return;
  // Sorting by first row lets the sweep pick up new edges with one advancing index.
  std::sort(e, e + n, [](const Edge& a, const Edge& b) { return a.firstRow < b.firstRow; });
  // An edge is active once and crosses a row at most once, so n entries are enough for both lists.
  CountedBuffer activeBuffer(n * static_cast<int64_t>(sizeof(int64_t)));
  CountedBuffer crossingBuffer(n * static_cast<int64_t>(sizeof(double)));
  int64_t* active = Items<int64_t>(activeBuffer);
  double* xs = Items<double>(crossingBuffer);
  int64_t activeCount = 0, next = 0;
  for (int32_t row = e[0].firstRow; row < mask->height();) {
    for (; next < n && e[next].firstRow <= row; ++next) active[activeCount++] = next;
    int64_t kept = 0, crossings = 0;
    const double yc = row + 0.5;
    for (int64_t i = 0; i < activeCount; ++i) {
      const Edge& edge = e[active[i]];
      // Finished edges drop out here. The list is compacted in place, which works because `kept`
      // never passes `i`.
      if (edge.lastRow < row) continue;
      active[kept++] = active[i];
      // The crossing is taken at the row's centre: an edge from (0,0) to (4,4) meets row 1, at y =
      // 1.5, in x = 1.5.
      xs[crossings++] = edge.x0 + (yc - edge.y0) * (edge.x1 - edge.x0) / (edge.y1 - edge.y0);
    }
    activeCount = kept;
    std::sort(xs, xs + crossings);
    // Crossings at 2, 5, 7 and 9 fill from 2 to 5 and from 7 to 9, leaving the gap between as a
    // hole.
    for (int64_t i = 0; i + 1 < crossings; i += 2) mask->FillSpan(row, xs[i], xs[i + 1]);
    if (activeCount > 0) {
      ++row;
    } else if (next < n) {
      // With no active edge the sweep jumps over the empty rows to the next edge, moving on by at
      // least one row.
      row = e[next].firstRow > row ? e[next].firstRow : row + 1;
    } else {
      break;
    }
  }
}

}  // namespace

int RasterizeClippingPath(uint8_t** out, int32_t width, int32_t height, const uint8_t* data, int32_t length) {
  *out = nullptr;
  // The product is formed in 64 bits so that the limit is tested before it could overflow.
  if (width < 1 || height < 1 || static_cast<int64_t>(width) * height > INT32_MAX) return 0;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
  uint8_t* bits = static_cast<uint8_t*>(MemAlloc(bytes));
  std::memset(bits, 255, bytes);
  *out = bits;
  // Without a complete record the mask stays at 255 throughout and the call still succeeds.
  if (!data || length < kPathRecordBytes) return 1;
  Mask mask(bits, width, height);
  const int32_t records = length / kPathRecordBytes;
  CountedBuffer indices, points, edges;
  Flattener flatten(&mask, &points);
  Subpath s{};
  for (int32_t cursor = 0; NextSubpath(data, records, &cursor, &indices, &s) == kSubpathFound;) {
    // Points are collected anew for each subpath, while edges gather over all of them so that the
    // even-odd rule sees overlaps between subpaths.
    points.Clear();
    // Three knots make three curves when closed and two when open. An open subpath with one knot
    // draws nothing.
    const int32_t segments = s.closed ? s.count : s.count - 1;
    for (int32_t k = 0; k < segments; ++k) {
      const PathKnot from = ReadKnot(data, s.knots[k]), to = ReadKnot(data, s.knots[(k + 1) % s.count]);
      flatten.Curve(ToPixels(from.anchor, width, height), ToPixels(from.after, width, height),
                    ToPixels(to.before, width, height), ToPixels(to.anchor, width, height));
    }
    AddPolygon(points, height, &edges);
  }
  // Outlines are already in the mask by now. Lines and fill both write just 0, so an outline stays
  // marked even where the even-odd rule leaves a hole. After a malformed subpath the earlier ones
  // are still filled.
  FillEvenOdd(&mask, edges);
  return 1;
}
