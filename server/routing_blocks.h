// The rule data of the nine routing types as the configuration file stores it after a
// channel record (little-endian, at the offsets checked below). Folder names are texts
// of at most 64 characters in 65-byte fields naming a sub-folder of the output folder,
// possibly of several levels; their last byte is forced to 0 at load, but the rules
// read every text bounded by its field all the same.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kRoutingFolderBytes = 65;

enum RoutingType : int32_t {
  kRouteByPrefix = 0,
  kRouteByCategory = 1,
  kRouteByWeekday = 2,
  kRouteByDayOfMonth = 3,
  kRouteByFolderSeries = 4,
  kRouteByQuality = 5,
  kRouteBySize = 6,
  kRouteByColourType = 7,
  kRouteByTextSearch = 8,
};

// Type 0: the leading parts of the name, up to three levels.
constexpr int kPrefixLevels = 3;
constexpr int kPrefixEntries = 256;
constexpr int kPrefixBytes = 11;
constexpr uint32_t kPrefixRemove = 1u << 0;      // the prefix leaves the name
constexpr uint32_t kPrefixOnlyRemove = 1u << 1;  // ... and the file is not routed
struct PrefixRouting {
  int32_t levels;
  int32_t separatorMode;      // 0 fixed lengths, else separator characters
  uint32_t levelEntries[3];   // the length, or the separator in the first byte
  uint32_t flags;
  char prefixes[kPrefixEntries][kPrefixBytes];
  char folders[kPrefixEntries][kRoutingFolderBytes];
};

// Type 1: IPTC categories (2:15).
constexpr int kCategoryEntries = 256;
struct CategoryRouting {
  int32_t addUnlisted;
  char categories[kCategoryEntries][4];
  char folders[kCategoryEntries][kRoutingFolderBytes];
};

// Types 2 and 3: Sunday..Saturday in entries 0..6, or day d in entry d - 1.
struct DateRouting {
  char folders[31][kRoutingFolderBytes];
};

// Type 4: numbered folders "<base>1", "<base>2" ... filled one after the other.
enum SeriesFullAction : uint32_t {
  kSeriesStopChannel = 0,
  kSeriesStartAgain = 1,
  kSeriesFillLast = 2,
  kSeriesMoveChannel = 3,
};
constexpr uint32_t kSeriesActionMask = 0xFFFF;
constexpr uint32_t kSeriesShowMessage = 1u << 16;
constexpr uint32_t kSeriesEmptyFull = 1u << 17;
struct FolderSeriesRouting {
  int32_t folderInUse;  // from 0; -1 not yet known (after every load)
  int32_t folderCount;
  uint32_t flags;       // action in bits 0..15, kSeriesShowMessage, kSeriesEmptyFull
  int32_t limitUnit;    // 0 files, else MByte
  uint32_t limit;
  char baseName[kRoutingFolderBytes];
  char nextOutputFolder[259];
};

// Type 5: the histogram limits of a low-quality image.
struct QualityRouting {
  char passFolder[kRoutingFolderBytes];
  char lowQualityFolder[kRoutingFolderBytes];
  uint8_t padding130[2];
  int32_t darkLevel;        // L1
  int32_t darkPercent;      // P1: too dark when more than P1 % lie below L1
  int32_t level2;           // L2
  int32_t percent2;         // P2: too dark when less than P2 % lie above L2
  int32_t level4;           // L4
  int32_t percent4;         // P4: too light when less than P4 % lie below L4
  int32_t lightLevel;       // L3
  int32_t lightPercent;     // P3: too light when more than P3 % lie above L3
  uint8_t unused164[8];
  int32_t addToCaption;
};

// Type 6: intervals of resolution or width.
constexpr int kSizeIntervals = 32;
enum SizeMeasure : int32_t {
  kMeasureDpi = 0,
  kMeasurePixelsPerCm = 1,
  kMeasureWidthPixels = 2,
  kMeasureWidthInch = 3,
  kMeasureWidthCm = 4,
};
struct SizeRouting {
  int32_t measure;
  uint8_t unused4[4];
  double bounds[kSizeIntervals][2];  // lower (not included), upper (included); upper 0 ends
  char folders[kSizeIntervals][kRoutingFolderBytes];
};

// Type 7: B/W, RGB, Lab, CMYK outputs.
struct ColourTypeRouting {
  char folders[4][kRoutingFolderBytes];
};

// Type 8: a word searched in the IPTC data or the file name.
enum SearchField : int32_t {
  kSearchAll = 0,
  kSearchCategories = 1,
  kSearchKeywords = 2,
  kSearchInstructions = 3,
  kSearchFileName = 4,
};
struct TextSearchRouting {
  char notFoundFolder[kRoutingFolderBytes];
  char foundFolder[kRoutingFolderBytes];
  char word[66];
  int32_t field;
};

static_assert(sizeof(PrefixRouting) == 19480, "type 0 block");
static_assert(offsetof(PrefixRouting, separatorMode) == 4 && offsetof(PrefixRouting, levelEntries) == 8, "type 0");
static_assert(offsetof(PrefixRouting, flags) == 20 && offsetof(PrefixRouting, prefixes) == 24, "type 0 prefixes");
static_assert(offsetof(PrefixRouting, folders) == 2840, "type 0 folders");
static_assert(sizeof(CategoryRouting) == 17668, "type 1 block");
static_assert(offsetof(CategoryRouting, categories) == 4 && offsetof(CategoryRouting, folders) == 1028, "type 1");
static_assert(sizeof(DateRouting) == 2015, "types 2 and 3 block");
static_assert(sizeof(FolderSeriesRouting) == 344, "type 4 block");
static_assert(offsetof(FolderSeriesRouting, folderCount) == 4 && offsetof(FolderSeriesRouting, flags) == 8, "type 4");
static_assert(offsetof(FolderSeriesRouting, limitUnit) == 12 && offsetof(FolderSeriesRouting, limit) == 16, "type 4");
static_assert(offsetof(FolderSeriesRouting, baseName) == 20 && offsetof(FolderSeriesRouting, nextOutputFolder) == 85,
              "type 4 names");
static_assert(sizeof(QualityRouting) == 176, "type 5 block");
static_assert(offsetof(QualityRouting, lowQualityFolder) == 65 && offsetof(QualityRouting, darkLevel) == 132, "type 5");
static_assert(offsetof(QualityRouting, level2) == 140 && offsetof(QualityRouting, level4) == 148, "type 5 levels");
static_assert(offsetof(QualityRouting, lightLevel) == 156 && offsetof(QualityRouting, addToCaption) == 172, "type 5");
static_assert(sizeof(SizeRouting) == 2600, "type 6 block");
static_assert(offsetof(SizeRouting, bounds) == 8 && offsetof(SizeRouting, folders) == 520, "type 6");
static_assert(sizeof(ColourTypeRouting) == 260, "type 7 block");
static_assert(sizeof(TextSearchRouting) == 200, "type 8 block");
static_assert(offsetof(TextSearchRouting, word) == 130 && offsetof(TextSearchRouting, field) == 196, "type 8");
