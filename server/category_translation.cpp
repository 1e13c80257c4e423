// The channel's own category codes in place of the image's IPTC category, learning
// codes it does not know yet.
#include <cstring>
#include <string>

#include "image/iptc_dataset.h"
#include "image/metadata_carrier.h"
#include "server/name_fold.h"
#include "server/output_routing.h"

namespace {

constexpr int kCategoryCodes = 256;
constexpr int kCategoryDataset = 15;
constexpr size_t kCodeBytes = 4;

// Takes at most three characters: the last byte of the field is never read as text, so a field
// without a terminator still gives a bounded code.
std::string CodeText(const char field[kCodeBytes]) {
  size_t length = 0;
  while (length + 1 < kCodeBytes && field[length]) ++length;
  return std::string(field, length);
}

// Every 2:15 of the carrier becomes the translation.
void ReplaceEveryCategory(MetadataCarrier* carrier, const std::string& translation) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(translation.data());
  const int32_t length = static_cast<int32_t>(translation.size());
  const int32_t count = CountIptcDataset(carrier->iptcLength, kIptcRecord2, kCategoryDataset, carrier->iptcData);
  for (int32_t occurrence = 0; occurrence < count; ++occurrence) {
    // The count was taken before the first replacement. A failed replacement ends the loop and
    // leaves the remaining occurrences as they were.
    if (!ReplaceIptcDatasetOccurrence(carrier, kCategoryDataset, occurrence, bytes, length)) break;
  }
}

bool IsListed(const ChannelRecord* channel, const char* category) {
  // Looks at all 256 slots, while Translate stops at the first empty one. A code behind a gap is
  // therefore not translated, but it is not added a second time either.
  for (int i = 0; i < kCategoryCodes; ++i) {
    if (FoldedEqual(CodeText(channel->categories[i]).c_str(), category)) return true;
  }
  return false;
}

// 0 when the carrier's category (into `category`) is not among the listed codes;
// else 1: translated, or nothing to translate.
int Translate(MetadataCarrier* carrier, const ChannelRecord* channel, char category[kCodeBytes]) {
  if (!carrier || !channel || !channel->categoryTranslationOn) return 1;
  // An image without a category counts as done, so an empty code is never learned.
  if (!GetIptcCategory(carrier, category) || !category[0]) return 1;
  for (int i = 0; i < kCategoryCodes; ++i) {
    const std::string code = CodeText(channel->categories[i]);
    if (code.empty()) break;
    if (FoldedEqual(code.c_str(), category)) {
      ReplaceEveryCategory(carrier, CodeText(channel->newCategories[i]));
      return 1;
    }
  }
  return 0;
}

}  // namespace

void TranslateIptcCategory(MetadataCarrier* carrier, const ChannelRecord* channel) {
  char category[kCodeBytes] = {0, 0, 0, 0};
  Translate(carrier, channel, category);
}

void TranslateIptcCategory(MetadataCarrier* carrier, ChannelRecord* channel) {
  char category[kCodeBytes] = {0, 0, 0, 0};
  // Translate answers 1 for a null channel, so the tests after it only run with a real one. The
  // const overload above has no such step and never learns a code.
  if (Translate(carrier, channel, category) || !channel->addUnlistedCategories || IsListed(channel, category)) return;
  for (int i = 0; i < kCategoryCodes; ++i) {
    // A slot is free when its first byte is zero. With all 256 taken the loop runs out and the
    // code is not kept.
    if (channel->categories[i][0]) continue;
    std::memset(channel->categories[i], 0, kCodeBytes);
    std::memcpy(channel->categories[i], category, std::strlen(category));
    // A learned code starts with an empty translation, clearing whatever the slot held before.
    std::memset(channel->newCategories[i], 0, kCodeBytes);
    return;
  }
}
