// IPTC walks, the repair into canonical form and the dataset edits over any bytes,
// with the same bytes also taken as a Photoshop resource block.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/iptc_dataset.h"
#include "image/iptc_merge.h"
#include "image/metadata_carrier.h"
#include "image/metadata_text_services.h"
#include "fuzz_shapes.h"

namespace {

// Looks each byte up in the table and puts a line feed after each carriage return. The return is
// recognised in the input, not in the translated byte. The three bytes "a\rb" give four, so the
// output needs room for up to twice the length; nothing here checks that room.
int32_t Identity(uint8_t* out, const uint8_t* in, int32_t length, const uint8_t* table) {
  int32_t n = 0;
  for (int32_t i = 0; i < length; ++i) {
    out[n++] = table[in[i]];
    if (in[i] == '\r') out[n++] = '\n';
  }
  return n;
}

// The first input byte serves both as the dataset number and as a source of flag bits, so one
// value steers the searches, edits and merges together.
void Exercise(const std::vector<uint8_t>& input, uint8_t first) {
  std::vector<uint8_t> bytes(input);
  const int32_t length = static_cast<int32_t>(bytes.size());
  const int number = first;
  int32_t valueLength = 0, valueOffset = 0;
  // A value reported as found must lie wholly inside the block: with a length of 50, offset 45 and
  // value length 6 abort.
  if (FindIptcDataset(length, bytes.data(), 2, number, &valueLength, &valueOffset) == 1 &&
      (valueOffset < 0 || valueLength < 0 || valueOffset + valueLength > length))
    std::abort();
  char text[2049];
  GetIptcDatasetN(length, 2, number, bytes.data(), text, 1);
  CountIptcDataset(length, 2, 25, bytes.data());
  uint8_t field[34];
  GetIptcDataset(length, 2, number, bytes.data(), field, sizeof field, 1);
  int32_t start = 0;
  if (FindIptcRun(bytes.data(), length, &start) + start > length) std::abort();

  // The repair works in place, so it gets a copy and the later steps still see the unrepaired
  // bytes.
  std::vector<uint8_t> repaired(bytes);
  if (MakeCanonicalIptc(repaired.data(), length) > length) std::abort();

  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  SetIptcBlock(&carrier, bytes.data(), length);
  SetPhotoshopResources(&carrier, bytes.data(), length);
  InsertIptcDataset(&carrier, number, bytes.data(), length < 40 ? length : 40);
  ReplaceIptcDataset(&carrier, 120, "replaced");
  DeleteIptcDataset(&carrier, 25);
  MetadataCarrier source;
  InitMetadataCarrier(&source, 0, nullptr);
  SetIptcBlock(&source, bytes.data(), length);
  MergeIptcIntoPhotoshopResources(&carrier, &source);
  MergeIptcBlocks(&carrier, &source, first & 1, first & 2, first & 4);
  // The note has 22 characters and the check below allows 42 bytes of growth. The 60 spare bytes
  // leave 18 beyond that limit, so a small excess reaches the check instead of overrunning the
  // buffer.
  std::vector<uint8_t> merged(static_cast<size_t>(carrier.iptcLength) + 60);
  const char note[] = "a note for the caption";
  if (MergeTextIntoCaption(carrier.iptcLength, carrier.iptcData, 22, note, merged.data()) > carrier.iptcLength + 42)
    std::abort();
  AppendCaptionText(&carrier, 22, note);
  // The room is exactly the limit checked next, so even one byte more would be written past the
  // end.
  std::vector<uint8_t> rebuilt(static_cast<size_t>(source.iptcLength) + 7);
  if (RebuildIptcInOrder(&source, rebuilt.data()) > source.iptcLength + 7) std::abort();
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(255 - i);
  ConvertIptcCharset(&carrier, table, first & 8);
  FindTextInIptc(&carrier, "caption", first & 1, first & 2, first % 3 ? number : 0);
  DeleteIptcDataset(&carrier, number);
  char category[4];
  GetIptcCategory(&carrier, category);
  FreeMetadataCarrier(&source);
  FreeMetadataCarrier(&carrier);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Static, so that the address handed over stays valid after this call returns.
  static const MetadataTextServices services = {Identity, Identity, nullptr, nullptr, nullptr, nullptr, nullptr};
  SetMetadataTextServices(&services);
  // Empty input falls back to 120, the dataset number Exercise also replaces.
  const uint8_t first = size ? data[0] : 120;
  Exercise(std::vector<uint8_t>(data, data + size), first);
  Exercise(fuzz_shapes::ShapeIptc(data, size), first);
  Exercise(fuzz_shapes::ShapeResources(data, size), first);
  return 0;
}
