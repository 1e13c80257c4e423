// The Scitex CT reader over memory file sets whose headers are shaped from the fuzz
// bytes: the signature, units and separations, header texts that are well formed with
// fuzzed numbers, mutated, or made of the characters the fields use, pixel data cut or
// padded around the size the header claims, and a crop. The reader either makes planes
// that lock with the size it names or leaves the record as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/image_record.h"
#include "image/load_file_set.h"
#include "image/scitex_ct_reader.h"
#include "platform/image_library/image_library.h"

namespace {

constexpr char kAlphabet[] = "0123456789+-.Ee x";

struct Reader {
  const uint8_t* d;
  size_t n, i = 0;
  uint8_t Next() { return i < n ? d[i++] : 0; }
};

std::string Number(Reader& r) {
  char text[16];
  const int32_t v = r.Next() & 0x80 ? static_cast<int32_t>(r.Next() << 16 | r.Next() << 8 | r.Next()) : 1 + r.Next() % 24;
  std::snprintf(text, sizeof text, "%+012d", static_cast<int>(r.Next() & 0x40 ? -v : v));
  return text;
}

std::string Height(Reader& r) {
  std::string h = r.Next() & 1 ? "+." : "+";
  for (int k = r.Next() % 9; k > 0; --k) h += static_cast<char>('0' + r.Next() % 10);
  h += r.Next() & 1 ? 'E' : 'e';
  h += r.Next() & 1 ? '-' : '+';
  for (int k = r.Next() % 5; k > 0; --k) h += static_cast<char>('0' + r.Next() % 10);
  h.resize(14, ' ');
  return h;
}

std::string HeaderText(Reader& r) {
  const int mode = r.Next() % 3;
  std::string text;
  if (mode == 1) {
    for (int k = r.Next() * 4; k > 0; --k) text += kAlphabet[r.Next() % (sizeof kAlphabet - 1)];
    return text;
  }
  text = Height(r) + Height(r) + Number(r) + Number(r);
  if (mode == 2) {
    for (int k = r.Next() % 6; k > 0; --k) text[r.Next() % text.size()] = kAlphabet[r.Next() % (sizeof kAlphabet - 1)];
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LibSetPixelLimit(1 << 16);
  Reader r{data, size};
  std::vector<uint8_t> file(2048, 0);
  const uint8_t flags = r.Next();
  if (!(flags & 0x80)) file[80] = 'C', file[81] = 'T';
  file[1024] = r.Next() % 3;
  const uint8_t separations[] = {1, 3, 4, 2, 0};
  file[1025] = separations[r.Next() % 5];
  const std::string text = HeaderText(r);
  std::memcpy(&file[1028], text.data(), text.size() < 1020 ? text.size() : 1020);
  if (flags & 0x40) file[1028 + (r.Next() % 1020)] = 0;
  // Pixel data: as many bytes as a small claimed image needs, give or take a few.
  const size_t wanted = (r.Next() % 64) * 48 + r.Next() % 7;
  for (size_t k = 0; k < wanted; ++k) file.push_back(r.Next());
  if (flags & 0x20) file.resize(2047);

  ImageRecord image{};
  InitImageRecord(&image);
  image.cropValid = flags & 1;
  image.referenceWidth = 1 + r.Next() % 50, image.referenceHeight = 1 + r.Next() % 50;
  image.cropLeft = r.Next() % 40 - 5, image.cropTop = r.Next() % 40 - 5;
  image.cropRight = r.Next() % 60, image.cropBottom = r.Next() % 60;

  const int images = LibCountImages();
  InputFileSet set{};
  char path[] = "fuzz.sct";
  OpenMemoryFileSet(&set, file.data(), static_cast<int32_t>(file.size()), path);
  if (ReadScitexCt(&image, &set)) {
    const int32_t width = image.width, height = image.height;
    if (!LockImageDib(&image, 0) || image.width < 1 || image.height < 1) std::abort();
    if (!image.cropValid && (image.width != width || image.height != height)) std::abort();
    if (image.fileKind != kFileKindOwnRaw || !(image.resolution >= 0)) std::abort();
    FreeImage(&image);
  } else if (image.imageHandle != -1) {
    std::abort();
  }
  if (LibCountImages() != images) std::abort();
  return 0;
}
