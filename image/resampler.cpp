/*
 * Scales an image row by row, across first and then down, with sides of 5 to 10000 samples.
 * ResamplerCreate plans both axes in advance, giving each output column or row its first tap,
 * fraction and edge rule. ResamplerProcessRow resamples a source row to the target width into a
 * small ring, and blends ring rows into a target row once the last one needed is held. The caller
 * starts with source row 0, then passes the row whose number the previous call returned, and ends
 * with ResamplerDestroy.
 */
#include "resampler.h"

#include <cmath>
#include <cstring>

#include "base/memory.h"
#include "resampler_tables.h"

namespace {

// The minimum of 5 keeps the divisor target - 2 in PlanFast positive and guarantees that an axis
// has a last pair to extrapolate from.
constexpr int32_t kMinSide = 5, kMaxSide = 10000, kMaxScaledSide = 32000;
constexpr int kMaxTaps = 8;

enum Filter { kCopy, kLinear, kBox2, kBoxN, kWeighted };

// How one output sample differs from the axis's main formula near the edges.
enum EdgeRule : uint8_t {
  kMain,         // the filter over its taps, every tap clamped into the axis
  kNearest,      // the source sample at the integer position
  kTwoPoint,     // linear between floor and floor + 1
  kExtrapolate,  // past the last pair: b + ((b - a) x k / 8) / 2
};

// The plan of one axis: for every output, its first tap, fraction in eighths and rule.
struct AxisPlan {
  int32_t source, target;
  Filter filter;
  int taps;
  // Stored unclamped: it may be negative or lead past the axis, and EdgeTaps corrects it for
  // outputs outside the main range.
  int32_t* first;
  uint8_t* fraction;
  uint8_t* rule;
  int32_t mainBegin, mainEnd;  // outputs of rule kMain with every tap inside
  const int16_t* weights;      // [8][taps] for kWeighted
  int16_t weightStore[8][kMaxTaps];
  int32_t divisor[8];
};

// Source row r, already at target width, lies in slot r % size. With one slot for each vertical
// tap, the consecutive rows of one span never collide: with 3 slots, rows 5, 6 and 7 take slots 2,
// 0 and 1.
struct Ring {
  uint8_t* rows[kMaxTaps];
  int size;
};

}  // namespace

struct ResamplerState {
  int32_t sourceWidth, targetWidth, sourceHeight, targetHeight;
  int32_t rowsFed, rowsProduced;
  int method, channels;
  double scale;
  AxisPlan columns, lines;
  Ring ring;
  // The source row to be passed next and the newest row in the ring; when they are equal, the next
  // call works from the ring alone.
  int32_t nextWanted, lastStored;
};

