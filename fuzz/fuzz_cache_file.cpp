// The colour-table cache reader over arbitrary bytes: a cache file, raw or as byte
// changes over a valid RGB-to-grey file, loaded for an open transform through the
// memory cache. A file that is loaded must carry exactly the transform's entry and gamma.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "colour/colour_transform_record.h"
#include "colour/table_cache.h"
#include "colour/table_memory_cache.h"
#include "tests/support/memory_byte_store.h"

namespace {

// Must equal the fixture's tableBasePath followed by the RGB-to-grey extension, or the loader
// would look for another file.
constexpr char kPath[] = "C:\\F\\ColorTables\\p18.TR3";

struct Fixture {
  ColourTransform transform{};
  ColourTransformSettings settings{};
  std::vector<uint8_t> valid;
  // Lays out a file without a Photoshop table: 4 + 968 + 8 bytes, then one table, 525268 bytes in
  // all.
  Fixture() {
    SetProfileEntryDefaults(&transform.entry, 20);
    transform.tables[kGreyTable] = static_cast<uint8_t*>(MemAlloc(kColourTableSize));
    std::strcpy(settings.tableBasePath, "C:\\F\\ColorTables\\p18");
    settings.inputMode = kColourModeRgb;
    settings.outputMode = kColourModeGrey;
    settings.gamma = 1.8;
    settings.transform = &transform;
    const double gamma = 1.8;
    const uint8_t magic[4] = {0x1A, 0x1B, 0x1C, 0x1D};
    valid.insert(valid.end(), magic, magic + 4);
    const auto* entry = reinterpret_cast<const uint8_t*>(&transform.entry);
    valid.insert(valid.end(), entry, entry + sizeof(ProfileEntry));
    const auto* g = reinterpret_cast<const uint8_t*>(&gamma);
    valid.insert(valid.end(), g, g + 8);
    for (int n = 0; n < kColourTableSize; ++n) valid.push_back(static_cast<uint8_t>(n * 7));
  }
};

// Built once and shared by all inputs, so the grey table is allocated a single time.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fixture& f = Shared();
  MemoryByteStore store;
  ScopedColourStore use(&store);
  std::vector<uint8_t> file;
  if (size >= 1 && data[0] % 4 != 0) {
    file = f.valid;
    // Each three bytes give a position and a new value. Positions stay below 1200, so changes fall
    // on the 980 bytes before the table and its first 220 bytes: bytes 1, 0 give 256 * 17 % 1200 =
    // 752.
    for (size_t i = 1; i + 2 < size; i += 3) file[((data[i] << 8 | data[i + 1]) * 17u) % 1200] = data[i + 2];
    // Removes 0 to 2 bytes, so the size test is tried close to the exact size.
    if (data[0] % 4 == 3) file.resize(file.size() - data[size - 1] % 3);
  } else {
    file.assign(data, data + size);
  }
  store.Put(kPath, file);
  // Cleared so that a table left by the previous input cannot pass the comparison below.
  std::memset(f.transform.tables[kGreyTable], 0, kColourTableSize);
  if (LoadCachedColourTables(&f.settings) == 1) {
    double gamma;
    std::memcpy(&gamma, &file[972], 8);
    const auto* entry = reinterpret_cast<const uint8_t*>(&f.transform.entry);
    // Only entry bytes 0 to 511 and 640 to 839 are compared. Gamma counts in tenths, cut off: 1.85
    // passes as 18, 1.9 does not.
    if (file.size() != f.valid.size() || std::memcmp(&file[0], f.valid.data(), 4) != 0 ||
        std::memcmp(&file[4], entry, 512) != 0 || std::memcmp(&file[4 + 640], entry + 640, 200) != 0 ||
        !std::isfinite(gamma) || std::trunc(gamma * 10) != 18 ||
        std::memcmp(f.transform.tables[kGreyTable], &file[980], kColourTableSize) != 0) {
      std::abort();
    }
  }
  // Every input uses the same path, and slots are matched by write time and size alone, so a slot
  // left over could answer for the next input.
  FreeTableMemoryCache();
  return 0;
}
