/*
 * Stores finished colour tables on disk and takes them back when a later job matches, and reads
 * the profile entry that a transform is built from. A cache file holds four marker bytes, the
 * entry, the Photoshop table if the entry has one, the gamma and then the tables. Saving and
 * loading share one layout per pair of colour modes, so both must keep that order. The transform
 * needs its entry and its table buffers before either is called, since the entry is compared or
 * written and loading fills the buffers in place.
 */
#include "colour/table_cache.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/memory.h"
#include "colour/byte_store.h"
#include "colour/profile_files.h"
#include "colour/table_memory_cache.h"

namespace {

constexpr uint8_t kMagic[4] = {0x1A, 0x1B, 0x1C, 0x1D};
// The longest layout, CMYK to screen, has six tables. This also sizes the list of parts in the
// save, so a longer layout must raise it.
constexpr int kMaxCacheTables = 6;

struct CacheTable {
  // The slot is an index into the transform's tables; the size is in bytes and decides how much is
  // read, written and inverted.
  int slot;
  int64_t size;
};

struct CacheLayout {
  const char* extension;
  int count;
  CacheTable tables[kMaxCacheTables];
};

bool IsCmykToScreen(uint32_t in, uint32_t out) {
  return in == kColourModeCmyk && (out == kColourModeRgb || out == kColourModeGrey || out == kColourModeLab);
}

// The tables of a pair, in file order.
bool LayoutFor(uint32_t in, uint32_t out, bool photoshop, CacheLayout* layout) {
  const int64_t big = kColourTableSize;
  if (in == kColourModeRgb && out == kColourModeGrey) {
    *layout = {".TR3", 1, {{kGreyTable, big}}};
  } else if (in == kColourModeRgb && out == kColourModeRgb) {
    *layout = {".TB3", 3, {{kTableA, big}, {kTableB, big}, {kTableC, big}}};
  } else if (in == kColourModeRgb && out == kColourModeCmyk) {
    *layout = {".TC4", 4, {{kTableA, big}, {kTableB, big}, {kTableC, big}, {kBlackTable, photoshop ? big : kBlackTableSmall}}};
  } else if (IsCmykToScreen(in, out)) {
    *layout = {out == kColourModeLab ? ".TW3" : ".TJ3", 6,
               {{kTableA, big}, {kTableB, big}, {kTableC, big}, {kBlackCorrectionL, 256}, {kBlackCorrectionA, 256},
                {kBlackCorrectionB, 256}}};
  } else {
    // Other pairs, such as CMYK to CMYK, have no cache file, and the callers then answer 0 or
    // null.
    return false;
  }
  return true;
}

bool TransformLayout(const ColourTransformSettings* s, CacheLayout* layout) {
  return s && s->transform && LayoutFor(s->inputMode, s->outputMode, s->transform->photoshop != 0, layout);
}

// The Photoshop table the file must carry: the transform's own when its entry has type 1.
bool EntryTable(const ColourTransform& t, const uint8_t** table) {
  *table = nullptr;
  if (t.entry.type != kEntryPhotoshopTable) return true;
  // The entry's data is checked before use, because its bytes are compared or written as a whole
  // Photoshop table.
  if (!EntryDataFits(t.entry, t.entryData)) return false;
  *table = t.entryData;
  return true;
}

// Gammas match when they agree to one decimal, cut and not rounded: 2.21 and 2.29 match, 2.2 and
// 2.3 do not. A value that is not finite never matches.
bool SameGamma(double stored, double job) {
  return std::isfinite(stored) && std::isfinite(job) && std::trunc(stored * 10) == std::trunc(job * 10);
}

// The entry bytes that decide whether tables fit: everything but the extended block, the
// data length and address (512..639) and bytes 840..967.
bool SameEntry(const uint8_t* stored, const ProfileEntry& entry) {
  const auto* own = reinterpret_cast<const uint8_t*>(&entry);
  // The data length lies in the skipped stretch, so the loader has to compare it separately.
  return std::memcmp(stored, own, 512) == 0 && std::memcmp(stored + 640, own + 640, 200) == 0;
}

bool HasAllTables(const ColourTransform& t, const CacheLayout& layout) {
  for (int i = 0; i < layout.count; ++i) {
    if (!t.tables[layout.tables[i].slot]) return false;
  }
  return true;
}

// Saving calls this twice to get the first state back, so inverting must undo itself.
void InvertLayoutTables(ColourTransform& t, const CacheLayout& layout) {
  for (int i = 0; i < layout.count; ++i) InvertTableBytes(t.tables[layout.tables[i].slot], layout.tables[i].size);
}

}  // namespace