namespace {

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// Splits position p into a whole sample and eighths, rounded down: p = 2.6 with offset -1 gives
// first 1 and fraction 4. The clamp keeps the fraction a valid index into tables of 8 entries.
void SetPosition(AxisPlan* a, int32_t j, double p, int firstOffset) {
  const double floorP = std::floor(p);
  a->first[j] = static_cast<int32_t>(floorP) + firstOffset;
  a->fraction[j] = static_cast<uint8_t>(Clamp(static_cast<int32_t>((p - floorP) * 8), 0, 7));
}

// The main range: outputs of rule kMain whose taps all lie inside the axis.
void FindMainRange(AxisPlan* a) {
  a->mainBegin = 0;
  while (a->mainBegin < a->target && (a->rule[a->mainBegin] != kMain || a->first[a->mainBegin] < 0)) ++a->mainBegin;
  a->mainEnd = a->mainBegin;
  // Tap positions never decrease along the axis, so the range can stop at the first output that
  // fails. The column loops rely on it to read without bounds checks.
  while (a->mainEnd < a->target && a->rule[a->mainEnd] == kMain && a->first[a->mainEnd] >= 0 &&
         a->first[a->mainEnd] + a->taps - 1 <= a->source - 1) {
    ++a->mainEnd;
  }
  // Outputs after the main range that could still use it are treated as edges.
}

void PlanFast(AxisPlan* a, double ratio, bool horizontal) {
  const int32_t src = a->source, tgt = a->target;
  const bool reducing = ratio < 1;
  // Reducing 100 to 50 gives step 1.96 and start 0.48, so the last position is 96.52 and its pair
  // 96, 97 still fits. Enlarging 10 to 22 gives step 0.5, so position 9 is reached at output 18
  // and the outputs from there on have no full pair.
  const double step = reducing ? static_cast<double>(src - 2) / tgt : static_cast<double>(src) / (tgt - 2);
  // This falls slightly below zero when the step is under 1: 101 to 100 starts at -0.005, whose
  // first tap -1 is later clamped to 0.
  const double start = reducing ? (step - 1) / 2 : 0;
  int firstOffset = 0;
  if (ratio >= 0.5) {
    a->filter = kLinear, a->taps = 2;
  } else if (ratio >= 0.3) {
    a->filter = kBox2, a->taps = 2;
  } else {
    a->filter = kBoxN;
    a->taps = ratio >= 0.15 ? 3 : ratio >= 0.08 ? 5 : 7;
    // Centres the odd number of taps on the integer position.
    firstOffset = -(a->taps / 2);
  }
  for (int32_t j = 0; j < tgt; ++j) {
    SetPosition(a, j, start + j * step, firstOffset);
    // Rows past the last pair keep this rule; their clamped taps both become the last row, which
    // is thus repeated.
    a->rule[j] = kMain;
    // Columns past the last pair inside the row extrapolate from that pair.
    if (a->filter == kLinear && horizontal && a->first[j] + 1 > src - 1) a->rule[j] = kExtrapolate;
  }
}

void PlanCubic(AxisPlan* a, double ratio) {
  const int32_t src = a->source, tgt = a->target;
  // With this step every position stays below source - 1, so floor and floor + 1 both exist for
  // the two-point rule.
  const double step = static_cast<double>(src - 1) / tgt;
  a->filter = kWeighted;
  if (ratio >= 1) {
    a->taps = 4;
    a->weights = &CubicEnlargeTable()[0][0];
    for (int k = 0; k < 8; ++k) a->divisor[k] = 100;
    const int32_t lead = static_cast<int32_t>(std::ceil(ratio));
    for (int32_t j = 0; j < tgt; ++j) {
      SetPosition(a, j, j * step, -1);
      // Catches outputs beyond the lead that still lack a tap: 5 to 10 has lead 2, but output 2
      // lies at 0.8 and its first tap would be -1.
      const bool inside = a->first[j] >= 0 && a->first[j] + 3 <= src - 1;
      a->rule[j] = j < lead || !inside ? kTwoPoint : kMain;
    }
    return;
  }
  // The stronger the reduction, the more source samples each output has to cover.
  a->taps = ratio >= 0.66 ? 4 : ratio >= 0.5 ? 6 : 8;
  ReduceWeights w;
  BuildReduceWeights(ratio, a->taps, &w);
  for (int k = 0; k < 8; ++k) {
    for (int t = 0; t < a->taps; ++t) a->weightStore[k][t] = w.weights[k][t];
    a->divisor[k] = w.sums[k];
  }
  a->weights = nullptr;  // weightStore, with a row stride of kMaxTaps
  for (int32_t j = 0; j < tgt; ++j) {
    // Puts the integer position at tap taps / 2 - 1, the tap that the kNearest rule picks in
    // EdgeSample and VerticalPass.
    SetPosition(a, j, j * step, -(a->taps / 2) + 1);
    a->rule[j] = j < 2 || j >= tgt - 2 ? kNearest : kMain;
  }
}

// Allocates the three per-output arrays, which FreeAxis releases. Each axis chooses its filter
// from its own ratio, so one may be copied while the other is scaled.
bool PlanAxis(AxisPlan* a, int32_t source, int32_t target, int method, bool horizontal) {
  *a = AxisPlan{};
  a->source = source, a->target = target;
  a->first = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * target));
  a->fraction = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(target)));
  a->rule = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(target)));
  const double ratio = static_cast<double>(target) / source;
  if (source == target) {
    a->filter = kCopy, a->taps = 1;
    for (int32_t j = 0; j < target; ++j) a->first[j] = j, a->fraction[j] = 0, a->rule[j] = kMain;
  } else if (method == kResampleFast) {
    PlanFast(a, ratio, horizontal);
  } else {
    PlanCubic(a, ratio);
  }
  FindMainRange(a);
  return true;
}

