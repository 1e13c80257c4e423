// Two-profile chains built from arbitrary bytes: each profile is a valid one damaged by
// the input (or the raw input itself), handed over in memory; the chain is built for the
// row formats the input picks and, when it builds, converts a row.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "colour/kcms_link.h"
#include "tests/support/icc_test_profiles.h"

namespace {

std::vector<uint8_t> Damaged(const std::vector<uint8_t>& seed, const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes = seed;
  for (size_t i = 0; i + 2 < size; i += 3) bytes[((data[i] << 8) | data[i + 1]) % bytes.size()] = data[i + 2];
  if (size & 1) bytes.resize(bytes.size() - (size * 7) % bytes.size());
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> seeds[] = {icc_test::RgbProfile(2.2), icc_test::CmykProfile(),
                                               icc_test::AbstractLabProfile(), icc_test::RgbProfile(1.8, true)};
  if (size < 2) return 0;
  const uint8_t pick = data[0], split = data[1];
  const uint8_t* rest = data + 2;
  const size_t restSize = size - 2, firstSize = restSize * split / 255;
  std::vector<uint8_t> profiles[2] = {
      pick & 0x80 ? std::vector<uint8_t>(rest, rest + firstSize) : Damaged(seeds[pick & 3], rest, firstSize),
      Damaged(seeds[(pick >> 2) & 3], rest + firstSize, restSize - firstSize)};
  static const uint32_t spaces[] = {CmSignature("RGB "), CmSignature("CMYK"), CmSignature("Lab "), 0};
  KcmsLinkRecord link{};
  for (int i = 0; i < 2; ++i) {
    link.profiles[i][0] = kKcmsInMemory;
    link.memoryProfiles[i] = {profiles[i].data(), static_cast<int64_t>(profiles[i].size())};
    link.intents[i] = 1 + ((pick >> (4 + i)) & 3);
  }
  link.count = 2;
  link.inputChannels = pick & 0x10 ? 4 : 3;
  link.outputChannels = pick & 0x20 ? 4 : 3;
  link.inputSpace = spaces[(pick >> 4) & 3];
  link.outputSpace = spaces[(pick >> 2) & 3];
  link.inputByteOrder = pick & 1;
  link.outputByteOrder = (pick >> 1) & 1;
  if (BuildKcmsTransform(&link) == kCmOk) {
    uint8_t in[64 * 4], out[64 * 4 + 1];
    for (size_t i = 0; i < sizeof in; ++i) in[i] = static_cast<uint8_t>(i * 37 + pick);
    out[64 * link.outputChannels] = 0xEE;
    ApplyKcmsTransform(&link, in, out, 64);
    if (out[64 * link.outputChannels] != 0xEE) std::abort();  // nothing past the row
  } else if (link.transform || link.session) {
    std::abort();  // a failed build leaves neither
  }
  FreeKcmsTransform(&link);
  return 0;
}
