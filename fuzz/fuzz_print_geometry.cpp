// Stored print settings, device modes and device answers: any bytes give pages whose
// every rectangle lies on the print field (or none: nothing to print), and device
// modes whose checked copy claims no more than 156 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/channel_record.h"
#include "server/print_layout.h"
#include "server/printer_device_mode.h"

namespace {

// An empty rectangle passes wherever it lies; one with an area must keep within all four edges of
// the field, and touching an edge is allowed.
bool Inside(const PrintRect& r, const PrintRect& field) {
  return PrintRectEmpty(r) || (r.left >= field.left && r.top >= field.top && r.right <= field.right &&
                               r.bottom <= field.bottom);
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The print fields of the channel record (7640..8140) from the input, then the caps.
  auto channel = std::make_unique<uint8_t[]>(sizeof(ChannelRecord));
  std::memset(channel.get(), 0, sizeof(ChannelRecord));
  const size_t fields = 8140 - 7640;
  // At most 500 bytes go into the record, so a 600-byte input fills these fields and leaves 100
  // bytes for the caps; a shorter input leaves the rest of the fields zero.
  if (size) std::memcpy(channel.get() + 7640, data, size < fields ? size : fields);
  PrintDeviceCaps caps{};
  if (size > fields) std::memcpy(&caps, data + fields, std::min(sizeof caps, size - fields));
  // These values stand unless the input reaches past the caps; four more bytes replace only the
  // first of them.
  int32_t image[3] = {3000, 2000, 300};
  if (size > fields + sizeof caps)
    std::memcpy(image, data + fields + sizeof caps, std::min(sizeof image, size - fields - sizeof caps));
  const ChannelRecord& record = *reinterpret_cast<const ChannelRecord*>(channel.get());
  const PrintSettings s = ReadPrintSettings(record);
  Check(s.mode >= 0 && s.mode <= 2 && s.resolutionKind >= 0 && s.resolutionKind <= 2);
  const int32_t dpi = PrintResampleDpi(s, caps.logPixelsX);
  Check(dpi >= 10);
  Check(IndexThumbnailBox(s) >= 20);
  const ImagePageLayout page = LayOutImagePage(caps, s, image[2]);
  Check(Inside(page.title, page.field) && Inside(page.text, page.field) && Inside(page.imageArea, page.field));
  const ImagePlacement placed = PlaceImageInArea(page.imageArea, image[0], image[1], image[2], s, caps);
  // The target is held to the image area, which the check above has already held to the page
  // field, so a target with an area lies on the field too.
  Check(Inside(placed.target, page.imageArea));
  const PrintRect field = PrintField(caps, s);
  for (int k = 0; k < kIndexSheetRows; ++k) {
    const IndexRowLayout row = LayOutIndexRow(caps, s, k);
    Check(Inside(row.box, field) && Inside(row.text, field) && Inside(row.shade, field));
    Check(Inside(PlaceThumbnail(row.box, image[0], image[1]), row.box));
  }
  uint8_t copy[kDeviceModeBytes];
  char name[kDeviceNameChars + 1];
  GetDeviceModeName(record.printerDeviceMode, name);
  Check(std::strlen(name) <= kDeviceNameChars);
  // A count of 0 is accepted. The copy starts uninitialised, so the count goes along with it to
  // the next call.
  const size_t bytes = CheckedDeviceMode(record.printerDeviceMode, copy);
  Check(bytes == 0 || (bytes >= kDeviceModeSmallest && bytes <= kDeviceModeBytes));
  DeviceModeIsMonochrome(copy, bytes);
  uint8_t stored[kDeviceModeBytes];
  // Takes the whole input at its own length, which may be zero or more than the buffer holds.
  StoreDeviceMode(data, size, stored);
  return 0;
}