void FreeAxis(AxisPlan* a) {
  MemFree(a->first);
  MemFree(a->fraction);
  MemFree(a->rule);
  a->first = nullptr, a->fraction = nullptr, a->rule = nullptr;
}

// The enlarging table has rows of 4 weights, weightStore rows of kMaxTaps; reading one with the
// other's stride would mix the weights of different fractions.
const int16_t* WeightsOf(const AxisPlan& a, int k) {
  return a.weights ? a.weights + 4 * k : a.weightStore[k];
}

// --- Horizontal pass: one source row into target width x channels samples. ---

// The main range of a row, one specialised loop per filter and channel count.
template <int CH>
void LinearColumns(const AxisPlan& a, const uint8_t* src, uint8_t* out) {
  const int16_t* linear = LinearTable();
  for (int32_t x = a.mainBegin; x < a.mainEnd; ++x) {
    const uint8_t* s = src + static_cast<ptrdiff_t>(a.first[x]) * CH;
    // Each fraction owns 511 entries for differences -255 to 255, and 255 moves the pointer to
    // difference 0. Fraction 4 with difference -255 therefore reads entry 2044.
    const int16_t* step = linear + a.fraction[x] * 511 + 255;
    for (int c = 0; c < CH; ++c) out[x * CH + c] = static_cast<uint8_t>(s[c] + step[s[CH + c] - s[c]]);
  }
}

template <int CH>
void Box2Columns(const AxisPlan& a, const uint8_t* src, uint8_t* out) {
  for (int32_t x = a.mainBegin; x < a.mainEnd; ++x) {
    const uint8_t* s = src + static_cast<ptrdiff_t>(a.first[x]) * CH;
    // The mean is rounded down: 10 and 13 give 11.
    for (int c = 0; c < CH; ++c) out[x * CH + c] = static_cast<uint8_t>((s[c] + s[CH + c]) >> 1);
  }
}

template <int CH>
void BoxColumns(const AxisPlan& a, const uint8_t* src, uint8_t* out) {
  for (int32_t x = a.mainBegin; x < a.mainEnd; ++x) {
    const uint8_t* s = src + static_cast<ptrdiff_t>(a.first[x]) * CH;
    for (int c = 0; c < CH; ++c) {
      int sum = 0;
      for (int t = 0; t < a.taps; ++t) sum += s[t * CH + c];
      out[x * CH + c] = static_cast<uint8_t>(sum / a.taps);
    }
  }
}

template <int CH, int TAPS>
void WeightedColumns(const AxisPlan& a, const uint8_t* src, uint8_t* out) {
  for (int32_t x = a.mainBegin; x < a.mainEnd; ++x) {
    const uint8_t* s = src + static_cast<ptrdiff_t>(a.first[x]) * CH;
    const int k = a.fraction[x];
    const int16_t* w = WeightsOf(a, k);
    const int32_t divisor = a.divisor[k];
    for (int c = 0; c < CH; ++c) {
      int32_t sum = 0;
      for (int t = 0; t < TAPS; ++t) sum += w[t] * s[t * CH + c];
      // Weights are signed, so the quotient can leave 0..255 and must be clamped before it is
      // narrowed to a byte.
      out[x * CH + c] = ClampSample(sum / divisor);
    }
  }
}

template <int CH>
void MainColumns(const AxisPlan& a, const uint8_t* src, uint8_t* out) {
  switch (a.filter) {
    case kCopy: std::memcpy(out, src, static_cast<size_t>(a.target) * CH); break;
    case kLinear: LinearColumns<CH>(a, src, out); break;
    case kBox2: Box2Columns<CH>(a, src, out); break;
    case kBoxN: BoxColumns<CH>(a, src, out); break;
    case kWeighted:
      // PlanCubic sets 4, 6 or 8 taps and nothing else; the count is a template argument so that
      // the inner loop has a fixed length.
      if (a.taps == 4) WeightedColumns<CH, 4>(a, src, out);
      else if (a.taps == 6) WeightedColumns<CH, 6>(a, src, out);
      else WeightedColumns<CH, 8>(a, src, out);
      break;
  }
}

