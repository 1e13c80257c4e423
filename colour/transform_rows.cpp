/*
 * Converts runs of n pixels between colour modes with loops whose byte order and steps are
 * template arguments. The selector functions at the end turn run-time choices into a function
 * pointer, which the caller then applies to its rows with an open transform. Table loops add
 * per-channel offsets from the transform's grid, or index curves directly, and read one byte per
 * output channel. Chain loops work in chunks through the transform's link and may change the input
 * row in place. No loop checks its tables, so the transform must hold those its loop reads.
 */
#include "colour/transform_rows.h"

#include <cstring>

namespace {

constexpr int64_t kChunk = 1024;  // pixels converted through the chain at a time

inline int Max3(int a, int b, int c) { return a > b ? (a > c ? a : c) : (b > c ? b : c); }
inline int Min3(int a, int b, int c) { return a < b ? (a < c ? a : c) : (b < c ? b : c); }

// Reads r, g, b of a pixel stored R, G, B or (with Swap) B, G, R.
template <bool Swap>
inline void ReadRgb(const uint8_t* p, int* r, int* g, int* b) {
  *r = p[Swap ? 2 : 0];
  *g = p[1];
  *b = p[Swap ? 0 : 2];
}

template <bool Swap>
inline void WriteRgb(uint8_t* p, int r, int g, int b) {
  p[Swap ? 2 : 0] = static_cast<uint8_t>(r);
  p[1] = static_cast<uint8_t>(g);
  p[Swap ? 0 : 2] = static_cast<uint8_t>(b);
}

void GreyToGrey(ColourTransform& t, uint8_t* in, uint8_t* out, int64_t n) {
  const uint8_t* grey = t.tables[kGreyTable];
  for (int64_t i = 0; i < n; ++i) out[i] = grey[in[i]];
}

template <bool InSwap>
void RgbToGrey3d(ColourTransform& t, uint8_t* in, uint8_t* out, int64_t n) {
  // T0, T1 and T2 each turn a channel value into its share of the table offset, so a lookup is one
  // sum with no interpolation. The channel given to T0 lies on the first axis, which has 128 nodes
  // against 64 on the others.
  const int32_t *T0 = t.grid.T0, *T1 = t.grid.T1, *T2 = t.grid.T2;
  const uint8_t* table = t.tables[kGreyTable];
  for (int64_t i = 0; i < n; ++i, in += 3) {
    int r, g, b;
    ReadRgb<InSwap>(in, &r, &g, &b);
    // Green takes the finer first axis here. The order g, r, b must match the one the table was
    // filled with.
    out[i] = table[T0[g] + T1[r] + T2[b]];
  }
}

template <bool InSwap>
void RgbToGreyCurves(ColourTransform& t, uint8_t* in, uint8_t* out, int64_t n) {
  const uint8_t* grey = t.tables[kGreyTable];
  const LuminanceWeights& w = t.weights;
  for (int64_t i = 0; i < n; ++i, in += 3) {
    int r, g, b;
    ReadRgb<InSwap>(in, &r, &g, &b);
    // The weights reduce the pixel to one index first, and the grey curve is applied after.
    out[i] = grey[LuminanceIndex(w, r, g, b)];
  }
}

template <bool InSwap, bool OutSwap>
void RgbToRgb3d(ColourTransform& t, uint8_t* in, uint8_t* out, int64_t n) {
  const int32_t *T0 = t.grid.T0, *T1 = t.grid.T1, *T2 = t.grid.T2;
  const uint8_t *a = t.tables[kTableA], *b = t.tables[kTableB], *c = t.tables[kTableC];
  for (int64_t i = 0; i < n; ++i, in += 3, out += 3) {
    int r, g, bl;
    ReadRgb<InSwap>(in, &r, &g, &bl);
    // Each output table has its own channel on the first axis, so the three sums differ and cannot
    // be shared: A uses r, g, b, B uses g, r, b and C uses b, g, r.
    WriteRgb<OutSwap>(out, a[T0[r] + T1[g] + T2[bl]], b[T0[g] + T1[r] + T2[bl]], c[T0[bl] + T1[g] + T2[r]]);
  }
}

template <bool InSwap, bool OutSwap>
void RgbToRgbCurves(ColourTransform& t, uint8_t* in, uint8_t* out, int64_t n) {
  const uint8_t *a = t.tables[kTableA], *b = t.tables[kTableB], *c = t.tables[kTableC];
  for (int64_t i = 0; i < n; ++i, in += 3, out += 3) {
    int r, g, bl;
    ReadRgb<InSwap>(in, &r, &g, &bl);
    WriteRgb<OutSwap>(out, a[r], b[g], c[bl]);
  }
}

template <bool Photoshop, bool InSwap>
void RgbToCmyk(ColourTransform& t, uint8_t* in, uint8_t* out, int64_t n) {
  const int32_t *T0 = t.grid.T0, *T1 = t.grid.T1, *T2 = t.grid.T2;
  const uint8_t *a = t.tables[kTableA], *b = t.tables[kTableB], *c = t.tables[kTableC], *k = t.tables[kBlackTable];
  for (int64_t i = 0; i < n; ++i, in += 3, out += 4) {
    int r, g, bl;
    ReadRgb<InSwap>(in, &r, &g, &bl);
    // Magenta's axis order is g, b, r, unlike the g, r, b of table B in the RGB loops. The
    // Photoshop black table has the same order, so the sum serves both.
    const int gbr = T0[g] + T1[bl] + T2[r];
    out[0] = a[T0[r] + T1[g] + T2[bl]];
    out[1] = b[gbr];
    out[2] = c[T0[bl] + T1[g] + T2[r]];
    // Without a Photoshop table, black depends only on the largest and smallest channel, in a 256
    // x 256 table: r 200, g 50, b 120 reads entry 200 * 256 + 50 = 51250.
    out[3] = Photoshop ? k[gbr] : k[Max3(r, g, bl) * 256 + Min3(r, g, bl)];
  }
}

// Each ink goes through its own 256-entry curve, so inks never mix and black stays in the black
// channel.
void CmykToCmyk(ColourTransform& t, uint8_t* in, uint8_t* out, int64_t n) {
  const uint8_t *c = t.tables[kTableA], *m = t.tables[kTableB], *y = t.tables[kTableC], *k = t.tables[kBlackTable];
  for (int64_t i = 0; i < n; ++i, in += 4, out += 4) {
    out[0] = c[in[0]];
    out[1] = m[in[1]];
    out[2] = y[in[2]];
    out[3] = k[in[3]];
  }
}

// The Lab of a CMYK pixel from the Photoshop tables: L, a, b (a and b signed).
inline void PhotoshopLab(const ColourTransform& t, const uint8_t* p, int* l, int* a, int* b) {
  const int32_t *T0 = t.grid.T0, *T1 = t.grid.T1, *T2 = t.grid.T2;
  const int c = p[0], m = p[1], y = p[2], k = p[3];
  // The black ink's correction is subtracted from L, which stops at 0: 140 - 160 gives 0. For a
  // and b the table byte is signed and the correction is a percentage, with division towards zero:
  // byte 236 is -20, and a correction of 50 makes it -10.
  const int lv = t.tables[kTableA][T0[c] + T1[m] + T2[y]] - t.tables[kBlackCorrectionL][k];
  *l = lv > 0 ? lv : 0;
  *a = static_cast<int8_t>(t.tables[kTableB][T0[m] + T1[c] + T2[y]]) * t.tables[kBlackCorrectionA][k] / 100;
  *b = static_cast<int8_t>(t.tables[kTableC][T0[y] + T1[m] + T2[c]]) * t.tables[kBlackCorrectionB][k] / 100;
}

template <bool OutSwap>
void CmykToLab(ColourTransform& t, uint8_t* in, uint8_t* out, int64_t n) {
  for (int64_t i = 0; i < n; ++i, in += 4, out += 3) {
    int l, a, b;
    PhotoshopLab(t, in, &l, &a, &b);
    // The mask keeps the signed value as a two's complement byte, so -10 is stored as 246. With
    // OutSwap the order is b, a, L.
    WriteRgb<OutSwap>(out, l, a & 0xFF, b & 0xFF);
  }
}

// RGB from the chain to grey: the grey curve at the weights' sum.
inline void RgbRunToGrey(const ColourTransform& t, const uint8_t* rgb, uint8_t* out, int64_t n) {
  // Expects three bytes a pixel in r, g, b order, because the weights are given by position.
  const uint8_t* grey = t.tables[kGreyTable];
  for (int64_t i = 0; i < n; ++i, rgb += 3) out[i] = grey[LuminanceIndex(t.weights, rgb[0], rgb[1], rgb[2])];
}

// Lab (offset form) of each pixel into a chunk, then through the chain: into the
// destination for RGB, into a second chunk turned into grey for grey output.
template <bool Grey>
void CmykThroughLab(ColourTransform& t, uint8_t* in, uint8_t* out, int64_t n) {
  uint8_t lab[kChunk * 3];
  uint8_t rgb[kChunk * 3];
  for (int64_t done = 0; done < n; done += kChunk) {
    // The last chunk may be short: 2500 pixels run as 1024, 1024 and 452. With n = 0 the loop does
    // not run.
    const int64_t m = n - done < kChunk ? n - done : kChunk;
    const uint8_t* p = in + done * 4;
    for (int64_t i = 0; i < m; ++i, p += 4) {
      int l, a, b;
      PhotoshopLab(t, p, &l, &a, &b);
      lab[3 * i] = static_cast<uint8_t>(l);
      // The chain takes a and b in offset form, so -10 becomes 118 here, where CmykToLab would
      // store 246.
      lab[3 * i + 1] = static_cast<uint8_t>(a + 128);
      lab[3 * i + 2] = static_cast<uint8_t>(b + 128);
    }
    if (Grey) {
      // The chain writes three bytes a pixel but the destination has room for one, so RGB goes
      // through the local buffer.
      ApplyKcmsTransform(&t.link, lab, rgb, m);
      RgbRunToGrey(t, rgb, out + done, m);
    } else {
      ApplyKcmsTransform(&t.link, lab, out + done * 3, m);
    }
  }
}

template <bool Grey, bool OutSwap>
void CmykSamples(ColourTransform& t, uint8_t* in, uint8_t* out, int64_t n) {
  const uint8_t *grey = t.tables[kGreyTable], *a = t.tables[kTableA], *b = t.tables[kTableB], *c = t.tables[kTableC];
  const uint8_t *p = t.tables[kPairTableP], *q = t.tables[kPairTableQ];
  for (int64_t i = 0; i < n; ++i, in += 4) {
    // Black is scaled once to select a 256-byte row in each of the tables A, B and C.
    const int cy = in[0], m = in[1], y = in[2], k = in[3] * 256;
    const int r = grey[a[k + cy]];
    // P folds magenta and cyan into one byte that serves as the column of table B; Q does the same
    // with yellow and magenta for table C. For C 10, M 20, Y 30, K 2 the indexes are a[522],
    // p[5130] and q[7700].
    const int g = grey[b[k + p[m * 256 + cy]]];
    const int bl = grey[c[k + q[y * 256 + m]]];
    if (Grey) {
      // Here the grey curve has already been applied to r, g and b, so the weighted value is the
      // output itself. RgbRunToGrey works the other way round.
      out[i] = static_cast<uint8_t>(LuminanceIndex(t.weights, r, g, bl));
    } else {
      WriteRgb<OutSwap>(out + 3 * i, r, g, bl);
    }
  }
}

void LabCopy(ColourTransform&, uint8_t* in, uint8_t* out, int64_t n) { std::memcpy(out, in, static_cast<size_t>(n) * 3); }

// The rows must not be the same buffer: out[0] would overwrite in[0] before it is copied to
// out[2].
void LabReverse(ColourTransform&, uint8_t* in, uint8_t* out, int64_t n) {
  for (int64_t i = 0; i < n; ++i, in += 3, out += 3) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
  }
}

