/*
 * Converts a finished little-endian header to big-endian by reversing each number where it stands.
 * The directory is walked entry by entry, and an entry's type and count decide whether its value
 * field, the data behind it or both are turned. A second run would misread the header, since every
 * read here expects Intel order.
 */
#include "tiff_header_swap.h"

#include "byte_order.h"

namespace {

void Swap16(uint8_t* p) { WriteBigEndian16(p, ReadLittleEndian16(p)); }
void Swap32(uint8_t* p) { WriteBigEndian32(p, ReadLittleEndian32(p)); }

bool IsByteStream(uint16_t tag) { return tag == kTiffTagIptc || tag == kTiffTagPhotoshop || tag == kTiffTagIcc; }

// Swaps `count` values of `size` bytes at `offset`, when they lie in the header.
void SwapValuesAt(uint8_t* header, int32_t length, uint32_t offset, uint32_t count, int size) {
  // Dividing the remaining room avoids the overflow that count * size could cause.
  if (offset > static_cast<uint32_t>(length) || count > (static_cast<uint32_t>(length) - offset) / size) return;
  for (uint32_t i = 0; i < count; ++i) size == 2 ? Swap16(header + offset + 2 * i) : Swap32(header + offset + 4 * i);
}

void SwapEntry(uint8_t* header, int32_t length, uint8_t* e) {
  // All four fields are read before the first swap, while they are still little-endian.
  const uint16_t tag = static_cast<uint16_t>(ReadLittleEndian16(e));
  const uint16_t type = static_cast<uint16_t>(ReadLittleEndian16(e + 2));
  const uint32_t count = ReadLittleEndian32(e + 4);
  const uint32_t value = ReadLittleEndian32(e + 8);
  Swap16(e);
  Swap16(e + 2);
  Swap32(e + 4);
  if (count == 1) {
    // A single SHORT fills only the first two bytes of the value field.
    if (type == kTiffShort) Swap16(e + 8);
    if (type == kTiffLong) Swap32(e + 8);
    if (type == kTiffRational) {
      Swap32(e + 8);
      SwapValuesAt(header, length, value, 2, 4);
    }
    return;
  }
  Swap32(e + 8);
  if (IsByteStream(tag)) return;
  if (type == kTiffShort) SwapValuesAt(header, length, value, count, 2);
  if (type == kTiffLong) SwapValuesAt(header, length, value, count, 4);
}

}  // namespace

void SwapTiffHeaderToMotorola(uint8_t* header, int32_t length) {
  const uint32_t ifd = ReadLittleEndian32(header + 4);
  header[0] = header[1] = 'M';
  Swap16(header + 2);
  Swap32(header + 4);
  if (ifd + 2 > static_cast<uint32_t>(length)) return;
  // The count is needed in Intel order, so it is read before its swap.
  const uint32_t count = ReadLittleEndian16(header + ifd);
  Swap16(header + ifd);
  for (uint32_t i = 0; i < count && ifd + 2 + 12 * (i + 1) <= static_cast<uint32_t>(length); ++i)
    SwapEntry(header, length, header + ifd + 2 + 12 * i);
}