// Samples of one output near an edge, `step` bytes apart, by the output's rule.
uint8_t EdgeSample(const AxisPlan& a, int32_t j, const uint8_t* const* taps, int c) {
  const int k = a.fraction[j];
  auto at = [&](int t) { return static_cast<int32_t>(taps[t][c]); };
  switch (a.rule[j]) {
    case kNearest: return static_cast<uint8_t>(at(a.filter == kWeighted ? a.taps / 2 - 1 : 0));
    case kTwoPoint: {
      // This rule occurs only with the 4 cubic taps, which start at floor - 1, so taps 1 and 2 are
      // floor and floor + 1.
      const int32_t lo = at(1), hi = at(2);
      return ClampSample(lo + LinearStep(hi - lo, k));
    }
    case kExtrapolate: {
      // Continues the slope of the last pair at half strength: 100 and 120 with fraction 4 give
      // 120 + 10 / 2 = 125.
      const int32_t lo = at(0), hi = at(1);
      return ClampSample(hi + LinearStep(hi - lo, k) / 2);
    }
    // kMain outputs go on to the normal filter below, over taps that were clamped into the axis.
    default: break;
  }
  switch (a.filter) {
    case kCopy: return static_cast<uint8_t>(at(0));
    case kLinear: return ClampSample(at(0) + LinearStep(at(1) - at(0), k));
    case kBox2: return static_cast<uint8_t>((at(0) + at(1)) >> 1);
    case kBoxN: {
      int sum = 0;
      for (int t = 0; t < a.taps; ++t) sum += at(t);
      return static_cast<uint8_t>(sum / a.taps);
    }
    case kWeighted: {
      const int16_t* w = WeightsOf(a, k);
      int32_t sum = 0;
      for (int t = 0; t < a.taps; ++t) sum += w[t] * at(t);
      return ClampSample(sum / a.divisor[k]);
    }
  }
  return 0;
}

// The source positions of an output's taps, clamped into the axis. For extrapolation
// the taps are the last pair inside the axis; for the two-point rule they are floor - 1
// .. floor + 2 as for the cubic filter.
void EdgeTaps(const AxisPlan& a, int32_t j, int32_t* index) {
  const int32_t last = a.source - 1;
  if (a.rule[j] == kExtrapolate) {
    // Only linear plans carry this rule, so these two entries are all the taps there are.
    index[0] = last - 1, index[1] = last;
    return;
  }
  // Clamping repeats the border sample: first -1 with 4 taps reads 0, 0, 1, 2.
  for (int t = 0; t < a.taps; ++t) index[t] = Clamp(a.first[j] + t, 0, last);
}

// Slower than the main loops because it looks up rule and filter for every sample, but it runs
// only for outputs outside the main range.
void EdgeColumn(const AxisPlan& a, int32_t x, const uint8_t* src, uint8_t* out, int channels) {
  int32_t index[kMaxTaps];
  EdgeTaps(a, x, index);
  const uint8_t* taps[kMaxTaps];
  for (int t = 0; t < a.taps; ++t) taps[t] = src + static_cast<ptrdiff_t>(index[t]) * channels;
  for (int c = 0; c < channels; ++c) out[static_cast<ptrdiff_t>(x) * channels + c] = EdgeSample(a, x, taps, c);
}

// The three stretches meet at mainBegin and mainEnd, so each output is written exactly once, even
// when the main range is empty.
template <int CH>
void ResampleColumns(const AxisPlan& a, const uint8_t* src, uint8_t* out) {
  for (int32_t x = 0; x < a.mainBegin; ++x) EdgeColumn(a, x, src, out, CH);
  MainColumns<CH>(a, src, out);
  for (int32_t x = a.mainEnd; x < a.target; ++x) EdgeColumn(a, x, src, out, CH);
}

// Writes targetWidth x channels bytes. The last branch means 4 channels, since ResamplerCreate
// admits only 1, 3 and 4.
void HorizontalPass(const ResamplerState& s, const uint8_t* src, uint8_t* out) {
  if (s.columns.filter == kCopy) {
    std::memcpy(out, src, static_cast<size_t>(s.targetWidth) * s.channels);
  } else if (s.channels == 1) {
    ResampleColumns<1>(s.columns, src, out);
  } else if (s.channels == 3) {
    ResampleColumns<3>(s.columns, src, out);
  } else {
    ResampleColumns<4>(s.columns, src, out);
  }
}

