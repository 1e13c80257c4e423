/*
 * Converts routing rules between the fixed blocks of the configuration and the lists and forms in
 * which they are edited. Reading bounds every text and ends a table at its first empty row;
 * writing packs the usable rows to the front and clears the old ones behind them. Texts and
 * interval bounds are rewritten only where they differ, so an unchanged row keeps its bytes. The
 * remaining functions set up a new block, or format and check single lines before they enter a
 * list.
 */
#include "server/routing_lines.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Stops before the last byte even when no zero was met, so a 4-byte category field gives at most 3
// characters. The field needs no terminator.
std::string Bounded(const char* field, size_t bytes) {
  size_t length = 0;
  while (length + 1 < bytes && field[length]) ++length;
  return std::string(field, length);
}

// Writes `text` (cut to bytes - 1) into the field unless the field already reads so.
void PutText(char* field, size_t bytes, const std::string& text) {
  // `bytes` must be at least 1, since bytes - 1 would wrap round for 0.
  const std::string cut = text.substr(0, bytes - 1);
  if (Bounded(field, bytes) == cut) return;
  // Clearing the whole field supplies the terminating zero and removes the tail of a longer old
  // text.
  std::memset(field, 0, bytes);
  std::memcpy(field, cut.data(), cut.size());
}

// Copied as bytes because area + at need not be aligned for an int32_t.
void PutI32(uint8_t* area, size_t at, int32_t value) { std::memcpy(area + at, &value, sizeof value); }

// strncpy writes no zero behind a text that fills the whole count, so the area must have been
// cleared before. A null text gives an empty field.
void PutDefaultText(uint8_t* area, size_t at, const char* text) {
  std::strncpy(reinterpret_cast<char*>(area + at), text ? text : "", kRoutingFolderChars);
}

// The association tables of types 0 and 1: `keys` of `keyBytes` each beside folders.
struct AssociationTable {
  // These pointers lead into the caller's block: writing through the table changes the block, and
  // copying the table copies no rows.
  char* keys;
  size_t keyBytes;
  char (*folders)[kRoutingFolderBytes];
  size_t slots;
  // Rows have no padding between them: key 2 of the category table, with 4 bytes a key, starts at
  // keys + 8.
  const char* Key(size_t i) const { return keys + i * keyBytes; }
  char* Key(size_t i) { return keys + i * keyBytes; }
};

// The first byte of the key decides alone, so a row with a folder but no key ends the table. A
// full table has no end mark and stops at `slots`.
size_t CountAssociations(const AssociationTable& table) {
  size_t count = 0;
  while (count < table.slots && table.Key(count)[0]) ++count;
  return count;
}

void ReadAssociations(const AssociationTable& table, std::vector<RoutingEntry>* entries) {
  entries->clear();
  const size_t count = CountAssociations(table);
  for (size_t i = 0; i < count; ++i)
    entries->push_back({Bounded(table.Key(i), table.keyBytes), Bounded(table.folders[i], kRoutingFolderBytes)});
}

void ClearAssociation(AssociationTable& table, size_t i) {
  std::memset(table.Key(i), 0, table.keyBytes);
  std::memset(table.folders[i], 0, kRoutingFolderBytes);
}

void WriteAssociations(const std::vector<RoutingEntry>& entries, AssociationTable table) {
  // Counted before the first write, because the old end of the table can no longer be found once
  // rows are overwritten.
  const size_t before = CountAssociations(table);
  size_t count = 0;
  for (const RoutingEntry& entry : entries) {
    // Entries beyond the last slot are dropped without a report.
    if (count == table.slots) break;
    if (entry.key.empty()) continue;  // an empty key would end the table early
    PutText(table.Key(count), table.keyBytes, entry.key);
    PutText(table.folders[count], kRoutingFolderBytes, entry.folder);
    ++count;
  }
  // A table that shrinks from three rows to one has rows 1 and 2 cleared here.
  for (size_t i = count; i < before; ++i) ClearAssociation(table, i);
  // The slot after the last entry ends the table; it may hold an old, unreachable key.
  if (count < table.slots && table.Key(count)[0]) ClearAssociation(table, count);
}

// Compares bytes, not numbers: 0.0 and -0.0 differ, and a NaN equals itself.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

