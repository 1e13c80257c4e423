// Reading the first image directory of a TIFF file held in memory: the header may stand
// after a prefix (its position is the base of every offset), values are read by their
// type and byte order, and every offset and count is checked against the bytes held.
#pragma once
#include <cstdint>

struct TiffFile {
  const uint8_t* data;
  int32_t length;
  int32_t base;      // where the "II" or "MM" stands
  bool motorola;
  int32_t entries;   // offset of the first directory entry in `data`
  int32_t count;     // entries that lie within the data
};

struct TiffEntry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  int32_t at;  // offset of the entry in `data`
};

// 1 when a header with the magic 42 and a first directory was found: "II" at the first
// byte, else the first "MM" or "II" within the first 2,048 bytes.
int OpenTiffFile(const uint8_t* data, int32_t length, TiffFile* tiff);
int FindTiffEntry(const TiffFile* tiff, uint16_t tag, TiffEntry* entry);
// Value `index` of a BYTE, SHORT or LONG entry; 0 for other types or outside the data.
int GetTiffValue(const TiffFile* tiff, const TiffEntry& entry, uint32_t index, uint32_t* value);
// The first value of the tag; 0 when absent or unreadable.
int GetTiffTagValue(const TiffFile* tiff, uint16_t tag, uint32_t* value);
// The bytes of the entry's data inside the file (inline data included); 0 when they do
// not lie within it.
int GetTiffEntryData(const TiffFile* tiff, const TiffEntry& entry, const uint8_t** data, int32_t* length);
// Numerator and denominator of a RATIONAL entry.
int GetTiffRational(const TiffFile* tiff, const TiffEntry& entry, uint32_t* numerator, uint32_t* denominator);