// --- Vertical pass: one target row from the ring rows of its taps. ---

const uint8_t* RingRow(const ResamplerState& s, int32_t sourceRow) { return s.ring.rows[sourceRow % s.ring.size]; }

void VerticalLinear(const uint8_t* a, const uint8_t* b, int k, size_t n, uint8_t* out) {
  // k is the same for the whole row, so the table row is chosen once, outside the loop.
  const int16_t* step = LinearTable() + k * 511 + 255;
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(a[i] + step[b[i] - a[i]]);
}

void VerticalPass(const ResamplerState& s, int32_t j, uint8_t* out) {
  const AxisPlan& a = s.lines;
  const size_t n = static_cast<size_t>(s.targetWidth) * s.channels;
  int32_t index[kMaxTaps];
  EdgeTaps(a, j, index);
  const uint8_t* rows[kMaxTaps];
  // The rows must already be in the ring; ResamplerProcessRow makes sure of that by comparing
  // lastStored with the end of RowSpan.
  for (int t = 0; t < a.taps; ++t) rows[t] = RingRow(s, index[t]);
  const int k = a.fraction[j];
  const int rule = a.rule[j];
  // Rules are tested before filters because the nearest and two-point rules replace the weighted
  // filter on their rows.
  if (a.filter == kCopy || rule == kNearest) {
    std::memcpy(out, rows[a.filter == kWeighted ? a.taps / 2 - 1 : 0], n);
  } else if (rule == kTwoPoint) {
    VerticalLinear(rows[1], rows[2], k, n, out);
  } else if (rule == kExtrapolate || a.filter == kLinear) {
    VerticalLinear(rows[0], rows[1], k, n, out);
  } else if (a.filter == kBox2) {
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((rows[0][i] + rows[1][i]) >> 1);
  } else if (a.filter == kBoxN) {
    for (size_t i = 0; i < n; ++i) {
      int sum = 0;
      for (int t = 0; t < a.taps; ++t) sum += rows[t][i];
      out[i] = static_cast<uint8_t>(sum / a.taps);
    }
  } else {
    const int16_t* w = WeightsOf(a, k);
    const int32_t divisor = a.divisor[k];
    for (size_t i = 0; i < n; ++i) {
      int32_t sum = 0;
      for (int t = 0; t < a.taps; ++t) sum += w[t] * rows[t][i];
      out[i] = ClampSample(sum / divisor);
    }
  }
}

// The source rows target row j reads: the clamped span of its taps.
void RowSpan(const ResamplerState& s, int32_t j, int32_t* low, int32_t* high) {
  // The clamp lets the bottom rows complete: with 10 source rows, first 8 and 4 taps, the span is
  // 8..9 and no row past the end is awaited.
  const AxisPlan& a = s.lines;
  *low = Clamp(a.first[j], 0, s.sourceHeight - 1);
  *high = Clamp(a.first[j] + a.taps - 1, 0, s.sourceHeight - 1);
}

bool SideInRange(int32_t v) { return v >= kMinSide && v <= kMaxSide; }

// The ring rows are freed through ring.size, so the state itself has to go last.
void FreeState(ResamplerState* s) {
  FreeAxis(&s->columns);
  FreeAxis(&s->lines);
  for (int i = 0; i < s->ring.size; ++i) MemFree(s->ring.rows[i]);
  MemFree(s);
}

}  // namespace

