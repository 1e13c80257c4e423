// What the auto-routing setup pages show of a routing rule block and how they write it
// back: association entries (key and folder) and size intervals, the texts of their
// list lines, the defaults of a fresh work area, and the rules of "Add". The pages keep
// each line's key, folder and exact bounds beside the line, so a line is never parsed
// back from its text; writing changes a slot only when what it holds differs, so a block
// opened and closed without edits keeps every byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "server/routing_blocks.h"

constexpr int kRoutingFolderChars = kRoutingFolderBytes - 1;  // 64
constexpr int kPrefixKeyChars = kPrefixBytes - 1;              // 10
constexpr int kCategoryKeyChars = 3;
constexpr int kWeekdayLines = 7;
constexpr int kMonthDayLines = 31;
constexpr int kColourLines = 4;
constexpr int kSearchWordChars = 61;
constexpr int kSeriesNextFolderChars = 255;
constexpr double kSizeBoundMaximum = 999999.0;
// The most lines the association lists of types 0 and 1 hold, and the size list.
constexpr size_t kAssociationLineLimit = 256;
constexpr size_t kSizeLineLimit = kSizeIntervals;

// The defaults of a work area before a stored block is copied over it: every byte 0,
// then the values of the type (one prefix of size 3; one numbered folder of 1000 files;
// the quality thresholds and "Images To Edit"; the four colour folders given). False
// for a type outside 0..8 (nothing written).
bool InitRoutingWorkArea(int32_t type, uint8_t* area, const char* const colourFolders[kColourLines]);

// A list line: "<key> = <folder>"; only the key when `keyAloneWhenEmpty` and the folder
// is empty (the weekday lines).
struct RoutingEntry {
  std::string key;
  std::string folder;
};
std::string RoutingLineText(const RoutingEntry& entry, bool keyAloneWhenEmpty);

// Types 0 and 1: the entries up to the first empty key (at most 256), texts bounded by
// their fields. Writing stores the entries (keys cut to 10 or 3 characters, folders to
// 64), clears the slots of entries that are gone, and ends the table after the last
// entry; slots that already hold the text are left as they are.
void ReadPrefixEntries(const PrefixRouting& block, std::vector<RoutingEntry>* entries);
void WritePrefixEntries(const std::vector<RoutingEntry>& entries, PrefixRouting* block);
void ReadCategoryEntries(const CategoryRouting& block, std::vector<RoutingEntry>* entries);
void WriteCategoryEntries(const std::vector<RoutingEntry>& entries, CategoryRouting* block);

// Types 2, 3 and 7: the folders of the fixed lines (7 weekdays from Sunday, 31 days, 4
// colour types). A day whose folder is empty shows and stores its two-digit number.
std::vector<std::string> ReadWeekdayFolders(const DateRouting& block);
std::vector<std::string> ReadMonthDayFolders(const DateRouting& block);
std::vector<std::string> ReadColourFolders(const ColourTypeRouting& block);
// Writes folders[i] into slot i (cut to 64 characters) where it differs; slots beyond
// the folders are left as they are.
void WriteFixedFolders(const std::vector<std::string>& folders, char (*slots)[kRoutingFolderBytes], int slotCount);
// The key half of the fixed lines: "Day 5" of "Day" and 5.
std::string MonthDayKey(const char* dayWord, int day);

// Type 6: the intervals up to the first maximum of 0 (at most 32), bounds exact.
struct SizeInterval {
  double minimum;  // not included
  double maximum;  // included
  std::string folder;
};
void ReadSizeIntervals(const SizeRouting& block, std::vector<SizeInterval>* intervals);
// Stores at most 32 intervals (bounds bit for bit), clears the slots of intervals that
// are gone and ends the list after the last one.
void WriteSizeIntervals(const std::vector<SizeInterval>& intervals, SizeRouting* block);
// "%.1f - %.1f %s = %s": minimum, maximum, the unit's text, folder.
std::string SizeLineText(const SizeInterval& interval, const char* unitText);

// A bound typed into a size edit: a decimal number ("150.25", blanks around allowed).
bool ParseSizeBound(const char* text, double* value);

