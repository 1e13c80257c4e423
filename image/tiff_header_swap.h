// Turning a built Intel TIFF header into Motorola order in place: the mark, the magic,
// the IFD offset and every directory entry with the data it points at inside the
// header, except the byte streams of the IPTC, Photoshop and ICC tags.
#pragma once
#include <cstdint>

enum TiffFieldType : uint16_t {
  kTiffByte = 1,
  kTiffAscii = 2,
  kTiffShort = 3,
  kTiffLong = 4,
  kTiffRational = 5,
  kTiffUndefined = 7,
};

constexpr uint16_t kTiffTagIptc = 33723;
constexpr uint16_t kTiffTagPhotoshop = 34377;
constexpr uint16_t kTiffTagIcc = 34675;
constexpr uint16_t kTiffTagCaptionBlock = 33579;
constexpr uint16_t kTiffTagCaptionLength = 33580;

// `length` bounds the data swapped behind offsets.
void SwapTiffHeaderToMotorola(uint8_t* header, int32_t length);