const char* GetCacheExtension(uint32_t inputMode, uint32_t outputMode) {
  CacheLayout layout;
  // The black table's size does not affect the extension, so false serves for both kinds. The
  // pointer refers to a string literal and outlives the local layout.
  return LayoutFor(inputMode, outputMode, false, &layout) ? layout.extension : nullptr;
}

// The caller's buffer must hold 256 bytes: 251 characters of base and a four-character extension
// just fit with the closing zero. A base path with no zero inside its field is refused.
int MakeCacheFilePath(const ColourTransformSettings* settings, char* out) {
  const char* extension = settings ? GetCacheExtension(settings->inputMode, settings->outputMode) : nullptr;
  if (!extension) return 0;
  size_t base = 0;
  while (base < sizeof(settings->tableBasePath) && settings->tableBasePath[base]) ++base;
  if (base == sizeof(settings->tableBasePath) || base + std::strlen(extension) > 255) return 0;
  std::memcpy(out, settings->tableBasePath, base);
  std::strcpy(out + base, extension);
  return 1;
}

// 0 means that this transform cannot be cached; a real size is never 0, as the marker and entry
// always count.
int64_t ExpectedCacheFileSize(const ColourTransformSettings* settings) {
  CacheLayout layout;
  const uint8_t* table;
  if (!TransformLayout(settings, &layout) || !EntryTable(*settings->transform, &table)) return 0;
  int64_t size = 4 + kProfileEntrySize + (table ? kPhotoshopTableSize : 0) + 8;
  for (int i = 0; i < layout.count; ++i) size += layout.tables[i].size;
  return size;
}

// Checks marker, entry, Photoshop table and gamma before it touches a table. If a table read then
// fails, some buffers may already be overwritten, so after a 0 the tables must be built anew.
int LoadCachedColourTables(ColourTransformSettings* settings) {
  CacheLayout layout;
  char path[256];
  const int64_t expected = ExpectedCacheFileSize(settings);
  if (!expected || !TransformLayout(settings, &layout) || !MakeCacheFilePath(settings, path)) return 0;
  ColourTransform& t = *settings->transform;
  const uint8_t* table;
  CachedTableReader reader;
  if (!EntryTable(t, &table) || !HasAllTables(t, layout) || !OpenCachedTableFile(&reader, path)) return 0;
  // The exact size rules out a cut-off file, or one whose black table has the other size, before
  // any content is read.
  if (reader.size != expected) return 0;
  const uint8_t* magic = PeekCachedTableFile(&reader, 4);
  // Parts are asked for in the order they were saved, each call carrying on where the last one
  // ended.
  const uint8_t* stored = PeekCachedTableFile(&reader, kProfileEntrySize);
  if (!magic || std::memcmp(magic, kMagic, 4) != 0 || !stored) return 0;
  uint32_t storedLength;
  // Copied out bytewise, because the stored bytes need not be aligned for a 32-bit read.
  std::memcpy(&storedLength, stored + 628, 4);
  if (stored[0] != t.entry.type || storedLength != t.entry.dataLength || !SameEntry(stored, t.entry)) return 0;
  if (table) {
    const uint8_t* storedTable = PeekCachedTableFile(&reader, kPhotoshopTableSize);
    if (!storedTable || std::memcmp(storedTable, table, kPhotoshopTableSize) != 0) return 0;
  }
  const uint8_t* gammaBytes = PeekCachedTableFile(&reader, 8);
  double gamma;
  if (!gammaBytes) return 0;
  std::memcpy(&gamma, gammaBytes, 8);
  if (!SameGamma(gamma, settings->gamma)) return 0;
  for (int i = 0; i < layout.count; ++i) {
    if (ReadCachedTableFile(&reader, t.tables[layout.tables[i].slot], layout.tables[i].size) != layout.tables[i].size) {
      return 0;
    }
  }
  // The file holds uninverted tables, so the flag must say so whatever the buffers held before.
  t.outputInverted = 0;
  return 1;
}

