// The routing rules that read the name and the IPTC text: file-name prefixes, the IPTC
// category, and a word searched in the IPTC data or the file name.
#include <cstring>
#include <string>

#include "image/iptc_dataset.h"
#include "image/metadata_carrier.h"
#include "base/file_name_rules.h"
#include "server/name_fold.h"
#include "server/routing_blocks.h"
#include "server/routing_rules.h"

namespace {

// 10 characters, which leaves one byte of the field for a terminating zero.
constexpr int32_t kLongestPrefix = kPrefixBytes - 1;

// One level's prefix split off the front of `remaining`; empty when the level has none.
std::string SplitPrefix(const PrefixRouting& rule, int level, std::string& remaining) {
  std::string prefix;
  if (rule.separatorMode == 0) {
    const int32_t length = static_cast<int32_t>(rule.levelEntries[level]);
    // Something must be left for the name: length 3 splits "ABC123" into "ABC" and "123", but
    // leaves "ABC" whole. An entry too large for int32_t turns negative and splits nothing.
    if (length > 0 && static_cast<size_t>(length) < remaining.size()) {
      prefix = remaining.substr(0, length);
      remaining.erase(0, length);
    }
    return prefix;
  }
  // The separator is the first byte of the level's entry, as stored.
  const uint8_t separator = reinterpret_cast<const uint8_t*>(&rule.levelEntries[level])[0];
  if (separator == 0) return prefix;
  // Stops one short of the end, so a separator in last place does not count. "AB-12" gives "AB"
  // and leaves "12". A separator in first place gives an empty prefix but is still removed: "-A-1"
  // leaves "A-1".
  for (size_t at = 0; at + 1 < remaining.size(); ++at) {
    if (FoldNameChar(static_cast<uint8_t>(remaining[at])) != FoldNameChar(separator)) continue;
    prefix = remaining.substr(0, at);
    remaining.erase(0, at + 1);
    break;
  }
  return prefix;
}

// Looks the prefix up among the listed ones up to the first empty entry; the first
// equal one appends its folder. True when a folder was appended.
bool AppendPrefixFolder(const PrefixRouting& rule, const std::string& prefix, std::string& working) {
  if (prefix.empty() || prefix.size() > static_cast<size_t>(kLongestPrefix)) return false;
  for (int i = 0; i < kPrefixEntries; ++i) {
    const std::string listed = FieldText(rule.prefixes[i], kPrefixBytes);
    // An empty entry ends the list, so entries behind a gap are not looked at.
    if (listed.empty()) return false;
    if (FoldedEqual(listed.c_str(), prefix.c_str())) return AppendRoutingFolder(working, rule.folders[i]);
  }
  return false;
}

// The result refers to `remaining` or to the context's own name and can be used only while that
// string lives.
const std::string& NameAfterPrefixes(const RouteContext& context, const std::string& remaining, bool use) {
  // A remaining name that would open a device or name nothing keeps the full name.
  if (!use || IsDeviceName(remaining) || IsOnlyDotsAndBlanks(remaining)) return context.parts.base;
  return remaining;
}

std::string CategoryText(const char field[4]) { return FieldText(field, 4); }

bool SearchDatasets(const MetadataCarrier* carrier, const uint8_t* numbers, size_t count, const char* word) {
  if (!carrier || carrier->iptcLength <= 0 || !carrier->iptcData) return false;
  const uint8_t* block = carrier->iptcData;
  const int32_t length = carrier->iptcLength;
  IptcDatasetView view;
  int32_t next = 0;
  // A step that fails or does not move forward ends the search, so damaged data cannot loop for
  // ever. The datasets before it have been searched by then.
  for (int32_t offset = 0; ReadIptcDataset(block, length, offset, &view, &next) == kIptcStepOk && next > offset;
       offset = next) {
    if (view.record != kIptcRecord2 || !std::memchr(numbers, view.number, count)) continue;
    if (FoldedContains(block + view.valueOffset, static_cast<size_t>(view.valueLength), word)) return true;
  }
  return false;
}

bool InName(const RouteContext& context, const char* word) {
  const std::string name = OutputFileName(context.parts);
  return FoldedContains(reinterpret_cast<const uint8_t*>(name.data()), name.size(), word);
}

// Searches the raw block without splitting it into datasets, so a word can match in any record,
// not just in record 2.
bool InWholeIptc(const MetadataCarrier* carrier, const char* word) {
  return carrier && carrier->iptcLength > 0 && carrier->iptcData &&
         FoldedContains(carrier->iptcData, static_cast<size_t>(carrier->iptcLength), word);
}

bool FindWord(const RouteContext& context, int32_t field, const char* word) {
  // The dataset numbers to search. They are one byte each, so sizeof gives the count that memchr
  // needs.
  static const uint8_t kCategories[] = {15, 20, 21, 22};
  static const uint8_t kKeywords[] = {25, 26, 27};
  static const uint8_t kInstructions[] = {40};
  const MetadataCarrier* carrier = context.facts.carrier;
  switch (field) {
    case kSearchAll:
      return InName(context, word) || InWholeIptc(carrier, word);
    case kSearchCategories:
      return SearchDatasets(carrier, kCategories, sizeof kCategories, word);
    case kSearchKeywords:
      return SearchDatasets(carrier, kKeywords, sizeof kKeywords, word);
    case kSearchInstructions:
      return SearchDatasets(carrier, kInstructions, sizeof kInstructions, word);
    case kSearchFileName:
      return InName(context, word);
    // An unknown field finds nothing, which sends the file to the not-found folder.
    default:
      return false;
  }
}

}  // namespace

