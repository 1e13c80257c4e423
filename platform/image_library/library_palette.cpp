// Reductions of 24-bit images to 8 bits with a palette (ordinals 33 and 64). An image
// with few enough colours keeps them exactly; otherwise a median cut over a 15-bit
// histogram chooses the palette and each pixel takes its box's colour.
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "dib.h"

namespace {

constexpr int kLevels = 32;
constexpr int kCells = kLevels * kLevels * kLevels;

inline uint32_t Colour(const uint8_t* bgr) { return (uint32_t{bgr[2]} << 16) | (uint32_t{bgr[1]} << 8) | bgr[0]; }
inline int Cell(const uint8_t* bgr) { return ((bgr[2] >> 3) << 10) | ((bgr[1] >> 3) << 5) | (bgr[0] >> 3); }

// The image's colours when there are at most `limit`, each with its index.
bool ExactColours(const Dib& s, int limit, std::unordered_map<uint32_t, uint8_t>* colours) {
  for (int32_t y = 0; y < s.height; ++y) {
    const uint8_t* row = DibRow(s, y);
    for (int32_t x = 0; x < s.width; ++x) {
      const uint32_t c = Colour(row + 3 * x);
      if (colours->count(c)) continue;
      if (static_cast<int>(colours->size()) >= limit) return false;
      colours->emplace(c, static_cast<uint8_t>(colours->size()));
    }
  }
  return true;
}

struct Box {
  int low[3], high[3];  // inclusive cell bounds: red, green, blue
  uint64_t count;
};

uint64_t& At(std::vector<uint64_t>& h, int r, int g, int b) { return h[(r << 10) | (g << 5) | b]; }

// Shrinks a box to the cells it really holds and counts its pixels.
void Fit(std::vector<uint64_t>& h, Box* box) {
  int low[3] = {kLevels, kLevels, kLevels}, high[3] = {-1, -1, -1};
  box->count = 0;
  for (int r = box->low[0]; r <= box->high[0]; ++r)
    for (int g = box->low[1]; g <= box->high[1]; ++g)
      for (int b = box->low[2]; b <= box->high[2]; ++b) {
        const uint64_t n = At(h, r, g, b);
        if (!n) continue;
        box->count += n;
        const int v[3] = {r, g, b};
        for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], v[k]), high[k] = std::max(high[k], v[k]);
      }
  if (box->count) std::memcpy(box->low, low, sizeof low), std::memcpy(box->high, high, sizeof high);
}

int LongestSide(const Box& box) {
  return std::max({box.high[0] - box.low[0], box.high[1] - box.low[1], box.high[2] - box.low[2]});
}

uint64_t Priority(const Box& box) { return box.count * static_cast<uint64_t>(LongestSide(box)); }

// Splits the box on its longest side where half its pixels lie on each side.
bool Split(std::vector<uint64_t>& h, Box* box, Box* other) {
  int axis = 0;
  for (int k = 1; k < 3; ++k) {
    if (box->high[k] - box->low[k] > box->high[axis] - box->low[axis]) axis = k;
  }
  if (box->high[axis] == box->low[axis]) return false;
  std::array<uint64_t, kLevels> slice{};
  for (int r = box->low[0]; r <= box->high[0]; ++r)
    for (int g = box->low[1]; g <= box->high[1]; ++g)
      for (int b = box->low[2]; b <= box->high[2]; ++b) slice[axis == 0 ? r : axis == 1 ? g : b] += At(h, r, g, b);
  // The last slice of the lower half: where half the pixels are reached, and never the
  // box's last slice, so both halves hold pixels.
  uint64_t sum = 0;
  int cut = box->low[axis];
  for (; cut < box->high[axis] - 1; ++cut) {
    sum += slice[cut];
    if (2 * sum >= box->count) break;
  }
  *other = *box;
  box->high[axis] = cut;
  other->low[axis] = cut + 1;
  Fit(h, box);
  Fit(h, other);
  return true;
}

