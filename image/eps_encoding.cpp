/*
 * Turns bytes into hex or base-85 text and back, and separates interleaved four-channel pixels
 * into four planes. Both encoders take their data in pieces: the caller keeps the line count or
 * encoder state between calls, hands it back unchanged, and sets the final flag with the last
 * piece. A base-85 run begins with StartAscii85. The capacity functions give the room `out` needs
 * for one call. The decoders take a whole text at once and skip spaces and control characters.
 */
#include "eps_encoding.h"
#include "pixel_triples.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <tmmintrin.h>
#endif

namespace {

// Both characters of each byte value, built at compile time, so the encoder copies a pair per
// byte: 0x3F gives "3F".
struct HexPairTable {
  char pair[256][2];
};

constexpr HexPairTable MakeHexPairs() {
  HexPairTable t{};
  const char digits[] = "0123456789ABCDEF";
  for (int i = 0; i < 256; ++i) {
    t.pair[i][0] = digits[i >> 4];
    t.pair[i][1] = digits[i & 15];
  }
  return t;
}

constexpr HexPairTable kHexPairs = MakeHexPairs();

// The value of each hex digit in either case, and -1 for other characters; the entries are signed
// for that reason.
struct NibbleTable {
  int8_t value[256];
};

constexpr NibbleTable MakeNibbles() {
  NibbleTable t{};
  for (int i = 0; i < 256; ++i) t.value[i] = -1;
  for (int i = 0; i < 10; ++i) t.value['0' + i] = static_cast<int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    t.value['A' + i] = static_cast<int8_t>(10 + i);
    t.value['a' + i] = static_cast<int8_t>(10 + i);
  }
  return t;
}

constexpr NibbleTable kNibbles = MakeNibbles();

inline uint32_t BigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

inline void PutBigEndian32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// The five base-85 digits of a group, most significant first.
inline void Ascii85Digits(uint32_t v, char digits[5]) {
  for (int i = 4; i >= 0; --i) {
    digits[i] = static_cast<char>('!' + v % 85);
    v /= 85;
  }
}

// One whole group at `p`; a LF follows when the line has reached its length and a
// break is allowed here.
inline char* PutAscii85Group(Ascii85EncoderState* s, char* p, uint32_t v, bool mayBreak) {
  // A zero group shrinks to one character, and the column grows by what was really written.
  if (v == 0) {
    *p++ = 'z';
    s->column += 1;
  } else {
    Ascii85Digits(v, p);
    p += 5;
    s->column += 5;
  }
  // The test comes after the group, so a group is never split and a line can run up to four
  // characters past the limit.
  if (mayBreak && s->column >= kAscii85LineLength) {
    *p++ = '\n';
    s->column = 0;
  }
  return p;
}

}  // namespace

int64_t HexTextCapacity(int64_t length) {
  if (length < 0) length = 0;
  // Two characters per byte, and CR LF per full line. The extra line covers a count carried in
  // from the last call, which can complete one line more than `length` alone would; the last 2 is
  // for the final CR LF.
  return 2 * length + 2 * (length / kHexBytesPerLine + 1) + 2;
}

int64_t EncodeHexText(int32_t* lineCount, char* out, const uint8_t* in, int64_t length, int finalFlag) {
  int32_t count = *lineCount;
  if (count < 0 || count >= kHexBytesPerLine) count = 0;
  char* p = out;
  int64_t i = 0;
  while (i < length) {
    // The first run only fills up the line left open by the previous call; later runs are whole
    // lines or the remainder.
    const int64_t room = kHexBytesPerLine - count;
    const int64_t run = length - i < room ? length - i : room;
    const uint8_t* from = in + i;
    for (int64_t k = 0; k < run; ++k, p += 2) std::memcpy(p, kHexPairs.pair[from[k]], 2);
    i += run;
    count += static_cast<int32_t>(run);
    if (count == kHexBytesPerLine) {
      *p++ = '\r';
      *p++ = '\n';
      count = 0;
    }
  }
  if (finalFlag) {
    *p++ = '\r';
    *p++ = '\n';
  }
  *lineCount = count;
  return p - out;
}