void RouteByPrefix(RouteContext& context, RouteDecision* decision) {
  const PrefixRouting& rule = *reinterpret_cast<const PrefixRouting*>(context.block);
  int32_t levels = rule.levels;
  if (levels < 0) levels = 0;
  if (levels > kPrefixLevels) levels = kPrefixLevels;
  std::string remaining = context.parts.base;
  std::string working = context.parts.folder;
  bool changed = false;
  // The levels share `remaining` and `working`, so their folders nest. With lengths 2 and 3,
  // "ABxyz01" is looked up as "AB", then as "xyz", and leaves "01". A prefix that is not listed is
  // still split off, and the next level goes on behind it.
  for (int level = 0; level < levels; ++level) {
    const std::string prefix = SplitPrefix(rule, level, remaining);
    if (AppendPrefixFolder(rule, prefix, working)) changed = true;
  }
  // With no folder appended there is nothing to create: createFolder stays empty and foldersMade
  // is already true.
  decision->createFolder = changed ? working : std::string();
  decision->createAfter = context.parts.folder;
  decision->foldersMade = !changed;
  // The file stays in its own folder, and the prefixes leave the name even when none of them was
  // listed. The createFolder set above stands in this case too.
  if (rule.flags & kPrefixOnlyRemove) {
    decision->finalFolder = context.parts.folder;
    decision->base = NameAfterPrefixes(context, remaining, true);
    return;
  }
  decision->finalFolder = working;
  // Here the name is shortened only if at least one level appended a folder; otherwise an unrouted
  // file keeps its full name.
  decision->base = NameAfterPrefixes(context, remaining, (rule.flags & kPrefixRemove) && changed);
}

void RouteByCategory(RouteContext& context, RouteDecision* decision) {
  // Not const, unlike in the other rules here, because learning writes into the block itself.
  CategoryRouting& rule = *reinterpret_cast<CategoryRouting*>(context.block);
  char category[4] = {0, 0, 0, 0};
  if (!context.facts.carrier || !GetIptcCategory(context.facts.carrier, category) || !category[0]) return;
  // Declared outside the loop because learning needs the place where the search stopped;
  // kCategoryEntries means the table is full.
  int i = 0;
  for (; i < kCategoryEntries; ++i) {
    const std::string listed = CategoryText(rule.categories[i]);
    if (listed.empty()) break;
    if (FoldedEqual(listed.c_str(), category)) {
      AppendRoutingFolder(decision->finalFolder, rule.folders[i]);
      return;
    }
  }
  // Learning: the category takes the first free entry, with no folder yet.
  if (!rule.addUnlisted || i >= kCategoryEntries) return;
  // All four bytes are cleared first because the copy brings no terminating zero. The folder is
  // cleared as well, so that an old text behind the end of the list does not become the folder of
  // the new category.
  std::memset(rule.categories[i], 0, sizeof rule.categories[i]);
  std::memcpy(rule.categories[i], category, std::strlen(category));
  std::memset(rule.folders[i], 0, sizeof rule.folders[i]);
}

void RouteByTextSearch(RouteContext& context, RouteDecision* decision) {
  const TextSearchRouting& rule = *reinterpret_cast<const TextSearchRouting*>(context.block);
  const std::string word = FieldText(rule.word, sizeof rule.word);
  // An empty word counts as found, without any search.
  const bool found = word.empty() || FindWord(context, rule.field, word.c_str());
  AppendRoutingFolder(decision->finalFolder, found ? rule.foundFolder : rule.notFoundFolder);
}
