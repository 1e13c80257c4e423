// Category translation and the sharpening preset over a hostile channel record: the
// code lists, the flags and the four presets come from the input as raw bytes (texts
// not terminated, any doubles), the IPTC from a shaped run. Translation must stay in
// the lists' bounds and learn into a free entry only; the preset is -1..3.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/channel_record.h"
#include "fuzz/fuzz_shapes.h"
#include "image/metadata_carrier.h"
#include "server/output_routing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 32) return 0;
  std::vector<uint8_t> bytes(sizeof(ChannelRecord), 0);
  auto* channel = reinterpret_cast<ChannelRecord*>(bytes.data());
  channel->categoryTranslationOn = data[0] & 1;
  channel->addUnlistedCategories = data[0] & 2;
  // The lists: a short pattern repeated over both, so that lists full, empty and in
  // between all come up.
  const size_t pattern = 1 + data[1] % 24;
  for (size_t i = 0; i < 2048; ++i) bytes[4476 + i] = data[2 + i % pattern] & (data[0] & 4 ? 0x7F : 0x00);
  for (size_t i = 0; i < sizeof channel->sharpenPresets; ++i) bytes[12856 + i] = data[(i * 7) % size];
  double resolution;
  std::memcpy(&resolution, data + 24, 8);
  const int32_t width = static_cast<int32_t>(data[8] | data[9] << 8 | data[10] << 16 | data[11] << 24);

  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  const fuzz_shapes::Bytes iptc = fuzz_shapes::ShapeIptc(data + 32, size - 32);
  if (!iptc.empty()) SetIptcBlock(&carrier, iptc.data(), static_cast<int32_t>(iptc.size()));
  const std::vector<uint8_t> before(bytes);
  TranslateIptcCategory(&carrier, static_cast<const ChannelRecord*>(channel));
  if (bytes != before) std::abort();  // the read-only form changes nothing
  TranslateIptcCategory(&carrier, channel);
  // At most one entry learnt, into an entry that was free.
  int learnt = 0;
  for (int i = 0; i < 256; ++i) {
    if (std::memcmp(channel->categories[i], before.data() + 4476 + 4 * i, 4) == 0) continue;
    if (before[4476 + 4 * i] != 0 || channel->categories[i][3] != 0 || ++learnt > 1) std::abort();
  }
  if (std::memcmp(bytes.data(), before.data(), 4476) != 0) std::abort();

  const int preset = PickSharpenPreset(channel, resolution, width);
  if (preset < -1 || preset > 3) std::abort();
  FreeMetadataCarrier(&carrier);
  return 0;
}