size_t CountIntervals(const SizeRouting& block) {
  size_t count = 0;
  while (count < kSizeLineLimit && block.bounds[count][1] != 0.0) ++count;
  return count;
}

void ClearInterval(SizeRouting* block, size_t i) {
  block->bounds[i][0] = 0.0;
  block->bounds[i][1] = 0.0;
  std::memset(block->folders[i], 0, kRoutingFolderBytes);
}

}  // namespace

// The area must have room for the whole block of its type, 19480 bytes for type 0. A refused call
// leaves it untouched.
bool InitRoutingWorkArea(int32_t type, uint8_t* area, const char* const colourFolders[kColourLines]) {
  if (!area || type < 0 || type >= 9) return false;
  // In the order of RoutingType, and equal to the block sizes asserted in routing_blocks.h; a
  // changed layout has to be changed here too.
  static const uint32_t kSizes[9] = {19480, 17668, 2015, 2015, 344, 176, 2600, 260, 200};
  std::memset(area, 0, kSizes[type]);
  switch (type) {
    case kRouteByPrefix:
      // One level with a length of 3; separatorMode stays 0, which means fixed lengths.
      PutI32(area, 0, 1);
      PutI32(area, 8, 3);
      break;
    case kRouteByFolderSeries:
      // One folder with a limit of 1000 files: limitUnit stays 0.
      PutI32(area, 4, 1);
      PutI32(area, 16, 1000);
      break;
    case kRouteByQuality: {
      PutDefaultText(area, 65, "Images To Edit");
      // In field order from darkLevel to lightPercent: too dark when more than 70 % lie below 100
      // or less than 10 % above 150, too light when less than 5 % lie below 60 or more than 70 %
      // above 140.
      static const int32_t kThresholds[8] = {100, 70, 150, 10, 60, 5, 140, 70};  // from +132, 4 apart
      for (int i = 0; i < 8; ++i) PutI32(area, 132 + 4 * i, kThresholds[i]);
      break;
    }
    case kRouteByColourType:
      // Only this type reads colourFolders, so the array may be null for the others. Here it may
      // not, though a single null element gives an empty folder.
      for (int i = 0; i < kColourLines; ++i) PutDefaultText(area, i * kRoutingFolderBytes, colourFolders[i]);
      break;
    default:
      break;
  }
  return true;
}

std::string RoutingLineText(const RoutingEntry& entry, bool keyAloneWhenEmpty) {
  // Key "AB" without a folder reads "AB" here, and "AB = " when the flag is off.
  if (keyAloneWhenEmpty && entry.folder.empty()) return entry.key;
  return entry.key + " = " + entry.folder;
}

void ReadPrefixEntries(const PrefixRouting& block, std::vector<RoutingEntry>* entries) {
  // The casts are needed because readers and writers share one table type with writable pointers;
  // ReadAssociations only reads through it.
  ReadAssociations({const_cast<char*>(block.prefixes[0]), kPrefixBytes, const_cast<char (*)[65]>(block.folders),
                    kPrefixEntries},
                   entries);
}

void WritePrefixEntries(const std::vector<RoutingEntry>& entries, PrefixRouting* block) {
  WriteAssociations(entries, {block->prefixes[0], kPrefixBytes, block->folders, kPrefixEntries});
}

void ReadCategoryEntries(const CategoryRouting& block, std::vector<RoutingEntry>* entries) {
  ReadAssociations({const_cast<char*>(block.categories[0]), 4, const_cast<char (*)[65]>(block.folders),
                    kCategoryEntries},
                   entries);
}

void WriteCategoryEntries(const std::vector<RoutingEntry>& entries, CategoryRouting* block) {
  WriteAssociations(entries, {block->categories[0], 4, block->folders, kCategoryEntries});
}

std::vector<std::string> ReadWeekdayFolders(const DateRouting& block) {
  std::vector<std::string> folders;
  for (int i = 0; i < kWeekdayLines; ++i) folders.push_back(Bounded(block.folders[i], kRoutingFolderBytes));
  return folders;
}

