// ".prf" files of ICC-type profiles for the chain tests, built from the documented
// layout: an entry of type 2 with data length 26,052 and its ICC block (profile name of
// group g, slot s at 2604 g + 256 s; its intent at 2604 g + 2560 + 4 s; the mode at
// 26044; the profile choice at 26048).
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "colour_test_files.h"

namespace colour_test {

struct IccSlot {
  int group;
  int slot;
  std::string name;
  int32_t intent;
};

inline std::vector<uint8_t> IccBlock(int32_t mode, int32_t choice, const std::vector<IccSlot>& slots) {
  std::vector<uint8_t> block(kIcc, 0);
  for (const IccSlot& s : slots) {
    std::memcpy(&block[2604 * s.group + 256 * s.slot], s.name.data(), s.name.size() < 255 ? s.name.size() : 255);
    PutLe32(block, 2604 * s.group + 2560 + 4 * s.slot, static_cast<uint32_t>(s.intent));
  }
  PutLe32(block, 2600, mode == 2 ? 3 : 2);
  PutLe32(block, 26044, static_cast<uint32_t>(mode));
  PutLe32(block, 26048, static_cast<uint32_t>(choice));
  return block;
}

inline std::vector<uint8_t> IccPrf(int32_t mode, int32_t choice, const std::vector<IccSlot>& slots) {
  return PrfBytes("ICC", EntryBytes(2, kIcc), IccBlock(mode, choice, slots));
}

}  // namespace colour_test