void StartAscii85(Ascii85EncoderState* state) { *state = Ascii85EncoderState{}; }

int64_t Ascii85TextCapacity(int64_t length) {
  if (length < 0) length = 0;
  // Six characters per group are five digits and a LF. The spare groups and the last 4 cover
  // carried bytes, a partial group and the end mark.
  return 6 * ((length + 3) / 4 + 2) + 4;
}

int64_t EncodeAscii85(Ascii85EncoderState* s, char* out, const uint8_t* in, int64_t length, int finalFlag) {
  if (s->carried < 0 || s->carried > 3) s->carried = 0;
  if (length < 0) length = 0;
  char* p = out;
  const int64_t total = s->carried + length;
  const int64_t groups = total / 4;
  // In the final call the last whole group gets no line break when no partial group
  // follows it.
  const int64_t lastBreakless = finalFlag && total % 4 == 0 ? groups - 1 : -1;
  int64_t group = 0, i = 0;
  // Carried bytes come first in the stream, so they are completed from the new input before whole
  // groups are read directly from it.
  if (s->carried > 0 && total >= 4) {
    i = 4 - s->carried;
    std::memcpy(s->carry + s->carried, in, static_cast<size_t>(i));
    p = PutAscii85Group(s, p, BigEndian32(s->carry), group != lastBreakless);
    s->carried = 0;
    ++group;
  }
  for (; length - i >= 4; i += 4, ++group) p = PutAscii85Group(s, p, BigEndian32(in + i), group != lastBreakless);
  // Up to three bytes are left over. They go behind those still carried when the call was too
  // short to complete a group.
  if (i < length) {
    std::memcpy(s->carry + s->carried, in + i, static_cast<size_t>(length - i));
    s->carried += static_cast<int32_t>(length - i);
  }
  if (finalFlag) {
    if (s->carried > 0) {
      uint8_t padded[4] = {0, 0, 0, 0};
      std::memcpy(padded, s->carry, static_cast<size_t>(s->carried));
      char digits[5];
      Ascii85Digits(BigEndian32(padded), digits);
      // One to three bytes take one digit more than their number. A partial group of zeros is
      // written as digits too, since 'z' stands for four bytes.
      std::memcpy(p, digits, static_cast<size_t>(s->carried + 1));
      p += s->carried + 1;
      s->column += s->carried + 1;
      s->carried = 0;
    }
    *p++ = '~';
    *p++ = '>';
    s->column += 2;
  }
  return p - out;
}

// Returns the bytes written; a last digit without a partner gives none.
int64_t DecodeHexText(uint8_t* out, const char* text, int64_t length) {
  uint8_t* p = out;
  int high = -2;  // -2: no first character of a pair yet
  for (int64_t i = 0; i < length; ++i) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    if (c <= 32) continue;
    // A wrong character gives -1, distinct from the -2 of an empty pair, so it still takes its
    // place and the pair becomes 0.
    const int v = kNibbles.value[c];
    if (high == -2) {
      high = v;
      continue;
    }
    *p++ = high < 0 || v < 0 ? 0 : static_cast<uint8_t>(high << 4 | v);
    high = -2;
  }
  return p - out;
}

