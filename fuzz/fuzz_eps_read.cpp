// The EPS and DCS reader over a memory file set: a file the writer made from the first
// bytes (any layout, encoding, DCS form, preview), damaged by the rest, or the raw bytes
// themselves behind an EPS head; DCS 1.0 plates come from the same memory disk. Every
// result is a filled record or "not read" with nothing left behind.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "image/eps_reader.h"
#include "image/eps_writer.h"
#include "image/image_record.h"
#include "image/load_file_set.h"
#include "image/metadata_carrier.h"
#include "platform/image_library/image_library.h"
#include "tests/support/memory_eps_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::map<std::string, Bytes> g_disk;
std::map<std::string, std::string> g_paths;

int Open(InputFileSet* set, const char* path) {
  auto it = g_disk.find(path);
  if (it == g_disk.end() || it->second.empty()) return 0;
  std::string& stable = g_paths[path];
  stable = path;
  OpenMemoryFileSet(set, it->second.data(), static_cast<int32_t>(it->second.size()), &stable[0]);
  return 1;
}
int Close(InputFileSet* set) {
  set->count = 0;
  return 1;
}
int Exists(const char* path) { return g_disk.count(path) ? 1 : 0; }
int Pause(uint32_t) { return 1; }

struct Reader {
  const uint8_t* d;
  size_t n, at = 0;
  uint8_t Next() { return at < n ? d[at++] : 0; }
};

// A file of the writer from the first bytes; the DCS 1.0 plates join the disk.
Bytes Written(Reader& r) {
  MemoryEpsFiles files;
  EpsWriterContext c;
  InitEpsWriterContext(&c);
  c.files = &files;
  std::strcpy(c.outputPath, "D:\\in\\pic.eps");
  c.maxNameLength = 64;
  c.width = 1 + r.Next() % 19;
  c.height = 1 + r.Next() % 17;
  const uint8_t kind = r.Next();
  static const int32_t kChannels[4] = {1, 3, 3, 4};
  c.channels = kChannels[kind & 3];
  c.labFlag = (kind & 3) == 2;
  c.asciiFlag = kind >> 2 & 1;
  c.qualityValue = kind & 8 ? 50 : 0;
  const int dcs = kind >> 4 & 3;
  c.dcs2Flag = dcs == 2;
  c.resolution = 1 + r.Next();
  std::memcpy(c.extensionTable + 30, "c\0\0\0\0\0\0\0\0\0m\0\0\0\0\0\0\0\0\0y\0\0\0\0\0\0\0\0\0k", 31);
  const uint8_t preview[8] = {'I', 'I', 42, 0, 8, 0, 0, 0};
  c.previewMode = kind >> 6 & 1;
  c.previewData = preview;
  c.previewLength = sizeof preview;
  Bytes rows(static_cast<size_t>(c.width) * c.height * c.channels);
  for (auto& v : rows) v = r.Next();
  const size_t rowBytes = static_cast<size_t>(c.width) * c.channels;
  if (dcs && c.channels == 4) {
    WriteEpsDcsFile(&c);
    WriteCmykRowsToPlates(&c, rows.data(), c.height);
    FinishDcsFile(&c);
    for (const std::string& name : files.OutputOrder()) g_disk[name] = *files.Output(name);
  } else {
    BeginEpsOutput(&c);
    for (int32_t y = 0; y < c.height; y += 5)
      WriteEpsBand(&c, rows.data() + rowBytes * y, c.height - y < 5 ? c.height - y : 5);
    EndEpsOutput(&c);
  }
  const Bytes* out = files.Output(c.outputPath);
  return out ? *out : Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LibSetPixelLimit(1 << 16);
  static const LoadFileSetFunctions opener{Open, Close};
  SetLoadFileSetFunctions(&opener);
  static const DcsPlateAccess access{Exists, Exists, Pause};
  SetDcsPlateAccess(&access);
  g_disk.clear();
  Reader r{data, size};
  Bytes file;
  if (size > 0 && data[0] & 1) {
    r.Next();
    file = Written(r);
    // The rest damages it: position, new byte pairs.
    while (r.at + 3 <= size && !file.empty()) {
      const size_t at = (static_cast<size_t>(r.Next()) << 8 | r.Next()) % file.size();
      file[at] = r.Next();
    }
    if (size > 2 && data[1] & 1 && !file.empty()) file.resize(file.size() * data[2] / 256);
  } else {
    const std::string head = "%!PS-Adobe-3.0\n%ImageData: ";
    file.assign(head.begin(), head.end());
    file.insert(file.end(), data, data + size);
  }
  g_disk["D:\\in\\pic.eps"] = file;
  const int images = LibCountImages();
  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  ImageRecord image;
  InitImageRecord(&image);
  image.mainMetadata = &carrier;
  InputFileSet set{};
  if (Open(&set, "D:\\in\\pic.eps")) {
    const int read = ReadEpsFile(&image, &set);
    if (read && image.imageHandle < 0) std::abort();
    if (!read && (image.imageHandle != -1 || image.kHandle != -1)) std::abort();
  }
  FreeImage(&image);
  FreeImageDataBlocks(&image);
  FreeMetadataCarrier(&carrier);
  if (LibCountImages() != images) std::abort();
  SetLoadFileSetFunctions(nullptr);
  SetDcsPlateAccess(nullptr);
  return 0;
}