std::vector<std::string> ReadMonthDayFolders(const DateRouting& block) {
  std::vector<std::string> folders;
  for (int i = 0; i < kMonthDayLines; ++i) {
    std::string folder = Bounded(block.folders[i], kRoutingFolderBytes);
    // An empty entry reads as its two-digit day, entry 0 as "01". If the list is then written
    // back, these names are stored as real folders.
    if (folder.empty()) {
      char day[8];
      std::snprintf(day, sizeof day, "%02i", i + 1);
      folder = day;
    }
    folders.push_back(folder);
  }
  return folders;
}

std::vector<std::string> ReadColourFolders(const ColourTypeRouting& block) {
  std::vector<std::string> folders;
  for (int i = 0; i < kColourLines; ++i) folders.push_back(Bounded(block.folders[i], kRoutingFolderBytes));
  return folders;
}

// The position is the key here, so nothing is packed: an empty folder clears its own slot, slots
// beyond the end of the list keep their text, and surplus folders are ignored.
void WriteFixedFolders(const std::vector<std::string>& folders, char (*slots)[kRoutingFolderBytes], int slotCount) {
  for (int i = 0; i < slotCount && static_cast<size_t>(i) < folders.size(); ++i)
    PutText(slots[i], kRoutingFolderBytes, folders[i]);
}

std::string MonthDayKey(const char* dayWord, int day) {
  return std::string(dayWord ? dayWord : "") + " " + std::to_string(day);
}

void ReadSizeIntervals(const SizeRouting& block, std::vector<SizeInterval>* intervals) {
  intervals->clear();
  const size_t count = CountIntervals(block);
  for (size_t i = 0; i < count; ++i)
    intervals->push_back({block.bounds[i][0], block.bounds[i][1], Bounded(block.folders[i], kRoutingFolderBytes)});
}

void WriteSizeIntervals(const std::vector<SizeInterval>& intervals, SizeRouting* block) {
  // Taken before the loop overwrites the bounds that mark the old end.
  const size_t before = CountIntervals(*block);
  size_t count = 0;
  for (const SizeInterval& interval : intervals) {
    if (count == kSizeLineLimit) break;
    if (interval.maximum == 0.0) continue;  // a maximum of 0 would end the list early
    if (!SameBits(block->bounds[count][0], interval.minimum)) block->bounds[count][0] = interval.minimum;
    if (!SameBits(block->bounds[count][1], interval.maximum)) block->bounds[count][1] = interval.maximum;
    PutText(block->folders[count], kRoutingFolderBytes, interval.folder);
    ++count;
  }
  for (size_t i = count; i < before; ++i) ClearInterval(block, i);
  // After growth the row behind the last one may hold old bounds that were out of reach. From one
  // row to two, row 2 would join the list if its upper bound were not 0.
  if (count < kSizeLineLimit && block->bounds[count][1] != 0.0) ClearInterval(block, count);
}

std::string SizeLineText(const SizeInterval& interval, const char* unitText) {
  char bounds[96];
  // Bounds are shown with one decimal: 0 and 72.5 with the unit "dpi" and the folder "Low" give
  // "0.0 - 72.5 dpi = Low".
  std::snprintf(bounds, sizeof bounds, "%.1f - %.1f ", interval.minimum, interval.maximum);
  return std::string(bounds) + (unitText ? unitText : "") + " = " + interval.folder;
}

