// The image-file library's decoders over any bytes: each input is tried as it is and
// behind the signature of one of the formats the library reads, with a load region
// taken from its first bytes. Whatever the bytes, a load gives a handle or -1.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/image_record.h"
#include "image/library_access.h"
#include "platform/image_library/image_library.h"

namespace {

const char* const kSignatures[] = {"II*\0", "MM\0*", "\xFF\xD8\xFF", "\x89PNG\r\n\x1A\n", "GIF89a", "BM", "8BPS\0\x01"};
const size_t kSignatureLengths[] = {4, 4, 3, 8, 6, 2, 6};

void Check(int handle) {
  if (handle < 0) return;
  int width = 0, height = 0, bits = 0;
  if (!LibGetDib(handle, &width, &height, &bits) || width < 1 || height < 1 || (bits != 8 && bits != 24)) std::abort();
  // The image is complete and usable: lock it, turn it, save it.
  ImageRecord image{};
  InitImageRecord(&image);
  image.imageHandle = handle;
  if (!LockImageDib(&image, 1)) std::abort();
  UnlockImageDib(&image);
  LibRotateImage(handle, 9000);
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 3 + 20000);
  SaveLibraryImageToMemory(&image, out.data(), static_cast<int64_t>(out.size()), 1);
  LibDeleteImage(handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LibSetPixelLimit(1 << 16);
  std::vector<uint8_t> bytes(data, data + size);
  Check(LoadLibraryImageFromMemory(bytes.data(), static_cast<int64_t>(bytes.size())));
  if (size < 2) return 0;
  const size_t kind = data[0] % 7;
  std::vector<uint8_t> framed(kSignatures[kind], kSignatures[kind] + kSignatureLengths[kind]);
  framed.insert(framed.end(), data + 2, data + size);
  if (data[1] & 1) LibSetLoadRegion(data[1] >> 4, data[1] & 0x0E, (data[0] >> 3) + 1, (data[1] >> 2) + 1);
  Check(LoadLibraryImageFromMemory(framed.data(), static_cast<int64_t>(framed.size())));
  LibSetLoadRegion(0, 0, 0, 0);
  Check(LibLoadJpegFromMemory(framed.data(), static_cast<int64_t>(framed.size()), 0));
  return 0;
}