enum class SizeIntervalVerdict { kAccepted, kOutOfRange, kOverlaps, kListFull };
// The "Add" rule: minimum and maximum are swapped when the maximum is below the
// minimum; then 0 <= minimum < maximum <= 999999 is needed, the list must hold fewer
// than 32 intervals, and no existing interval (a, b] may meet the new one: refused when
// a <= lo < b, or a < hi <= b, or lo <= a and hi >= b (*overlapIndex names it).
SizeIntervalVerdict CheckSizeInterval(const std::vector<SizeInterval>& intervals, double* minimum, double* maximum,
                                      int* overlapIndex);
// Where an accepted interval goes: before the first interval whose minimum is at or
// above its maximum, else at the end.
size_t SizeIntervalInsertIndex(const std::vector<SizeInterval>& intervals, double maximum);

// Type 0. The "Add" rule: with separators, key and folder non-empty; with fixed sizes,
// the folder non-empty and the key as long as one of the sizes in use (the first
// `prefixesUsed` of the three).
bool CanAddPrefixEntry(int32_t separatorKind, int prefixesUsed, const int32_t sizes[kPrefixLevels], size_t keyLength,
                       size_t folderLength);
// Switching the prefix kind: to separators (kind 1) values below 10 become '-' (45); to
// fixed sizes (kind 0) values above 9 become 3.
void SwitchPrefixKind(int32_t newKind, int32_t values[kPrefixLevels]);

// What each child page shows of its block, field by field. Reading takes every value
// as it is stored; writing puts back what the page holds and keeps every bit and byte
// the page does not edit. A list whose selection matches no stored value keeps it:
// the page leaves the form's value alone. Read answers whether writing the form back
// unchanged gives the block byte for byte (it does unless the page has to mend a
// value: a prefix count outside 1..3, a folder in use other than -1).
struct PrefixForm {
  int32_t prefixes;       // 1..3
  int32_t separatorKind;  // list index: 0 fixed sizes, 1 separators
  int32_t values[kPrefixLevels];
  uint32_t flags;         // kPrefixRemove, kPrefixOnlyRemove and bits kept
  std::vector<RoutingEntry> entries;
};
bool ReadPrefixForm(const PrefixRouting& block, PrefixForm* form);
void WritePrefixForm(const PrefixForm& form, PrefixRouting* block);

struct CategoryForm {
  int32_t addUnlisted;
  std::vector<RoutingEntry> entries;
};
bool ReadCategoryForm(const CategoryRouting& block, CategoryForm* form);
void WriteCategoryForm(const CategoryForm& form, CategoryRouting* block);

struct FolderSeriesForm {
  std::string baseName;
  uint32_t limit;
  int32_t limitUnit;   // list index 0 files, 1 MByte; others kept
  int32_t folderCount;
  uint32_t flags;      // action in bits 0..15, the two check boxes, bits kept
  std::string nextOutputFolder;
};
bool ReadFolderSeriesForm(const FolderSeriesRouting& block, FolderSeriesForm* form);
// The folder in use becomes -1 (start again); the next output folder is written only
// for the action "change the channel output folder".
void WriteFolderSeriesForm(const FolderSeriesForm& form, FolderSeriesRouting* block);

struct QualityForm {
  std::string passFolder;
  std::string lowQualityFolder;
  int32_t values[8];  // the eight thresholds in field order, from +132
  int32_t addToCaption;
};
bool ReadQualityForm(const QualityRouting& block, QualityForm* form);
void WriteQualityForm(const QualityForm& form, QualityRouting* block);

struct SizeForm {
  int32_t measure;
  std::vector<SizeInterval> intervals;
};
bool ReadSizeForm(const SizeRouting& block, SizeForm* form);
void WriteSizeForm(const SizeForm& form, SizeRouting* block);

struct TextSearchForm {
  std::string notFoundFolder;
  std::string foundFolder;
  std::string word;
  int32_t field;
};
bool ReadTextSearchForm(const TextSearchRouting& block, TextSearchForm* form);
void WriteTextSearchForm(const TextSearchForm& form, TextSearchRouting* block);
