#include "rank_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/memory.h"

namespace {

// One run of the filter over one plane: the ring of w + 1 rows of the channel being
// filtered (the w rows of the window and the one that enters it next), the histogram
// of the window, and the rank value with the count of window samples below it.
class RankFilterRun {
 public:
  RankFilterRun(int32_t width, int32_t window) : width_(width), window_(window), half_((window - 1) / 2) {
    ring_ = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(width) * (window + 1)));
  }
  ~RankFilterRun() { MemFree(ring_); }
  RankFilterRun(const RankFilterRun&) = delete;
  RankFilterRun& operator=(const RankFilterRun&) = delete;

  // One pass over one channel of the plane. The window reads the rows as they were
  // before this pass (copied into the ring before any of them is changed).
  void Pass(uint8_t* pixels, int64_t stride, int32_t rows, int32_t channels, int32_t channel, int32_t rank,
            bool bright, int32_t threshold);

 private:
  uint8_t* RingRow(int32_t row) const { return ring_ + static_cast<size_t>(row % (window_ + 1)) * width_; }
  void LoadRow(const uint8_t* pixels, int64_t stride, int32_t channels, int32_t channel, int32_t row);
  void StartWindow(int32_t centreRow, int32_t centreColumn);
  // Adds (+1) or removes (-1) the window rows' samples of one column.
  void ChangeColumn(int32_t column, int32_t sign);
  // Adds or removes the samples of one ring row at the window's columns.
  void ChangeRow(int32_t row, int32_t centreColumn, int32_t sign);
  // Moves the rank value until `below_` <= rank < `below_` + the count at the value.
  void Settle(int32_t rank);

  int32_t width_, window_, half_;
  uint8_t* ring_;
  const uint8_t* windowRows_[29] = {};
  uint32_t histogram_[256] = {};
  int32_t value_ = 0;
  int32_t below_ = 0;
};

void RankFilterRun::LoadRow(const uint8_t* pixels, int64_t stride, int32_t channels, int32_t channel, int32_t row) {
  const uint8_t* source = pixels + stride * row + channel;
  uint8_t* target = RingRow(row);
  if (channels == 1) {
    std::memcpy(target, source, static_cast<size_t>(width_));
    return;
  }
  for (int32_t x = 0; x < width_; ++x) target[x] = source[static_cast<size_t>(x) * channels];
}

void RankFilterRun::StartWindow(int32_t centreRow, int32_t centreColumn) {
  std::memset(histogram_, 0, sizeof histogram_);
  for (int32_t k = 0; k < window_; ++k) windowRows_[k] = RingRow(centreRow - half_ + k);
  for (int32_t x = centreColumn - half_; x <= centreColumn + half_; ++x) {
    for (int32_t k = 0; k < window_; ++k) ++histogram_[windowRows_[k][x]];
  }
  value_ = 0;
  below_ = 0;
}

inline void RankFilterRun::ChangeColumn(int32_t column, int32_t sign) {
  for (int32_t k = 0; k < window_; ++k) {
    const uint8_t s = windowRows_[k][column];
    histogram_[s] += static_cast<uint32_t>(sign);
    below_ += s < value_ ? sign : 0;
  }
}

void RankFilterRun::ChangeRow(int32_t row, int32_t centreColumn, int32_t sign) {
  const uint8_t* samples = RingRow(row);
  for (int32_t x = centreColumn - half_; x <= centreColumn + half_; ++x) {
    const uint8_t s = samples[x];
    histogram_[s] += static_cast<uint32_t>(sign);
    below_ += s < value_ ? sign : 0;
  }
}

inline void RankFilterRun::Settle(int32_t rank) {
  while (below_ > rank) {
    --value_;
    below_ -= static_cast<int32_t>(histogram_[value_]);
  }
  while (below_ + static_cast<int32_t>(histogram_[value_]) <= rank) {
    below_ += static_cast<int32_t>(histogram_[value_]);
    ++value_;
  }
}

void RankFilterRun::Pass(uint8_t* pixels, int64_t stride, int32_t rows, int32_t channels, int32_t channel,
                         int32_t rank, bool bright, int32_t threshold) {
  const int32_t first = half_ + 1, last = width_ - half_ - 1;
  for (int32_t row = 0; row < window_; ++row) LoadRow(pixels, stride, channels, channel, row);
  StartWindow(half_, first);
  int32_t x = first;
  for (int32_t y = half_; y < rows - half_; ++y) {
    const bool leftToRight = (y - half_) % 2 == 0;
    const uint8_t* centre = RingRow(y);
    uint8_t* out = pixels + stride * y + channel;
    for (;;) {
      Settle(rank);
      const int32_t v = centre[x];
      const bool replace = bright ? v - value_ >= threshold : value_ - v >= threshold;
      if (replace) out[static_cast<size_t>(x) * channels] = static_cast<uint8_t>(value_);
      if (x == (leftToRight ? last : first)) break;
      if (leftToRight) {
        ChangeColumn(x - half_, -1);
        ChangeColumn(x + half_ + 1, 1);
        ++x;
      } else {
        ChangeColumn(x + half_, -1);
        ChangeColumn(x - half_ - 1, 1);
        --x;
      }
    }
    if (y + 1 >= rows - half_) break;
    // Down one row at the column where this row ended: the oldest row leaves the
    // window, the next one enters it.
    LoadRow(pixels, stride, channels, channel, y + half_ + 1);
    ChangeRow(y - half_, x, -1);
    ChangeRow(y + half_ + 1, x, 1);
    for (int32_t k = 0; k < window_; ++k) windowRows_[k] = RingRow(y + 1 - half_ + k);
  }
}

}  // namespace

int RankFilter(uint8_t* pixels, int32_t width, int32_t rows, int32_t channels, double radius, int32_t threshold,
               int32_t percent, int32_t passes, int skipToThird) {
  if (!pixels || width < 0 || rows < 0 || channels < 1 || channels > 4) return 0;
  if (!std::isfinite(radius) || radius < 0.5) return 1;
  const int32_t window = 2 * static_cast<int32_t>(std::round(std::min(radius, kRankMaxRadius))) + 1;
  if (width < window + 1 || rows < window) return 1;
  const int32_t samples = window * window;
  const int32_t share = std::clamp(percent, 0, 100) * samples / 100;
  const int32_t brightRank = std::clamp(samples - share - 1, 0, samples - 1);
  const int32_t darkRank = std::clamp(share, 0, samples - 1);
  threshold = std::clamp(threshold, 0, 255);
  const int64_t stride = PlaneRowBytes(width, channels);
  RankFilterRun run(width, window);
  for (int32_t channel = skipToThird ? 2 : 0; channel < channels; ++channel) {
    if (passes & kRankBrightPass) run.Pass(pixels, stride, rows, channels, channel, brightRank, true, threshold);
    if (passes & kRankDarkPass) run.Pass(pixels, stride, rows, channels, channel, darkRank, false, threshold);
  }
  return 1;
}

int ApplyRankFilter(ImageRecord* image, int32_t radius, int32_t threshold, int removeDark, int removeBright) {
  if (!image || image->imageHandle < 0 || !image->imageBits) return 0;
  if (image->channels == 4 || image->kBits || (!removeDark && !removeBright)) return 0;
  const int32_t passes = (removeBright ? kRankBrightPass : 0) | (removeDark ? kRankDarkPass : 0);
  const int labOnly = image->labFlag && image->channels == 3 ? 1 : 0;
  RankFilter(image->imageBits, image->width, image->height, image->channels, radius, threshold, 15, passes, labOnly);
  return 1;
}