// Works in place on the caller's row, so the input is left changed after the conversion and must
// not be converted a second time.
template <ChainInput In>
inline void PrepareChainInput(uint8_t* row, int64_t n) {
  if (In == kChainInLab || In == kChainInLabSwapped) {
    // a is in the middle in both orders; only L and b change places, and L is left as it is.
    const int a = 1, b = In == kChainInLab ? 2 : 0;
    for (int64_t i = 0; i < n; ++i, row += 3) {
      // Flipping the top bit adds 128 modulo 256: -10, stored as 246, becomes 118. The same step
      // turns offset form back into signed form.
      row[a] ^= 0x80;
      row[b] ^= 0x80;
    }
  } else if (In == kChainInInverted) {
    for (int64_t i = 0; i < n * 4; ++i) row[i] = static_cast<uint8_t>(255 - row[i]);
  }
}

// Mirrors PrepareChainInput on the destination. The inverted case covers n * 4 bytes, so it needs
// a link with four output channels.
template <ChainOutput Out>
inline void FinishChainOutput(uint8_t* row, int64_t n) {
  if (Out == kChainOutLab || Out == kChainOutLabSwapped) {
    const int a = 1, b = Out == kChainOutLab ? 2 : 0;
    for (int64_t i = 0; i < n; ++i, row += 3) {
      row[a] ^= 0x80;
      row[b] ^= 0x80;
    }
  } else if (Out == kChainOutInverted) {
    for (int64_t i = 0; i < n * 4; ++i) row[i] = static_cast<uint8_t>(255 - row[i]);
  }
}