int64_t DecodeAscii85(uint8_t* out, const char* text, int64_t length) {
  // Without an output the bytes are only counted.
  int64_t written = 0;
  uint32_t value = 0;
  int digits = 0;
  for (int64_t i = 0; i < length; ++i) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    if (c <= 32) continue;
    if (c == '~') break;
    if (c == 'z') {
      // A 'z' is valid only between groups; inside one it ends the decoding, and the digits read
      // so far are handled as a partial group.
      if (digits) break;
      if (out) std::memset(out + written, 0, 4);
      written += 4;
      continue;
    }
    value = value * 85u + static_cast<uint32_t>(c - 33);
    if (++digits == 5) {
      if (out) PutBigEndian32(out + written, value);
      written += 4;
      value = 0;
      digits = 0;
    }
  }
  if (digits >= 2) {
    // Padding with the highest digit makes up for the digits the encoder dropped. Byte 1 is
    // encoded as digits 0 and 27; filled with 84 they give 17195499, whose top byte is 1, while
    // zeros would give 16581375 and a top byte of 0.
    for (int k = digits; k < 5; ++k) value = value * 85u + 84u;
    uint8_t bytes[4];
    PutBigEndian32(bytes, value);
    if (out) std::memcpy(out + written, bytes, static_cast<size_t>(digits - 1));
    written += digits - 1;
  }
  return written;
}

namespace {

void SplitCmykPlanesPlainly(const uint8_t* pixels, int64_t from, int64_t count, uint8_t* const planes[4],
                            uint8_t flip) {
  uint8_t *c = planes[0], *m = planes[1], *y = planes[2], *k = planes[3];
  pixels += 4 * from;
  for (int64_t i = from; i < count; ++i, pixels += 4) {
    const uint8_t cv = pixels[0], mv = pixels[1], yv = pixels[2], kv = pixels[3];
    // A flip of 0xFF turns v into 255 - v, and 0 leaves it unchanged.
    c[i] = static_cast<uint8_t>(cv ^ flip);
    m[i] = static_cast<uint8_t>(mv ^ flip);
    y[i] = static_cast<uint8_t>(yv ^ flip);
    k[i] = static_cast<uint8_t>(kv ^ flip);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Sixteen pixels at a time: a byte shuffle gathers each ink of four pixels into one
// 32-bit lane, and two rounds of unpacking give each plate its sixteen bytes. Returns
// the pixels done; the rest go the plain way.
__attribute__((target("ssse3"))) int64_t SplitCmykPlanesBySixteen(const uint8_t* pixels, int64_t count,
                                                                   uint8_t* const planes[4], uint8_t flip) {
  const __m128i gather = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  const __m128i flips = _mm_set1_epi8(static_cast<char>(flip));
  int64_t i = 0;
  for (; i + 16 <= count; i += 16, pixels += 64) {
    __m128i v[4];
    for (int j = 0; j < 4; ++j) {
      v[j] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 16 * j)), gather);
    }
    // Each v[j] now holds four bytes of each plane in turn. Pairing lanes gives eight bytes of two
    // planes, and pairing the halves gives all sixteen of one.
    const __m128i cm01 = _mm_unpacklo_epi32(v[0], v[1]), cm23 = _mm_unpacklo_epi32(v[2], v[3]);
    const __m128i yk01 = _mm_unpackhi_epi32(v[0], v[1]), yk23 = _mm_unpackhi_epi32(v[2], v[3]);
    const __m128i plates[4] = {_mm_unpacklo_epi64(cm01, cm23), _mm_unpackhi_epi64(cm01, cm23),
                               _mm_unpacklo_epi64(yk01, yk23), _mm_unpackhi_epi64(yk01, yk23)};
    for (int p = 0; p < 4; ++p) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[p] + i), _mm_xor_si128(plates[p], flips));
    }
  }
  return i;
}
#endif

}  // namespace

void SplitCmykPlanes(const uint8_t* pixels, int64_t count, uint8_t* const planes[4], uint8_t flip) {
  int64_t done = 0;
#if defined(__x86_64__) && defined(__GNUC__)
  // SSSE3 is not part of the x86-64 baseline, hence the check at run time. Of 20 pixels this does
  // 16, and the plain loop the last 4, or all of them without SSSE3.
  if (CpuHasByteShuffles()) done = SplitCmykPlanesBySixteen(pixels, count, planes, flip);
#endif
  SplitCmykPlanesPlainly(pixels, done, count, planes, flip);
}
