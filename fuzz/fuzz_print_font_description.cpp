// The printer and font descriptions of the printing and text-block pages over random
// record bytes: 156 bytes of device mode, then 60 bytes of logical font, then a dpi
// byte. Names without NULs must be read within their 32 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/channel_page_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t bytes[kPrinterDeviceModeBytes + kBandFontBytes + 1] = {};
  if (size) std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  uint8_t* mode = bytes;
  uint8_t* font = bytes + kPrinterDeviceModeBytes;
  const int dpi = static_cast<int>(bytes[sizeof bytes - 1]) * 4 - 100;

  const std::string printer = PrinterDescription(mode, "Current printer:", "No printer selected");
  if (printer.size() > 17 + kPrinterDeviceNameBytes + 1) std::abort();
  if (PrinterDeviceName(mode).size() > kPrinterDeviceNameBytes) std::abort();
  const std::string description = BandFontDescription(font, dpi);
  if (description.size() > kBandFontFaceBytes + 40) std::abort();
  PrepareStoredDeviceMode(mode);
  if ((mode[kDeviceModeSizeAt] | mode[kDeviceModeSizeAt + 1] << 8) != 156) std::abort();
  return 0;
}
