// The printer device mode stored in a channel: 156 bytes of a platform DEVMODE,
// device name first. Stored bytes are outside input: the name may lack its NUL, and
// dmSize and dmDriverExtra may claim more than was stored. These helpers give the
// printing code a checked name and a checked copy, and store what a dialog chose.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kDeviceModeBytes = 156;
constexpr size_t kDeviceNameChars = 32;
constexpr size_t kDeviceModeSizeOffset = 36;         // dmSize (16 bits)
constexpr size_t kDeviceModeDriverExtraOffset = 38;  // dmDriverExtra (16 bits)
constexpr size_t kDeviceModeColourOffset = 60;       // dmColor (16 bits): 1 monochrome
constexpr size_t kDeviceModeSmallest = 68;           // a device mode up to dmCollate

// The device name: at most 32 characters, NUL-terminated in `name` (33 bytes).
// false when it is empty (no printer chosen).
bool GetDeviceModeName(const uint8_t stored[kDeviceModeBytes], char name[kDeviceNameChars + 1]);
// A copy to seed dialogs and device contexts with: the first min(dmSize, 156) bytes,
// dmSize set to that, dmDriverExtra 0, the rest zero. Answers the bytes of the copy,
// 0 when dmSize is below 68 (no device mode to seed with; the copy is all zero).
size_t CheckedDeviceMode(const uint8_t stored[kDeviceModeBytes], uint8_t copy[kDeviceModeBytes]);
// Stores a chosen device mode of `available` bytes: its first min(dmSize, 156,
// available) bytes, the rest zero; all zero for none.
void StoreDeviceMode(const uint8_t* chosen, size_t available, uint8_t stored[kDeviceModeBytes]);
// 1 when the checked copy's colour field says monochrome.
int DeviceModeIsMonochrome(const uint8_t* copy, size_t bytes);
