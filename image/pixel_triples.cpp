#include "pixel_triples.h"

#include <array>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
#define PIXEL_TRIPLES_SHUFFLES 1
#endif

namespace {

bool LittleEndian() {
  const uint16_t one = 1;
  uint8_t first = 0;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

// The bytes of a 24-byte group of eight 3-byte pixels that word `word` (0 to 2) holds
// at pixel position `place` (0 to 2), as a mask over the word.
constexpr uint64_t GroupMask(int word, int place) {
  uint64_t mask = 0;
  for (int b = 0; b < 8; ++b)
    if ((word * 8 + b) % 3 == place) mask |= uint64_t{0xFF} << (8 * b);
  return mask;
}

#ifdef PIXEL_TRIPLES_SHUFFLES

// A step is 16 pixels: 48 bytes, three 16-byte vectors in and three out. Each output
// vector is the OR of one byte shuffle of each input vector; a mask byte 0x80 gives 0.
constexpr int kStep = 16;
using Mask = std::array<uint8_t, 16>;

// Output byte `i` of vector `out` comes from byte `source(16 * out + i)` of the step.
template <typename Source>
constexpr Mask ShuffleMask(int out, int in, Source source) {
  Mask m{};
  for (int i = 0; i < 16; ++i) {
    const int s = source(16 * out + i);
    m[i] = static_cast<uint8_t>(s / 16 == in ? s % 16 : 0x80);
  }
  return m;
}

// Plane p byte i is pixel i's byte p.
constexpr int SplitSource(int plane, int i) { return 3 * i + plane; }
// Output byte j is the input byte two on, the same, or two back.
constexpr int ReverseSource(int j) { return j % 3 == 0 ? j + 2 : j % 3 == 2 ? j - 2 : j; }

struct ShuffleMasks {
  Mask split[3][3];
  Mask reverse[3][3];
};

constexpr ShuffleMasks MakeMasks() {
  ShuffleMasks m{};
  for (int out = 0; out < 3; ++out) {
    for (int in = 0; in < 3; ++in) {
      m.split[out][in] = ShuffleMask(0, in, [out](int i) { return SplitSource(out, i); });
      m.reverse[out][in] = ShuffleMask(out, in, ReverseSource);
    }
  }
  return m;
}

alignas(16) constexpr ShuffleMasks kMasks = MakeMasks();

__attribute__((target("ssse3"))) inline __m128i Gather(const __m128i v[3], const Mask masks[3]) {
  __m128i r = _mm_shuffle_epi8(v[0], _mm_load_si128(reinterpret_cast<const __m128i*>(masks[0].data())));
  r = _mm_or_si128(r, _mm_shuffle_epi8(v[1], _mm_load_si128(reinterpret_cast<const __m128i*>(masks[1].data()))));
  return _mm_or_si128(r, _mm_shuffle_epi8(v[2], _mm_load_si128(reinterpret_cast<const __m128i*>(masks[2].data()))));
}

__attribute__((target("ssse3"))) inline void LoadStep(const uint8_t* s, __m128i v[3]) {
  for (int k = 0; k < 3; ++k) v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * k));
}

__attribute__((target("ssse3"))) int64_t SplitSteps(const uint8_t* s, int64_t n, uint8_t* const planes[3]) {
  int64_t x = 0;
  for (; x + kStep <= n; x += kStep) {
    __m128i v[3];
    LoadStep(s + 3 * x, v);
    for (int p = 0; p < 3; ++p)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[p] + x), Gather(v, kMasks.split[p]));
  }
  return x;
}

// All three input vectors are loaded before any store, so `d` may be `s`.
__attribute__((target("ssse3"))) int64_t ReverseSteps(uint8_t* d, const uint8_t* s, int64_t n) {
  int64_t x = 0;
  for (; x + kStep <= n; x += kStep) {
    __m128i v[3];
    LoadStep(s + 3 * x, v);
    const __m128i out0 = Gather(v, kMasks.reverse[0]), out1 = Gather(v, kMasks.reverse[1]);
    const __m128i out2 = Gather(v, kMasks.reverse[2]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * x), out0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * x + 16), out1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * x + 32), out2);
  }
  return x;
}

#endif

}  // namespace

bool CpuHasByteShuffles() {
#ifdef PIXEL_TRIPLES_SHUFFLES
  static const bool has = __builtin_cpu_supports("ssse3") != 0;
  return has;
#else
  return false;
#endif
}

void SplitPixelTriplesPlain(const uint8_t* pixels, int64_t n, uint8_t* first, uint8_t* second, uint8_t* third) {
  for (int64_t x = 0; x < n; ++x, pixels += 3) first[x] = pixels[0], second[x] = pixels[1], third[x] = pixels[2];
}

// Eight pixels at a time as three 64-bit words on little-endian machines: each output
// byte is the input byte two places on, the same, or two places back.
void ReversePixelTriplesPlain(uint8_t* d, const uint8_t* s, int64_t n) {
  int64_t x = 0;
  if (LittleEndian()) {
    for (; x + 8 <= n; x += 8) {
      uint64_t a = 0, b = 0, c = 0;
      std::memcpy(&a, s + 3 * x, 8);
      std::memcpy(&b, s + 3 * x + 8, 8);
      std::memcpy(&c, s + 3 * x + 16, 8);
      const uint64_t outA = (a & GroupMask(0, 1)) | (((a >> 16) | (b << 48)) & GroupMask(0, 0)) |
                            ((a << 16) & GroupMask(0, 2));
      const uint64_t outB = (b & GroupMask(1, 1)) | (((b >> 16) | (c << 48)) & GroupMask(1, 0)) |
                            (((b << 16) | (a >> 48)) & GroupMask(1, 2));
      const uint64_t outC = (c & GroupMask(2, 1)) | ((c >> 16) & GroupMask(2, 0)) |
                            (((c << 16) | (b >> 48)) & GroupMask(2, 2));
      std::memcpy(d + 3 * x, &outA, 8);
      std::memcpy(d + 3 * x + 8, &outB, 8);
      std::memcpy(d + 3 * x + 16, &outC, 8);
    }
  }
  for (; x < n; ++x) {
    const uint8_t first = s[3 * x], second = s[3 * x + 1], third = s[3 * x + 2];
    d[3 * x] = third;
    d[3 * x + 1] = second;
    d[3 * x + 2] = first;
  }
}

bool PixelTriplesUseShuffles() { return CpuHasByteShuffles(); }

void SplitPixelTriples(const uint8_t* pixels, int64_t n, uint8_t* first, uint8_t* second, uint8_t* third) {
  int64_t done = 0;
#ifdef PIXEL_TRIPLES_SHUFFLES
  if (CpuHasByteShuffles()) {
    uint8_t* const planes[3] = {first, second, third};
    done = SplitSteps(pixels, n, planes);
  }
#endif
  SplitPixelTriplesPlain(pixels + 3 * done, n - done, first + done, second + done, third + done);
}

void ReversePixelTriples(uint8_t* out, const uint8_t* pixels, int64_t n) {
  int64_t done = 0;
#ifdef PIXEL_TRIPLES_SHUFFLES
  if (CpuHasByteShuffles()) done = ReverseSteps(out, pixels, n);
#endif
  ReversePixelTriplesPlain(out + 3 * done, pixels + 3 * done, n - done);
}
