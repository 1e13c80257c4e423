// The file-format sheet's page rules over a random channel record: reading every page
// and writing it back unchanged may touch only the fields it normalises (the JPEG
// levels brought into 50..100, the TIFF and job-file flag words rebuilt from their
// bits), never another byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/format_sheet_rules.h"

namespace {

bool InField(size_t at, size_t start, size_t bytes) { return at >= start && at < start + bytes; }

bool MayChange(size_t at) {
  return InField(at, 8508, 20) || InField(at, 8948, 4) || InField(at, 9960, 4) ||
         // on/off fields become 0 or 1
         InField(at, 8272, 8) || InField(at, 8320, 8) || InField(at, 8680, 12) || InField(at, 3900, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* record = new ChannelRecord;
  // The input repeated over the whole record, so that every field gets outside bytes.
  auto* bytes = reinterpret_cast<uint8_t*>(record);
  for (size_t i = 0; i < sizeof *record; ++i) bytes[i] = size ? data[(i * 7919) % size] : 0;
  auto* before = new ChannelRecord(*record);

  EpsPageState eps;
  ReadEpsPage(*record, &eps);
  WriteEpsPage(eps, record);
  JpegPageState jpeg;
  ReadJpegPage(*record, &jpeg);
  WriteJpegPage(jpeg, record);
  TiffPageState tiff;
  ReadTiffPage(*record, &tiff);
  if (std::strlen(tiff.profilePath) > 255) std::abort();
  WriteTiffPage(tiff, record);
  InputFormatsPageState input;
  ReadInputFormatsPage(*record, &input);
  WriteInputFormatsPage(input, record);
  QdlPageState qdl;
  ReadQdlPage(*record, &qdl);
  if (std::strlen(qdl.templatePath) > 255) std::abort();
  WriteQdlPage(qdl, record);

  const auto* a = reinterpret_cast<const uint8_t*>(before);
  const auto* b = reinterpret_cast<const uint8_t*>(record);
  for (size_t i = 0; i < sizeof *record; ++i) {
    if (a[i] != b[i] && !MayChange(i)) std::abort();
  }
  for (int i = 1; i <= 5; ++i) {
    if (record->jpegQuality[i] < 50 || record->jpegQuality[i] > 100) std::abort();
  }
  delete before;
  delete record;
  return 0;
}
