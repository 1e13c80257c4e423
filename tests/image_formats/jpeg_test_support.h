// Encoding and decoding whole images through the codec layer for the tests, and
// looking at the markers of the result.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/memory.h"
#include "image/jpeg_codec.h"

namespace fixtures {

// Params for a compressor with valid extended fields.
inline JpegCodecParams EncodeParams(int32_t width, int32_t height, int32_t components, int32_t quality) {
  JpegCodecParams p{};
  p.direction = kJpegCompress;
  p.width = width;
  p.height = height;
  p.quality = quality;
  p.signature = kJpegParamsSignature;
  p.resolution = 300;
  p.components = components;
  return p;
}

// Tight top-down rows in, the whole stream out (empty on failure).
inline std::string EncodeRows(JpegCodecParams params, const std::vector<uint8_t>& rows, int32_t perCall = 8) {
  JpegCodecHandle* handle = JpegOpen(&params);
  if (!handle) return std::string();
  const size_t rowBytes = static_cast<size_t>(params.width) * params.components;
  std::string parts, whole;
  for (int32_t y = 0;; y += perCall) {
    JpegRowsTransfer t{};
    t.input = rows.data() + rowBytes * static_cast<size_t>(y);
    const int r = JpegProcessRows(handle, &t, perCall, kJpegRowsTight);
    if (r < 0) return std::string();
    parts.append(reinterpret_cast<const char*>(t.output), t.bytesProduced);
    if (r == 0) {
      whole.assign(reinterpret_cast<const char*>(t.stream), t.streamLength);
      MemFree(t.stream);
      break;
    }
  }
  return parts == whole ? whole : std::string("parts differ from the stream");
}

struct Decoded {
  int result = -2;
  int damaged = 0;  // the codec reported data that end early or are corrupt
  JpegCodecParams params{};
  std::vector<uint8_t> rows;
};

inline Decoded DecodeAll(const std::string& jpeg, int32_t maximumSide = 0, uint8_t* app13 = nullptr,
                         int32_t app13Capacity = 0) {
  Decoded out;
  JpegCodecParams& p = out.params;
  p.direction = kJpegDecompress;
  p.data = reinterpret_cast<const uint8_t*>(jpeg.data());
  p.dataLength = static_cast<int32_t>(jpeg.size());
  p.signature = kJpegParamsSignature;
  p.maximumSide = maximumSide;
  p.app13Data = app13;
  p.app13Length = app13Capacity;
  JpegCodecHandle* handle = JpegOpen(&p);
  if (!handle) {
    out.result = -1;
    return out;
  }
  const size_t rowBytes = static_cast<size_t>(p.width) * p.components;
  out.rows.resize(rowBytes * p.height);
  int32_t consumed = p.bytesUsed;
  for (int32_t y = 0;; y += 8) {
    JpegRowsTransfer t{};
    t.input = p.data + consumed;
    t.output = out.rows.data() + rowBytes * y;
    out.result = JpegProcessRows8(handle, &t);
    out.damaged = t.damaged;
    if (out.result != 1) break;
    consumed = t.bytesConsumed;
  }
  return out;
}

// The data of the first segment with the marker before SOS, or "" (and found false).
inline std::string SegmentData(const std::string& jpeg, uint8_t marker, bool* found = nullptr, int index = 0) {
  size_t at = 2;
  if (found) *found = false;
  while (at + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[at]) == 0xFF) {
    const uint8_t m = static_cast<uint8_t>(jpeg[at + 1]);
    const size_t length = (static_cast<uint8_t>(jpeg[at + 2]) << 8) | static_cast<uint8_t>(jpeg[at + 3]);
    if (m == marker && index-- == 0) {
      if (found) *found = true;
      return jpeg.substr(at + 4, length - 2);
    }
    if (m == 0xDA) break;
    at += 2 + length;
  }
  return std::string();
}

// The markers of the header in order, as hexadecimal pairs.
inline std::string MarkerList(const std::string& jpeg) {
  std::string out = "D8";
  size_t at = 2;
  static const char hex[] = "0123456789ABCDEF";
  while (at + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[at]) == 0xFF) {
    const uint8_t m = static_cast<uint8_t>(jpeg[at + 1]);
    out += ' ';
    out += hex[m >> 4];
    out += hex[m & 15];
    if (m == 0xDA) break;
    at += 2 + ((static_cast<uint8_t>(jpeg[at + 2]) << 8) | static_cast<uint8_t>(jpeg[at + 3]));
  }
  return out;
}

inline int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int d = a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
    if (d > worst) worst = d;
  }
  return worst;
}

}  // namespace fixtures