int SaveCachedColourTables(ColourTransformSettings* settings) {
  CacheLayout layout;
  char path[256];
  if (!TransformLayout(settings, &layout) || !MakeCacheFilePath(settings, path)) return 0;
  ColourTransform& t = *settings->transform;
  const uint8_t* table;
  if (!EntryTable(t, &table) || !HasAllTables(t, layout)) return 0;
  ProfileEntry entry = t.entry;
  // An address means nothing in a later run, so it is cleared in a copy and the transform keeps
  // its own.
  entry.dataAddress = 0;
  const double gamma = settings->gamma;
  ByteSpan parts[4 + kMaxCacheTables];
  int count = 0;
  parts[count++] = {kMagic, 4};
  parts[count++] = {&entry, kProfileEntrySize};
  if (table) parts[count++] = {table, kPhotoshopTableSize};
  parts[count++] = {&gamma, 8};
  for (int i = 0; i < layout.count; ++i) parts[count++] = {t.tables[layout.tables[i].slot], layout.tables[i].size};
  // A copy held in memory would otherwise go on answering with the old content after the file is
  // replaced.
  DropCachedTableFile(path);
  // The file holds the polarity-0 tables whatever this pass's output polarity.
  if (t.outputInverted) InvertLayoutTables(t, layout);
  const int written = GetColourByteStore()->WriteReplacing(path, parts, count);
  if (t.outputInverted) InvertLayoutTables(t, layout);
  return written;
}

// Takes the profile from the held copy when its path is exactly the same, else from the file. With
// data asked for, the caller receives a block of its own to free.
int ReadSettingsProfile(const ColourTransformSettings* settings, ProfileEntry* entry, uint8_t** data, int withData) {
  if (!settings || !entry || !data) return 0;
  // The extra byte stays zero, so a path that fills its whole field still ends properly.
  char path[sizeof(settings->profilePath) + 1] = {};
  std::memcpy(path, settings->profilePath, sizeof(settings->profilePath));
  const HeldProfile* held = settings->heldProfile;
  if (!held || !held->path || !held->entry || std::strcmp(held->path, path) != 0) {
    return ReadProfileEntryFile(path, entry, data, withData);
  }
  uint8_t* copy = nullptr;
  if (withData && held->data && held->entry->dataLength > 0) {
    copy = static_cast<uint8_t*>(MemAlloc(held->entry->dataLength));
    // Fails before entry or data has been written, so the caller's values are still untouched.
    if (!copy) return 0;
    std::memcpy(copy, held->data, held->entry->dataLength);
  }
  *entry = *held->entry;
  if (withData) *data = copy;
  return 1;
}

// Answers 0 for success and 4 for failure, the reverse of the functions above, where 0 is failure.
int ReadTransformProfile(ColourTransformSettings* settings, ColourTransform* transform, int withData) {
  if (!settings || !transform) return 4;
  // The old entry and data go first, so a failed read leaves an empty entry and no data, not those
  // of the previous profile.
  MemFree(transform->entryData);
  transform->entryData = nullptr;
  std::memset(&transform->entry, 0, sizeof(transform->entry));
  ProfileEntry entry;
  uint8_t* data = nullptr;
  if (!ReadSettingsProfile(settings, &entry, &data, withData)) return 4;
  transform->entry = entry;
  transform->entryData = data;
  return 0;
}
