// Writes sample colour-engine files into a folder for the layout check of
// check_colour_files.sh, which reads them with ordinary byte tools: a new profile, a
// Photoshop-table profile and an RGB-to-CMYK table cache file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "colour/byte_store.h"
#include "colour/profile_files.h"
#include "colour/profile_record.h"
#include "colour/table_cache.h"
#include "colour/table_memory_cache.h"
#include "tests/support/stream_byte_store.h"

// Answers 2 for a wrong argument count, 1 as soon as a checked step fails and 0 once the files are
// written. The store is set first because the colour code does its file access through it.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  StreamByteStore store;
  SetColourByteStore(&store);

  ProfileRecord* record = nullptr;
  NewProfileRecord(&record);
  if (WriteProfileFile(record, (folder + "/new.prf").c_str()) != 0) return 1;

  std::vector<uint8_t> table(kPhotoshopTableSize, 0x5A);
  table[0] = 0x01, table[1] = 0x2C, table[2] = 0x01;
  if (!store.WriteReplacing((folder + "/sep.tbl").c_str(), std::vector<ByteSpan>{{table.data(), 252327}}.data(), 1)) return 1;
  // Loads into the record already saved as new.prf, so table.prf is that same profile with the
  // table added.
  if (LoadPhotoshopTable(record, (folder + "/sep.tbl").c_str()) != 0) return 1;
  if (WriteProfileFile(record, (folder + "/table.prf").c_str()) != 0) return 1;
  FreeProfileRecord(&record);

  ColourTransform transform{};
  SetProfileEntryDefaults(&transform.entry, kNewsprintDefaultSet);
  // Each table has its own fill value, 1 to 4, so their places in the cache file can be told
  // apart. The transform only borrows these vectors, which must outlive the save.
  std::vector<uint8_t> a(kColourTableSize, 1), b(kColourTableSize, 2), c(kColourTableSize, 3), k(kBlackTableSmall, 4);
  transform.tables[kTableA] = a.data();
  transform.tables[kTableB] = b.data();
  transform.tables[kTableC] = c.data();
  transform.tables[kBlackTable] = k.data();
  ColourTransformSettings settings{};
  // Gamma 1.8 gives the digits 18, written by hand here because no open call appends them.
  std::snprintf(settings.tableBasePath, sizeof(settings.tableBasePath), "%s/News18", folder.c_str());
  settings.inputMode = kColourModeRgb;
  settings.outputMode = kColourModeCmyk;
  settings.gamma = 1.8;
  settings.transform = &transform;
  if (!SaveCachedColourTables(&settings)) return 1;
  FreeTableMemoryCache();
  return 0;
}
