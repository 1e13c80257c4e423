// The newsphoto reader over sets of one file and of three files in memory: raw bytes,
// and files shaped from the bytes like newsphotos (envelope at any place, record 3 with
// any sides, colour layout, pixel sizes and bit depths, object data raw or JPEG in
// standard and extended 8:10 datasets whose lengths may lie). A read gives a locked
// image of kind 101; a refusal leaves no planes and no JPEG copy; nothing leaks.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/input_file_set.h"
#include "base/memory.h"
#include "image/iim_reader.h"
#include "image/image_record.h"
#include "image/jpeg_image.h"
#include "image/load_file_set.h"
#include "image/metadata_carrier.h"
#include "platform/image_library/image_library.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Input {
  const uint8_t* d;
  size_t n;
  size_t i = 0;
  uint8_t Next() { return i < n ? d[i++] : 0; }
  bool Left() const { return i < n; }
};

void Put(Bytes& f, int record, int number, const Bytes& value) {
  f.insert(f.end(), {0x1C, static_cast<uint8_t>(record), static_cast<uint8_t>(number),
                     static_cast<uint8_t>(value.size() >> 8), static_cast<uint8_t>(value.size())});
  f.insert(f.end(), value.begin(), value.end());
}

const Bytes& SeedJpeg(int channels) {
  static Bytes seeds[2];
  Bytes& seed = seeds[channels == 1 ? 0 : 1];
  if (seed.empty()) {
    Bytes rows(static_cast<size_t>(12) * 10 * channels);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 13);
    uint8_t* block = nullptr;
    const int32_t n = EncodeJpegDib(&block, rows.data(), 12, 10, channels, 100, 80);
    seed.assign(block, block + (n > 0 ? n : 0));
    MemFree(block);
  }
  return seed;
}

// Object data: raw bytes from the input, or a seed JPEG with a few bytes changed.
Bytes ObjectData(Input& in, bool jpeg, int channels) {
  if (!jpeg) {
    const size_t n = static_cast<size_t>(in.Next()) * 4 + in.Next();
    Bytes data;
    for (size_t k = 0; k < n && in.Left(); ++k) data.push_back(in.Next());
    return data;
  }
  Bytes data = SeedJpeg(channels);
  const int changes = in.Next() % 4;
  for (int k = 0; k < changes && !data.empty(); ++k) data[(in.Next() * 7 + in.Next()) % data.size()] = in.Next();
  if (in.Next() & 1) data.insert(data.begin(), {'x', 'y'});
  return data;
}

