// The image-file library's own Photo CD path: it hands the pack's bytes here, and the
// pack's base images are decoded from their public layout into a 24-bit plane.
#include "base/image_block.h"
#include "image_record.h"
#include "photo_cd_reader.h"
#include "platform/photo_cd/photo_cd_pack.h"

namespace {

// The image-file library's levels 0, 1 and 2 are the pack's Base, Base/4 and Base/16.
constexpr int kPackLevelOfLibraryLevel[] = {3, 2, 1};

}  // namespace

int DecodePhotoCdForLibrary(const uint8_t* bytes, int64_t length, int level) {
  PhotoCdPack pack{};
  if (level < 0 || level > 2 || !ParsePhotoCdPack(bytes, length, &pack)) return -1;
  const int packLevel = kPackLevelOfLibraryLevel[level];
  int32_t width = 0, height = 0;
  PhotoCdLevelSize(packLevel, &width, &height);
  uint8_t* bits = nullptr;
  void* memory = nullptr;
  const int32_t handle = CreateImageDib(&bits, &memory, width, height, 3);
  if (handle < 0) return -1;
  for (int32_t y = 0; y < height; ++y) {
    DecodePhotoCdRow(pack, packLevel, y, 0, width, kPcdDeliverRgb, PlaneRow(bits, width, height, 3, y));
  }
  UnlockImageBlock(memory);
  return handle;
}