template <ChainInput In, ChainOutput Out>
void Chain(ColourTransform& t, uint8_t* in, uint8_t* out, int64_t n) {
  // Row steps follow the link's channel counts, except for grey, where the link still produces RGB
  // but the destination advances one byte a pixel. Grey output therefore needs a link with three
  // output channels.
  const int inChannels = t.link.inputChannels, outChannels = Out == kChainOutGrey ? 1 : t.link.outputChannels;
  uint8_t rgb[kChunk * 3];
  for (int64_t done = 0; done < n; done += kChunk) {
    const int64_t m = n - done < kChunk ? n - done : kChunk;
    uint8_t* source = in + done * inChannels;
    uint8_t* destination = out + done * outChannels;
    // Preparation runs chunk by chunk just before the link reads the bytes, so each pixel is
    // changed exactly once.
    PrepareChainInput<In>(source, m);
    if (Out == kChainOutGrey) {
      ApplyKcmsTransform(&t.link, source, rgb, m);
      RgbRunToGrey(t, rgb, destination, m);
    } else {
      ApplyKcmsTransform(&t.link, source, destination, m);
      FinishChainOutput<Out>(destination, m);
    }
  }
}

template <ChainInput In>
ColourRowApply ChainFor(ChainOutput output) {
  // Indexed by the enum value without a range check, so the entries must stay in the order of
  // ChainOutput.
  static const ColourRowApply loops[] = {Chain<In, kChainOutPlain>, Chain<In, kChainOutLab>,
                                         Chain<In, kChainOutLabSwapped>, Chain<In, kChainOutInverted>,
                                         Chain<In, kChainOutGrey>};
  return loops[output];
}

}  // namespace