void PutSubfiles(Bytes& f, Input& in, const Bytes& data) {
  size_t at = 0;
  while (at < data.size()) {
    const uint8_t kind = in.Next();
    size_t n = (kind & 0x3F) * 8 + 1;
    if (n > data.size() - at) n = data.size() - at;
    if (kind & 0x40) {  // extended length, maybe lying
      uint32_t length = static_cast<uint32_t>(n);
      if (kind & 0x80) length += static_cast<uint32_t>(in.Next()) << 24;
      f.insert(f.end(), {0x1C, 0x08, 0x0A, 0x80, static_cast<uint8_t>(1 + in.Next() % 5)});
      for (int s = 3; s >= 0; --s) f.push_back(static_cast<uint8_t>(length >> (8 * s)));
    } else {
      f.insert(f.end(), {0x1C, 0x08, 0x0A, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
      if (kind & 0x80) Put(f, 8, 10, {});
    }
    f.insert(f.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
    at += n;
  }
}

Bytes ShapeFile(Input& in) {
  const uint8_t flags = in.Next();
  const bool jpeg = flags & 1, record3 = !(flags & 2), pa = flags & 4;
  Bytes f(static_cast<size_t>(flags >> 5) * 40, 'w');
  Put(f, 1, 0, {0, 2});
  Put(f, 1, 30, pa ? Bytes{'P', 'A'} : Bytes{'W', 'R'});
  if (flags & 8) Put(f, 2, 255, {'a', ':', 'b', ':', static_cast<uint8_t>('0' + in.Next() % 10), '0'});
  if (flags & 16) Put(f, 2, 40, {in.Next()});
  const uint8_t components = static_cast<uint8_t>(in.Next() % 6);
  if (record3) {
    Put(f, 3, 20, {0, static_cast<uint8_t>(in.Next() % 24)});
    Put(f, 3, 30, {0, static_cast<uint8_t>(in.Next() % 24)});
    Put(f, 3, 40, {0, static_cast<uint8_t>(in.Next() % 4)});
    Put(f, 3, 50, {0, static_cast<uint8_t>(in.Next() % 4)});
    Put(f, 3, 60, {components, static_cast<uint8_t>(in.Next() % 5)});
    const uint8_t sequence = in.Next();
    if (sequence & 0x80) Put(f, 3, 65, {static_cast<uint8_t>(sequence % 5)});
    Put(f, 3, 100, {static_cast<uint8_t>(in.Next() % 2)});
    Put(f, 3, 110, jpeg ? Bytes{0, 1, 2, 1} : Bytes{0, 0, 0, 0});
    Put(f, 3, 135, Bytes(components ? components : 1, (in.Next() & 7) ? 8 : 16));
  }
  Put(f, 7, 10, {1});
  const int objects = 1 + in.Next() % 3;
  for (int k = 0; k < objects; ++k) PutSubfiles(f, in, ObjectData(in, jpeg, components == 1 ? 1 : 3));
  Put(f, 9, 10, {0, 0, 0, 0});
  if (f.size() < 256) f.resize(256, 0);  // as small as an input file set holds
  return f;
}

void Check(ImageRecord* image, InputFileSet* set, int keepCopy) {
  const int read = ReadIptcNewsphoto(image, set, keepCopy);
  if (read == 1) {
    if (!image->imageBits || image->width < 1 || image->height < 1 || image->fileKind != 101) std::abort();
  } else if (read != 0 || image->imageHandle != -1 || image->kHandle != -1 || image->jpegCopy.data) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LibSetPixelLimit(1 << 16);
  if (size == 0) return 0;
  SeedJpeg(1), SeedJpeg(3);  // made once, before the counts are taken
  const int images = LibCountImages();
  const int64_t heap = GetHeapBlockCount();
  Input in{data, size};
  const uint8_t mode = in.Next();
  std::vector<Bytes> files;
  if (mode % 4 == 0) {
    files.emplace_back(data, data + size);  // the bytes as they come
  } else {
    // The files of a three-file set are shaped alike, each then changed in one byte.
    const size_t start = in.i;
    const int count = mode % 4 == 3 ? 3 : 1;
    for (int k = 0; k < count; ++k) {
      in.i = start;
      files.push_back(ShapeFile(in));
    }
    for (int k = 1; k < count; ++k) {
      const uint8_t at = in.Next(), value = in.Next();
      if (at & 1) files[k][at % files[k].size()] = value;
    }
  }
  {
    MetadataCarrier carrier;
    InitMetadataCarrier(&carrier, 0, nullptr);
    ImageRecord image{};
    InitImageRecord(&image);
    image.mainMetadata = &carrier;
    InputFileSet set;
    char path[] = "fuzz.iim";
    if (files.size() == 1) {
      OpenMemoryFileSet(&set, files[0].data(), static_cast<int32_t>(files[0].size()), path);
    } else {
      std::memset(&set, 0, sizeof set);
      for (size_t k = 0; k < files.size(); ++k) {
        set.bytes[k] = set.data[k] = files[k].data();
        set.sizes[k] = static_cast<int32_t>(files[k].size());
      }
      set.count = static_cast<int32_t>(files.size());
    }
    Check(&image, &set, mode & 4);
    FreeImage(&image);
    FreeImageDataBlocks(&image);
    FreeMetadataCarrier(&carrier);
  }
  if (LibCountImages() != images || GetHeapBlockCount() != heap) std::abort();
  return 0;
}