// Accepts "72", "12." and ".5" with blanks around them; signs, exponents and commas are refused.
// Refused text leaves *value as it was.
bool ParseSizeBound(const char* text, double* value) {
  if (!text) return false;
  while (*text == ' ' || *text == '\t') ++text;
  std::string number;
  int digits = 0;
  bool point = false;
  for (; *text; ++text) {
    if (*text >= '0' && *text <= '9') {
      ++digits;
    } else if (*text == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number += *text;
  }
  while (*text == ' ' || *text == '\t') ++text;
  // Anything but blanks behind the number refuses it, so "1.2.3" and "5 6" fail. The digit count
  // catches a lone point.
  if (*text || digits == 0 || number.size() > 32) return false;
  // Digits and one point only: the C library reads them the same in every locale that
  // has "." as its decimal point, the one the program runs with.
  *value = std::strtod(number.c_str(), nullptr);
  return std::isfinite(*value);
}

SizeIntervalVerdict CheckSizeInterval(const std::vector<SizeInterval>& intervals, double* minimum, double* maximum,
                                      int* overlapIndex) {
  if (overlapIndex) *overlapIndex = -1;
  // Bounds given the wrong way round are exchanged in the caller's variables, and stay so even if
  // the interval is then refused.
  if (*maximum < *minimum) {
    const double swap = *minimum;
    *minimum = *maximum;
    *maximum = swap;
  }
  const double lo = *minimum, hi = *maximum;
  // Negating the whole condition also refuses NaN, for which each comparison is false. Equal
  // bounds are refused because the lower one is not included, which would leave the interval
  // empty.
  if (!(lo >= 0.0 && lo < hi && hi <= kSizeBoundMaximum)) return SizeIntervalVerdict::kOutOfRange;
  if (intervals.size() >= kSizeLineLimit) return SizeIntervalVerdict::kListFull;
  for (size_t i = 0; i < intervals.size(); ++i) {
    const double a = intervals[i].minimum, b = intervals[i].maximum;
    // Intervals that only touch are accepted: beside 10..20, both 5..10 and 20..30 pass. The third
    // test catches a new interval that encloses an old one, such as 5..30, which has neither end
    // inside it.
    if ((a <= lo && lo < b) || (a < hi && hi <= b) || (lo <= a && hi >= b)) {
      if (overlapIndex) *overlapIndex = static_cast<int>(i);
      return SizeIntervalVerdict::kOverlaps;
    }
  }
  return SizeIntervalVerdict::kAccepted;
}

// Expects a list in ascending order and an interval that overlaps none of it. With 0..10 and
// 20..30 listed, a new 10..20 gets index 1, since 20 >= 20.
size_t SizeIntervalInsertIndex(const std::vector<SizeInterval>& intervals, double maximum) {
  for (size_t i = 0; i < intervals.size(); ++i)
    if (intervals[i].minimum >= maximum) return i;
  return intervals.size();
}

bool CanAddPrefixEntry(int32_t separatorKind, int prefixesUsed, const int32_t sizes[kPrefixLevels], size_t keyLength,
                       size_t folderLength) {
  if (folderLength == 0 || keyLength == 0) return false;
  // With separators a prefix can have any length, so the sizes do not matter.
  if (separatorKind) return true;
  if (prefixesUsed < 1) prefixesUsed = 1;
  if (prefixesUsed > kPrefixLevels) prefixesUsed = kPrefixLevels;
  // With two levels of 3 and 5 characters, a key of 4 would never be split off a name and is
  // refused. The size of an unused third level does not count. Negative sizes are skipped, because
  // the cast would make them huge.
  for (int i = 0; i < prefixesUsed; ++i)
    if (sizes[i] >= 0 && static_cast<size_t>(sizes[i]) == keyLength) return true;
  return false;
}

// A value below 10 is taken for a length and one above 9 for a separator, and only values that do
// not suit the new kind are replaced. A length of 5 becomes '-' (45), and switching back gives 3,
// not 5.
void SwitchPrefixKind(int32_t newKind, int32_t values[kPrefixLevels]) {
  for (int i = 0; i < kPrefixLevels; ++i) {
    if (newKind && values[i] < 10) values[i] = '-';
    if (!newKind && values[i] > 9) values[i] = 3;
  }
}

bool ReadPrefixForm(const PrefixRouting& block, PrefixForm* form) {
  const bool countValid = block.levels >= 1 && block.levels <= kPrefixLevels;
  form->prefixes = countValid ? block.levels : 1;
  form->separatorKind = block.separatorMode ? 1 : 0;
  for (int i = 0; i < kPrefixLevels; ++i) form->values[i] = static_cast<int32_t>(block.levelEntries[i]);
  form->flags = block.flags;
  ReadPrefixEntries(block, &form->entries);
  // The form is filled in either case. False means that a value was replaced, for example 4 levels
  // by 1, so writing the form back would change the block.
  return countValid && (block.separatorMode == 0 || block.separatorMode == 1);
}

void WritePrefixForm(const PrefixForm& form, PrefixRouting* block) {
  block->levels = form.prefixes;
  block->separatorMode = form.separatorKind;
  for (int i = 0; i < kPrefixLevels; ++i) block->levelEntries[i] = static_cast<uint32_t>(form.values[i]);
  block->flags = form.flags;
  WritePrefixEntries(form.entries, block);
}

bool ReadCategoryForm(const CategoryRouting& block, CategoryForm* form) {
  form->addUnlisted = block.addUnlisted;
  ReadCategoryEntries(block, &form->entries);
  return true;
}

void WriteCategoryForm(const CategoryForm& form, CategoryRouting* block) {
  block->addUnlisted = form.addUnlisted;
  WriteCategoryEntries(form.entries, block);
}

bool ReadFolderSeriesForm(const FolderSeriesRouting& block, FolderSeriesForm* form) {
  form->baseName = Bounded(block.baseName, sizeof block.baseName);
  form->limit = block.limit;
  form->limitUnit = block.limitUnit;
  form->folderCount = block.folderCount;
  form->flags = block.flags;
  form->nextOutputFolder = Bounded(block.nextOutputFolder, kSeriesNextFolderChars + 1);
  // WriteFolderSeriesForm stores -1 here, so false tells the caller that even an unedited form
  // would change the block.
  return block.folderInUse == -1;
}

void WriteFolderSeriesForm(const FolderSeriesForm& form, FolderSeriesRouting* block) {
  // Every write forgets which folder was in use, even when nothing else changes.
  block->folderInUse = -1;
  block->folderCount = form.folderCount;
  block->flags = form.flags;
  block->limitUnit = form.limitUnit;
  block->limit = form.limit;
  PutText(block->baseName, sizeof block->baseName, form.baseName);
  // The mask is needed because the message and emptying flags share the word: 0x10003 still means
  // kSeriesMoveChannel. For other actions the old folder stays in the block.
  if ((form.flags & kSeriesActionMask) == kSeriesMoveChannel)
    PutText(block->nextOutputFolder, kSeriesNextFolderChars + 1, form.nextOutputFolder);
}

bool ReadQualityForm(const QualityRouting& block, QualityForm* form) {
  form->passFolder = Bounded(block.passFolder, kRoutingFolderBytes);
  form->lowQualityFolder = Bounded(block.lowQualityFolder, kRoutingFolderBytes);
  // Copied in one run, so form->values follows the order of the block: level4 and percent4 come
  // before lightLevel and lightPercent.
  std::memcpy(form->values, reinterpret_cast<const uint8_t*>(&block) + offsetof(QualityRouting, darkLevel), sizeof form->values);
  form->addToCaption = block.addToCaption;
  return true;
}

void WriteQualityForm(const QualityForm& form, QualityRouting* block) {
  PutText(block->passFolder, kRoutingFolderBytes, form.passFolder);
  PutText(block->lowQualityFolder, kRoutingFolderBytes, form.lowQualityFolder);
  // Must use the same start and order as ReadQualityForm, or the limits would change places
  // between reading and writing.
  std::memcpy(reinterpret_cast<uint8_t*>(block) + offsetof(QualityRouting, darkLevel), form.values, sizeof form.values);
  block->addToCaption = form.addToCaption;
}

bool ReadSizeForm(const SizeRouting& block, SizeForm* form) {
  form->measure = block.measure;
  ReadSizeIntervals(block, &form->intervals);
  return true;
}

void WriteSizeForm(const SizeForm& form, SizeRouting* block) {
  block->measure = form.measure;
  WriteSizeIntervals(form.intervals, block);
}

bool ReadTextSearchForm(const TextSearchRouting& block, TextSearchForm* form) {
  form->notFoundFolder = Bounded(block.notFoundFolder, kRoutingFolderBytes);
  form->foundFolder = Bounded(block.foundFolder, kRoutingFolderBytes);
  form->word = Bounded(block.word, sizeof block.word);
  form->field = block.field;
  return true;
}

void WriteTextSearchForm(const TextSearchForm& form, TextSearchRouting* block) {
  PutText(block->notFoundFolder, kRoutingFolderBytes, form.notFoundFolder);
  PutText(block->foundFolder, kRoutingFolderBytes, form.foundFolder);
  // The field has 66 bytes, so a longer word is cut to 65 characters.
  PutText(block->word, sizeof block->word, form.word);
  block->field = form.field;
}