ColourRowApply GreyToGreyRows() { return GreyToGrey; }

ColourRowApply RgbToGreyRows(bool threeDimensional, bool inSwap) {
  if (threeDimensional) return inSwap ? RgbToGrey3d<true> : RgbToGrey3d<false>;
  return inSwap ? RgbToGreyCurves<true> : RgbToGreyCurves<false>;
}

ColourRowApply RgbToRgbRows(bool threeDimensional, bool inSwap, bool outSwap) {
  // The first index is inSwap and the second outSwap, with false as 0; the curve table below has
  // the same layout.
  static const ColourRowApply three[2][2] = {{RgbToRgb3d<false, false>, RgbToRgb3d<false, true>},
                                             {RgbToRgb3d<true, false>, RgbToRgb3d<true, true>}};
  static const ColourRowApply curves[2][2] = {{RgbToRgbCurves<false, false>, RgbToRgbCurves<false, true>},
                                              {RgbToRgbCurves<true, false>, RgbToRgbCurves<true, true>}};
  return (threeDimensional ? three : curves)[inSwap][outSwap];
}

ColourRowApply RgbToCmykRows(bool photoshop, bool inSwap) {
  static const ColourRowApply loops[2][2] = {{RgbToCmyk<false, false>, RgbToCmyk<false, true>},
                                             {RgbToCmyk<true, false>, RgbToCmyk<true, true>}};
  return loops[photoshop][inSwap];
}

ColourRowApply CmykToCmykRows() { return CmykToCmyk; }
ColourRowApply CmykToLabRows(bool outSwap) { return outSwap ? CmykToLab<true> : CmykToLab<false>; }
// There is no swap choice here: RGB output keeps the byte order the link writes.
ColourRowApply CmykThroughLabRows(bool greyOutput) { return greyOutput ? CmykThroughLab<true> : CmykThroughLab<false>; }

ColourRowApply CmykSampleRows(bool greyOutput, bool outSwap) {
  // Grey output is one byte a pixel, so outSwap has no effect.
  if (greyOutput) return CmykSamples<true, false>;
  return outSwap ? CmykSamples<false, true> : CmykSamples<false, false>;
}

ColourRowApply LabToLabRows(bool reverse) { return reverse ? LabReverse : LabCopy; }

ColourRowApply ChainRows(ChainInput input, ChainOutput output) {
  // Must stay in the order of ChainInput. Each entry picks the loop for the output, so adding an
  // enum value means extending the matching array.
  static ColourRowApply (*const inputs[])(ChainOutput) = {ChainFor<kChainInPlain>, ChainFor<kChainInLab>,
                                                           ChainFor<kChainInLabSwapped>, ChainFor<kChainInInverted>};
  return inputs[input](output);
}
