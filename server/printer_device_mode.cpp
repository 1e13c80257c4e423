/*
 * Handles a device mode as raw bytes at fixed offsets, with 16-bit fields read low byte first, so
 * neither windows.h nor alignment matters. CheckedDeviceMode leads from the stored bytes to a
 * usable copy and StoreDeviceMode leads back; both cut the claimed size to the bytes there are.
 */
#include "server/printer_device_mode.h"

#include <algorithm>
#include <cstring>

namespace {

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Write16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value & 0xFF);
  p[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

bool GetDeviceModeName(const uint8_t stored[kDeviceModeBytes], char name[kDeviceNameChars + 1]) {
  size_t n = 0;
  while (n < kDeviceNameChars && stored[n] != 0) ++n;
  std::memcpy(name, stored, n);
  name[n] = 0;
  return n > 0;
}

size_t CheckedDeviceMode(const uint8_t stored[kDeviceModeBytes], uint8_t copy[kDeviceModeBytes]) {
  std::memset(copy, 0, kDeviceModeBytes);
  const size_t size = std::min<size_t>(Read16(stored + kDeviceModeSizeOffset), kDeviceModeBytes);
  if (size < kDeviceModeSmallest) return 0;
  std::memcpy(copy, stored, size);
  Write16(copy + kDeviceModeSizeOffset, static_cast<uint16_t>(size));
  // Driver data would follow the dmSize bytes, and the copy has none, so a reader must not look
  // for it.
  Write16(copy + kDeviceModeDriverExtraOffset, 0);
  return size;
}

void StoreDeviceMode(const uint8_t* chosen, size_t available, uint8_t stored[kDeviceModeBytes]) {
  std::memset(stored, 0, kDeviceModeBytes);
  // dmSize must itself lie within `available` before it can be read.
  if (!chosen || available < kDeviceModeSizeOffset + 2) return;
  const size_t size = std::min({static_cast<size_t>(Read16(chosen + kDeviceModeSizeOffset)), kDeviceModeBytes, available});
  std::memcpy(stored, chosen, size);
}

int DeviceModeIsMonochrome(const uint8_t* copy, size_t bytes) {
  if (!copy || bytes < kDeviceModeColourOffset + 2) return 0;
  return Read16(copy + kDeviceModeColourOffset) == 1 ? 1 : 0;
}
