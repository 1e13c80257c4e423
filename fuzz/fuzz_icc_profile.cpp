// ICC profiles handed to the colour-management layer: arbitrary bytes, or a valid
// profile damaged by the input (cut short, bytes overwritten), opened from memory with
// its exact length, its header read and its colour space answered, and the same bytes
// named as a file for GetIccProfileColourSpace.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "colour/kcms_link.h"
#include "tests/support/icc_test_profiles.h"

namespace {

// A valid profile with the input's damage: the first two bytes give the kept length,
// then (offset, value) triples overwrite bytes.
std::vector<uint8_t> Damaged(const std::vector<uint8_t>& seed, const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes = seed;
  if (size >= 2) bytes.resize(((data[0] << 8) | data[1]) % (seed.size() + 1));
  for (size_t i = 2; i + 2 < size && !bytes.empty(); i += 3) bytes[((data[i] << 8) | data[i + 1]) % bytes.size()] = data[i + 2];
  return bytes;
}

void Check(CmSession session, const std::vector<uint8_t>& bytes) {
  CmProfile profile = nullptr;
  if (CmOpenProfileMemory(session, bytes.data(), bytes.size(), &profile) == kCmOk) {
    CmProfileHeader header;
    if (CmReadProfileHeader(profile, &header) == kCmOk) {
      const int code = IccColourSpaceCode(header.colourSpace);
      if (code != -1 && (code < 1 || code > 5)) std::abort();
    }
    CmCloseProfile(profile);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> seeds[] = {icc_test::RgbProfile(2.2), icc_test::CmykProfile(),
                                               icc_test::AbstractLabProfile()};
  static const std::string path = "/tmp/platewell_fuzz_icc_profile_" + std::to_string(std::rand()) + ".icc";
  CmSession session = nullptr;
  if (StartKcmsSession(&session) != kCmOk) std::abort();
  const std::vector<uint8_t> raw(data, data + size);
  Check(session, raw);
  const std::vector<uint8_t> damaged = Damaged(seeds[size % 3], data, size);
  Check(session, damaged);
  EndKcmsSession(&session);
  if (session) std::abort();
  if (icc_test::WriteFile(path, damaged)) {
    const int one = GetIccProfileColourSpace(path.c_str(), 1), other = GetIccProfileColourSpace(path.c_str(), 2);
    if (one < -1 || one > 5 || one == 0 || (other != 0 && other != -1)) std::abort();
    std::remove(path.c_str());
  }
  return 0;
}
