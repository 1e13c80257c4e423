// The Photo CD reader over a stand-in of the Photo CD library that answers from the fuzz
// bytes (every result, the flags, the orientation, the rectangle, the rows), with a
// fuzzed crop, size request and Lab mode, and the rest of the bytes as the file for the
// IPTC search; and the layer's pack decoder over packs made from the bytes. Whatever the
// library answers, the reader closes what it opened, never writes past its plane and
// either fills the record or leaves it without planes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/image_record.h"
#include "image/load_file_set.h"
#include "image/metadata_carrier.h"
#include "image/photo_cd_reader.h"
#include "platform/image_library/image_library.h"
#include "platform/photo_cd/photo_cd_pack.h"

namespace {

struct Answers {
  const uint8_t* d;
  size_t n, i = 0;
  uint8_t Next() { return i < n ? d[i++] : 0; }
  int32_t Result() { return Next() % 8 == 0 ? 1 : 0; }
  int16_t Side() {
    const uint8_t kind = Next();
    return static_cast<int16_t>(kind & 0x80 ? (Next() << 8 | Next()) : kind % 40 - 4);
  }
};
Answers* g_answers = nullptr;
int g_open = 0;
PcdImage* const kHandle = reinterpret_cast<PcdImage*>(&g_open);
PcdRect g_full{};

int32_t Read(PcdHandle h, const PcdRect* rect, uint8_t* buffer, int32_t stride) {
  if (h != kHandle || !buffer) std::abort();
  const PcdRect r = rect ? *rect : g_full;
  if (g_answers->Result()) return 1;
  if (r.right <= r.left || r.bottom <= r.top || stride < 3 * (r.right - r.left)) std::abort();
  // Every byte the library may write: the rectangle's rows at the stride given.
  for (int32_t y = 0; y < r.bottom - r.top; ++y) std::memset(buffer + static_cast<int64_t>(y) * stride, y, 3 * (r.right - r.left));
  return 0;
}

const PhotoCdCalls kCalls{
    [](const char*, PcdHandle* h) {
      if (g_answers->Result()) return 2;
      ++g_open;
      *h = kHandle;
      return 0;
    },
    [](PcdHandle, PcdInformation*) { return g_answers->Result(); },
    [](PcdHandle, int32_t* code) {
      *code = g_answers->Next() % 9;
      return g_answers->Result();
    },
    [](PcdHandle, int32_t) { return g_answers->Result(); },
    [](PcdHandle, uint32_t* flags, int32_t*) {
      *flags = g_answers->Next();
      return g_answers->Result();
    },
    [](PcdHandle, int32_t) { return g_answers->Result(); },
    [](PcdHandle, PcdRect* rect) {
      g_full = PcdRect{g_answers->Side(), g_answers->Side(), g_answers->Side(), g_answers->Side()};
      if (g_answers->Next() & 1) g_full = PcdRect{0, 0, static_cast<int16_t>(g_answers->Next() % 64 + 1),
                                                  static_cast<int16_t>(g_answers->Next() % 64 + 1)};
      *rect = g_full;
      return g_answers->Result();
    },
    [](PcdHandle, int32_t) { return g_answers->Result(); },
    Read,
    [](PcdHandle h) {
      if (h != kHandle) std::abort();
      --g_open;
      return 0;
    },
};

void ReadThroughStandIn(const uint8_t* data, size_t size) {
  Answers answers{data, size};
  g_answers = &answers;
  SetPhotoCdCalls(&kCalls);
  SetPhotoCdLabMode(answers.Next() & 1);
  const int request = answers.Next() % 7;
  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  ImageRecord image{};
  InitImageRecord(&image);
  image.mainMetadata = &carrier;
  image.cropValid = answers.Next() & 1;
  image.referenceWidth = answers.Next(), image.referenceHeight = answers.Next();
  image.cropLeft = answers.Side() + 0.4, image.cropTop = answers.Side() - 0.6;
  image.cropRight = answers.Side() + 0.5, image.cropBottom = answers.Side();
  // The file for the IPTC search: the bytes from here on.
  const size_t at = answers.i < size ? answers.i : size;
  std::vector<uint8_t> file(data + at, data + size);
  file.resize(file.size() + 1);
  InputFileSet set{};
  char path[] = "fuzz.pcd";
  OpenMemoryFileSet(&set, file.data(), static_cast<int32_t>(file.size()), path);
  const int images = LibCountImages();
  if (ReadPhotoCd(&image, &set, request)) {
    if (!image.imageBits || image.width < 1 || image.width > kMaxPhotoCdSide || image.height < 1) std::abort();
    FreeImage(&image);
  } else if (image.imageHandle != -1) {
    std::abort();
  }
  const int level = ChoosePhotoCdLevel(&image, &set, request);
  if (level < 0 || level > 4 || g_open != 0 || LibCountImages() != images) std::abort();
  FreeMetadataCarrier(&carrier);
  SetPhotoCdCalls(nullptr);
  SetPhotoCdLabMode(0);
  g_answers = nullptr;
}

// A pack of the bytes repeated, its signature kept or damaged, cut near the length the
// three base images need; decoded at Base/16 and in one fuzzed row of any level.
void DecodePack(const uint8_t* data, size_t size) {
  if (size < 8) return;
  std::vector<uint8_t> pack(static_cast<size_t>(kPcdBaseImagesEnd) - (data[0] & 1 ? data[1] : 0));
  for (size_t i = 0; i < pack.size(); ++i) pack[i] = data[i % size];
  if (!(data[2] & 0x80)) std::memcpy(&pack[kPcdSignatureAt], "PCD_IPI", 7);
  const int images = LibCountImages();
  const int handle = DecodePhotoCdForLibrary(pack.data(), static_cast<int64_t>(pack.size()), data[3] % 6 - 1);
  if (handle >= 0) LibDeleteImage(handle);
  PhotoCdPack parsed{};
  if (ParsePhotoCdPack(pack.data(), static_cast<int64_t>(pack.size()), &parsed)) {
    const int level = 1 + data[4] % kPcdBaseLevels;
    int32_t width = 0, height = 0;
    PhotoCdLevelSize(level, &width, &height);
    const int32_t y = data[5] % height, left = data[6] % width, right = left + 1 + data[7] % (width - left);
    std::vector<uint8_t> row(3 * static_cast<size_t>(right - left));
    DecodePhotoCdRow(parsed, level, y, left, right, data[2] & 1 ? kPcdDeliverYcc : kPcdDeliverRgb, row.data());
  }
  if (LibCountImages() != images) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadThroughStandIn(data, size);
  DecodePack(data, size);
  return 0;
}