// A positive scale overrides the target sizes and writes them back; otherwise the given target
// sizes count and the scale is written back. `state` is nullptr on every failure, and on success
// the caller owns it until ResamplerDestroy.
int ResamplerCreate(int32_t sourceWidth, int32_t sourceHeight, int32_t* targetWidth, int32_t* targetHeight,
                    double* scale, int method, int channels, ResamplerState** state) {
  if (state) *state = nullptr;
  if (!targetWidth || !targetHeight || !scale || !state) return kResamplerBadSize;
  // The source sizes are checked before anything is divided by them.
  if (!SideInRange(sourceWidth) || !SideInRange(sourceHeight)) return kResamplerBadSize;
  if (*scale > 0) {
    if (!std::isfinite(*scale)) return kResamplerTooLarge;
    // Rounds halves up: 101 x 0.5 becomes 51. The sizes stay doubles until the upper limit is
    // checked, so a huge scale cannot overflow the conversion to int32_t.
    const double w = std::floor(*scale * sourceWidth + 0.5), h = std::floor(*scale * sourceHeight + 0.5);
    if (w > kMaxScaledSide || h > kMaxScaledSide) return kResamplerTooLarge;
    *targetWidth = static_cast<int32_t>(w);
    *targetHeight = static_cast<int32_t>(h);
  }
  if (!SideInRange(*targetWidth) || !SideInRange(*targetHeight)) return kResamplerBadSize;
  // The width gives the scale unless it is unchanged: 100 x 80 to 100 x 40 reports 0.5 from the
  // height. The axis plans do not use this value.
  if (*scale <= 0) {
    *scale = *targetWidth == sourceWidth ? static_cast<double>(*targetHeight) / sourceHeight
                                         : static_cast<double>(*targetWidth) / sourceWidth;
  }
  if (channels != 1 && channels != 3 && channels != 4) return kResamplerBadChannels;
  if (method != kResampleFast && method != kResampleCubic) return kResamplerBadMethod;
  if (method == kResampleCubic && channels == 4) return kResamplerBadChannels;
  auto* s = static_cast<ResamplerState*>(MemAlloc(sizeof(ResamplerState)));
  *s = ResamplerState{};
  s->sourceWidth = sourceWidth, s->sourceHeight = sourceHeight;
  s->targetWidth = *targetWidth, s->targetHeight = *targetHeight;
  s->method = method, s->channels = channels, s->scale = *scale;
  PlanAxis(&s->columns, sourceWidth, *targetWidth, method, true);
  PlanAxis(&s->lines, sourceHeight, *targetHeight, method, false);
  // One slot per vertical tap is the most a target row can need at once. Rows are stored after the
  // horizontal pass, hence the target width below.
  s->ring.size = s->lines.taps;
  for (int i = 0; i < s->ring.size; ++i) {
    s->ring.rows[i] = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(*targetWidth) * channels));
  }
  s->nextWanted = 0;
  // Being below nextWanted, this makes the first call store row 0.
  s->lastStored = -1;
  *state = s;
  return kResamplerOk;
}

// Produces at most one target row per call and returns the source row to pass next, which may be
// the same one again. For 10 rows to 22 in fast mode, row 0 yields nothing, row 1 yields target
// row 0, and row 1 is asked for again to yield target row 1. Returns -1 for null arguments or once
// all target rows are out.
int32_t ResamplerProcessRow(const uint8_t* sourceRow, uint8_t* targetRow, int* produced, ResamplerState* s) {
  if (produced) *produced = 0;
  if (!s || !sourceRow || !targetRow || s->rowsProduced >= s->targetHeight) return -1;
  // A repeated row is already in the ring, so sourceRow is not read then, though it must still not
  // be null.
  if (s->nextWanted > s->lastStored) {
    HorizontalPass(*s, sourceRow, s->ring.rows[s->nextWanted % s->ring.size]);
    s->lastStored = s->nextWanted;
    ++s->rowsFed;
  }
  int32_t low, high;
  RowSpan(*s, s->rowsProduced, &low, &high);
  if (s->lastStored >= high) {
    VerticalPass(*s, s->rowsProduced, targetRow);
    ++s->rowsProduced;
    if (produced) *produced = 1;
  }
  // No further row is needed after the last target row, and RowSpan must not be asked for a row
  // beyond the plan.
  if (s->rowsProduced >= s->targetHeight) return s->lastStored;
  // Looks ahead to the following target row. With 100 rows to 20 in fast mode, target row 0 uses
  // rows 0..2 and row 1 uses 5..7, so after row 2 the call returns 5 and rows 3 and 4 are never
  // requested.
  RowSpan(*s, s->rowsProduced, &low, &high);
  // The row already held serves again when the next target row is complete; else the
  // next row it needs, skipping rows no tap of it covers.
  s->nextWanted = s->lastStored >= high ? s->lastStored : (low > s->lastStored + 1 ? low : s->lastStored + 1);
  return s->nextWanted;
}

// Accepts nullptr, and may be called before all target rows have been produced.
int ResamplerDestroy(ResamplerState* state) {
  if (state) FreeState(state);
  return 0;
}
