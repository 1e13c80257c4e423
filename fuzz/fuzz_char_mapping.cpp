// The character mapping dialog's list builders over random tables, and its preset
// builder over a conversion made from the input (a byte map that may produce NULs).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/char_mapping_rules.h"

namespace {

uint8_t g_map[256];

void MapBytes(char* text, int) {
  for (char* p = text; *p; ++p) *p = static_cast<char>(g_map[static_cast<uint8_t>(*p)]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t table[256] = {};
  char slots[256][4] = {};
  if (size) std::memcpy(table, data, size < 256 ? size : 256);
  if (size > 256) std::memcpy(slots, data + 256, size - 256 < 1024 ? size - 256 : 1024);
  int last = -1;
  for (const CharMappingLine& line : TranslationLines(table)) {
    if (line.code <= last || table[line.code] == line.code || line.text.size() > 40) std::abort();
    last = line.code;
  }
  last = -1;
  for (const CharMappingLine& line : SubstitutionLines(slots)) {
    if (line.code <= last || line.text.size() > 40 || SlotText(slots[line.code]).empty()) std::abort();
    last = line.code;
  }
  std::memcpy(g_map, table, 256);
  uint8_t preset[256];
  BuildPresetTable(MapBytes, preset);
  for (int i = 0; i < 32; ++i) {
    if (preset[i] != i) std::abort();
  }
  for (int i = 0; i < 256; ++i) {
    if (preset[i] == 0 && i != 0) std::abort();
  }
  SlotsFromPresetTable(preset, slots);
  if (SubstitutionLines(slots).size() != TranslationLines(preset).size()) std::abort();
  return 0;
}