// Palette entry of a box: the average of its pixels' colours.
void BoxColour(const Box& box, const std::vector<uint64_t>& h, const std::vector<uint64_t> (&sums)[3], uint8_t* entry) {
  uint64_t total[3] = {0, 0, 0}, n = 0;
  for (int r = box.low[0]; r <= box.high[0]; ++r)
    for (int g = box.low[1]; g <= box.high[1]; ++g)
      for (int b = box.low[2]; b <= box.high[2]; ++b) {
        const int cell = (r << 10) | (g << 5) | b;
        n += h[cell];
        for (int k = 0; k < 3; ++k) total[k] += sums[k][cell];
      }
  for (int k = 0; k < 3; ++k) entry[2 - k] = static_cast<uint8_t>(n ? total[k] / n : 0);
}

void MedianCut(const Dib& s, int colours, Dib* out) {
  std::vector<uint64_t> h(kCells, 0);
  std::vector<uint64_t> sums[3] = {std::vector<uint64_t>(kCells), std::vector<uint64_t>(kCells),
                                   std::vector<uint64_t>(kCells)};
  for (int32_t y = 0; y < s.height; ++y) {
    const uint8_t* row = DibRow(s, y);
    for (int32_t x = 0; x < s.width; ++x) {
      const uint8_t* p = row + 3 * x;
      const int cell = Cell(p);
      ++h[cell];
      sums[0][cell] += p[2], sums[1][cell] += p[1], sums[2][cell] += p[0];
    }
  }
  std::vector<Box> boxes(1, Box{{0, 0, 0}, {kLevels - 1, kLevels - 1, kLevels - 1}, 0});
  Fit(h, &boxes[0]);
  while (static_cast<int>(boxes.size()) < colours) {
    // The box to split: the most pixels times its longest side, so that a few pixels
    // spread over a wide range of colours still get their own entries.
    auto largest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
      return Priority(a) < Priority(b);
    });
    if (Priority(*largest) == 0) break;
    Box other;
    if (!Split(h, &*largest, &other)) break;
    boxes.push_back(other);
  }
  std::vector<uint8_t> cellIndex(kCells, 0);
  std::memset(out->palette, 0, kDibPaletteBytes);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    BoxColour(b, h, sums, out->palette + 4 * i);
    for (int r = b.low[0]; r <= b.high[0]; ++r)
      for (int g = b.low[1]; g <= b.high[1]; ++g)
        for (int bl = b.low[2]; bl <= b.high[2]; ++bl) cellIndex[(r << 10) | (g << 5) | bl] = static_cast<uint8_t>(i);
  }
  for (int32_t y = 0; y < s.height; ++y) {
    const uint8_t* src = DibRow(s, y);
    uint8_t* dst = DibRow(*out, y);
    for (int32_t x = 0; x < s.width; ++x) dst[x] = cellIndex[Cell(src + 3 * x)];
  }
}

int Reduce(int handle, int colours) {
  Dib s;
  if (!ViewDib(BlockOfHandle(handle), &s)) return -1;
  if (s.bitCount != 24) {
    CloseDib(&s);
    return s.bitCount == 8 ? 1 : -1;
  }
  Dib out;
  if (!NewDib(&out, s.width, s.height, 8, DibHeaderOf(s)->xPelsPerMeter, DibHeaderOf(s)->yPelsPerMeter)) {
    CloseDib(&s);
    return -1;
  }
  std::unordered_map<uint32_t, uint8_t> exact;
  if (ExactColours(s, colours, &exact)) {
    std::memset(out.palette, 0, kDibPaletteBytes);
    for (const auto& [colour, index] : exact) {
      uint8_t* e = out.palette + 4 * index;
      e[0] = static_cast<uint8_t>(colour), e[1] = static_cast<uint8_t>(colour >> 8), e[2] = static_cast<uint8_t>(colour >> 16);
    }
    for (int32_t y = 0; y < s.height; ++y) {
      const uint8_t* src = DibRow(s, y);
      uint8_t* dst = DibRow(out, y);
      for (int32_t x = 0; x < s.width; ++x) dst[x] = exact[Colour(src + 3 * x)];
    }
  } else {
    MedianCut(s, colours, &out);
  }
  CloseDib(&s);
  CloseDib(&out);
  if (!ReplaceBlock(handle, out.block)) {
    DiscardDib(&out);
    return -1;
  }
  return 1;
}

}  // namespace

int LibReduceToOptimisedPalette(int handle) { return Reduce(handle, 256); }

int LibReduceColours(int handle, int bits, int, int colours) {
  if (bits != 8 || colours < 2 || colours > 256) return -1;
  return Reduce(handle, colours);
}
