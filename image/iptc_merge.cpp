/*
 * Combines, rebuilds, converts and searches the record-2 IPTC datasets of metadata carriers.
 * Merging visits the source number by number and leaves it to MergeValue to add, replace or join
 * each value in the target. The caption and rebuild functions instead write a fresh block into a
 * separate output while they read the old one, starting it with a new 2:00. ConvertIptcCharset
 * collects mapped values in a temporary carrier before it touches the original. The search
 * functions end in FindWord, which works on plain bytes.
 */
#include "iptc_merge.h"

#include <cstring>

#include "counted_buffer.h"
#include "iptc_dataset.h"
#include "metadata_carrier.h"
#include "metadata_text_services.h"

namespace {

// RebuildIptcInOrder drops whatever is not listed here. Against IptcDatasetOrder this list lacks
// 20, 116, 22, 65 and 75.
constexpr uint8_t kRebuildOrder[] = {120, 122, 105, 40, 80, 85, 110, 115, 5, 55, 90, 95, 101, 103, 15, 10, 25};
constexpr int kKeywords = 25;
constexpr int kCaption = 120;
// Counted after the first keyword, so a rebuilt block holds at most five.
constexpr int32_t kMoreKeywords = 4;

bool HasIptc(const MetadataCarrier* carrier) { return carrier->iptcLength > 0 && carrier->iptcData; }

const uint8_t* U8(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

int32_t PutDataset(uint8_t* out, int number, const uint8_t* value, int32_t length) {
  return WriteIptcDatasetData(out, kIptcRecord2, number, value, length);
}

// Joins the target's occurrence `k` of 2:i with the source value.
void JoinOccurrence(MetadataCarrier* target, int i, int32_t k, const IptcDatasetView& old, const char* value,
                    int32_t valueLength, int crOnly) {
  const int32_t oldLength = old.valueLength < kMergedValueMax ? old.valueLength : kMergedValueMax;
  const char* separator = i == kCaption && oldLength > 0 ? (crOnly ? "\r" : "\r\n") : " ";
  // The 2 extra bytes hold the longest separator, CR LF. Joining in a separate buffer matters
  // because the old value is read from the target's own block, which the replacement then changes.
  CountedBuffer joined(oldLength + valueLength + 2);
  joined.Append(target->iptcData + old.valueOffset, oldLength);
  joined.Append(separator, static_cast<int64_t>(std::strlen(separator)));
  joined.Append(value, valueLength);
  // The limit applies to the joined value, so the end of the new text is what gets cut.
  const int32_t length = joined.size() < kMergedValueMax ? static_cast<int32_t>(joined.size()) : kMergedValueMax;
  ReplaceIptcDatasetOccurrence(target, i, k, joined.data(), length);
}

void MergeValue(MetadataCarrier* target, int i, int32_t k, const char* value, int32_t length, int replace,
                int crOnly) {
  // These two numbers are handed on as further entries, with no deletion or joining, even when
  // replace is set; MergeIptcBlocks has then already deleted the old ones.
  if (i == 20 || i == kKeywords) {
    InsertIptcDataset(target, i, U8(value), length);
    return;
  }
  // This runs once per source occurrence, so a later occurrence takes the place of an earlier one.
  if (i == 10 || i == 15 || replace) {
    DeleteIptcDataset(target, i);
    InsertIptcDataset(target, i, U8(value), length);
    return;
  }
  // Occurrence k of the source is paired with occurrence k of the target. A caption "Old" and a
  // value "New" give "Old", CR LF, "New"; most other numbers are joined with a space, as "Old
  // New".
  IptcDatasetView old;
  if (HasIptc(target) && FindIptcOccurrence(target->iptcData, target->iptcLength, kIptcRecord2, i, k, &old))
    JoinOccurrence(target, i, k, old, value, length, crOnly);
  else
    InsertIptcDataset(target, i, U8(value), length);
}

// The caption with the text added: the old caption and " / " and the text, or the old
// caption when it begins like the text (at least one character compared, never more
// than either holds), or the text alone without a caption.
void BuildCaption(const uint8_t* caption, int32_t d, const char* text, int32_t textLength, CountedBuffer* out) {
  if (!caption || d <= 0) {
    out->Append(text, textLength);
    return;
  }
  // Half of the old caption is compared. For "Harbour at dawn" (15 bytes) that is 7, so the text
  // "Harbour view" counts as already there and the old caption stays unchanged.
  int32_t compared = d / 2 < 1 ? 1 : d / 2;
  if (compared > textLength) compared = textLength;
  out->Append(caption, d);
  if (std::memcmp(caption, text, static_cast<size_t>(compared)) == 0) return;
  out->Append(" / ", 3);
  out->Append(text, textLength);
}

bool FirstCharMatches(char byte, char first) {
  const unsigned char b = static_cast<unsigned char>(byte), f = static_cast<unsigned char>(first);
  // ASCII pairs are settled here without the text service, which FindWord would otherwise call at
  // each position.
  if (b < 128 && f < 128) {
    auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    return fold(b) == fold(f);
  }
  const char one[2] = {first, 0};
  return GetMetadataTextServices().compareTextNoCase(one, &byte, 1) == 0;
}

int FindWord(const uint8_t* bytes, int32_t length, const char* word, int caseSensitive, int wholeWord) {
  const int32_t wordLength = static_cast<int32_t>(std::strlen(word));
  if (wordLength == 0) return 1;
  const char* text = reinterpret_cast<const char*>(bytes);
  for (int32_t s = 0; s + wordLength <= length; ++s) {
    if (caseSensitive) {
      if (std::memcmp(text + s, word, static_cast<size_t>(wordLength)) != 0) continue;
    } else if (!FirstCharMatches(text[s], word[0]) ||
               GetMetadataTextServices().compareTextNoCase(word, text + s, wordLength) != 0) {
      continue;
    }
    // A whole word must be followed by the end or by a byte below 33. That takes in spaces and
    // control bytes, and also the 0x1C of the next dataset, so in a search of the whole block a
    // value's end closes a word.
    if (!wholeWord || s + wordLength == length || bytes[s + wordLength] < 33) return 1;
  }
  return 0;
}

}  // namespace

int MergeIptcBlocks(MetadataCarrier* target, const MetadataCarrier* source, int replace, int deleteMissing,
                    int crOnly) {
  // The source's values are taken whole (up to the 2-byte length limit): a caption
  // file may give values longer than the 2,048-byte texts of the occurrence readers.
  CountedBuffer value(kIptcMaxShortValue);
  // The source's pointer and length are read once, so the source must not be the carrier being
  // edited. A source without data makes every number missing, which with deleteMissing deletes 1
  // to 255 from the target.
  const int32_t length = source->iptcData ? source->iptcLength : 0;
  const uint8_t* block = source->iptcData;
  IptcDatasetView view;
  // Starting at 1 leaves the target's record version, 2:00, out of the merge.
  for (int i = 1; i <= 255; ++i) {
    // The first occurrence decides: when it is empty, the number counts as missing and later
    // occurrences are not looked at.
    if (!FindIptcOccurrence(block, length, kIptcRecord2, i, 0, &view) || view.valueLength < 1) {
      if (deleteMissing) DeleteIptcDataset(target, i);
      continue;
    }
    if (replace) DeleteIptcDataset(target, i);
    for (int32_t k = 0; FindIptcOccurrence(block, length, kIptcRecord2, i, k, &view); ++k) {
      const int32_t n = view.valueLength < kIptcMaxShortValue ? view.valueLength : kIptcMaxShortValue;
      value.Clear();
      value.Append(block + view.valueOffset, n);
      MergeValue(target, i, k, reinterpret_cast<const char*>(value.data()), n, replace, crOnly);
    }
  }
  return 1;
}

int32_t MergeTextIntoCaption(int32_t iptcLength, const uint8_t* block, int32_t textLength, const char* text,
                             uint8_t* out) {
  // The value of the 2:00 constant starts at its sixth byte, behind the header.
  int32_t at = PutDataset(out, 0, kIptcRecordVersionDataset + 5, 2);
  // Numbers come out in ascending order with the first occurrence of each; other records are not
  // carried over.
  for (int i = 1; i <= 254; ++i) {
    int32_t valueLength = 0, valueOffset = 0;
    const bool present =
        block && FindIptcDataset(iptcLength, block, kIptcRecord2, i, &valueLength, &valueOffset) == 1;
    // With an empty text the old caption takes the plain copy branch below.
    if (i == kCaption && textLength > 0) {
      CountedBuffer caption;
      BuildCaption(present ? block + valueOffset : nullptr, present ? valueLength : 0, text, textLength, &caption);
      at += PutDataset(out + at, i, caption.data(), static_cast<int32_t>(caption.size()));
    } else if (present) {
      at += PutDataset(out + at, i, block + valueOffset, valueLength);
    }
  }
  return at;
}

void AppendCaptionText(MetadataCarrier* carrier, int32_t textLength, const char* text) {
  // The 20 spare bytes cover what can be added besides the text: 7 for a new 2:00, and either 5
  // for a new caption's header or 3 for " / ".
  CountedBuffer out(static_cast<int64_t>(carrier->iptcLength) + textLength + 20);
  const int32_t length = MergeTextIntoCaption(carrier->iptcLength, carrier->iptcData, textLength, text, out.data());
  InstallIptcBlock(carrier, out.data(), length);
}

int32_t RebuildIptcInOrder(const MetadataCarrier* carrier, uint8_t* out) {
  // Each source dataset is written at most once and with a header no longer than its own, so out
  // needs room for iptcLength + 7 bytes. Without IPTC the answer is 7.
  int32_t at = PutDataset(out, 0, kIptcRecordVersionDataset + 5, 2);
  if (!HasIptc(carrier)) return at;
  IptcDatasetView view;
  for (uint8_t number : kRebuildOrder) {
    if (FindIptcOccurrence(carrier->iptcData, carrier->iptcLength, kIptcRecord2, number, 0, &view))
      at += PutDataset(out + at, number, carrier->iptcData + view.valueOffset, view.valueLength);
  }
  // Occurrence 0 was written last in the loop above, so the keywords stay together and in their
  // source order.
  for (int32_t k = 1; k <= kMoreKeywords; ++k) {
    if (!FindIptcOccurrence(carrier->iptcData, carrier->iptcLength, kIptcRecord2, kKeywords, k, &view)) break;
    at += PutDataset(out + at, kKeywords, carrier->iptcData + view.valueOffset, view.valueLength);
  }
  return at;
}

void ConvertIptcCharset(MetadataCarrier* carrier, const uint8_t* table, int direction) {
  const MetadataTextServices& services = GetMetadataTextServices();
  const auto map = direction ? services.mapTextCrLfToCr : services.mapTextCrToCrLf;
  // This return stands before InitMetadataCarrier, so the temporary carrier needs no release here.
  if (!map || !table || !HasIptc(carrier)) return;
  MetadataCarrier converted;
  InitMetadataCarrier(&converted, 0, nullptr);
  // Turning each CR into CR LF can double a value, so the buffer holds twice the longest input.
  // The result is cut to the short-length limit afterwards.
  CountedBuffer mapped(2 * static_cast<int64_t>(kIptcMaxShortValue) + 2);
  for (int i = 1; i <= 255; ++i) {
    IptcDatasetView view;
    for (int32_t k = 0; FindIptcOccurrence(carrier->iptcData, carrier->iptcLength, kIptcRecord2, i, k, &view); ++k) {
      const int32_t in = view.valueLength < kIptcMaxShortValue ? view.valueLength : kIptcMaxShortValue;
      int32_t n = map(mapped.data(), carrier->iptcData + view.valueOffset, in, table);
      if (n > kIptcMaxShortValue) n = kIptcMaxShortValue;
      InsertIptcDataset(&converted, i, mapped.data(), n);
    }
  }
  // The original is replaced only once all values are mapped, since the loop above still reads
  // from it.
  if (HasIptc(&converted)) MergeIptcIntoPhotoshopResources(carrier, &converted);
  FreeMetadataCarrier(&converted);
}

int FindTextInIptc(const MetadataCarrier* carrier, const char* word, int caseSensitive, int wholeWord, int number) {
  // An empty word is found even without a carrier, so this test must come before the null check.
  if (!word[0]) return 1;
  if (!carrier || !HasIptc(carrier)) return 0;
  // Without a number the raw block is searched, dataset headers and other records included. With
  // one, only the value of its first occurrence is searched.
  if (number <= 0) return FindWord(carrier->iptcData, carrier->iptcLength, word, caseSensitive, wholeWord);
  int32_t valueLength = 0, valueOffset = 0;
  if (FindIptcDataset(carrier->iptcLength, carrier->iptcData, kIptcRecord2, number, &valueLength, &valueOffset) != 1)
    return 0;
  return FindWord(carrier->iptcData + valueOffset, valueLength, word, caseSensitive, wholeWord);
}

int FindTextInIptc(const char* text, const char* word, int caseSensitive, int wholeWord) {
  if (!word[0]) return 1;
  if (!text) return 0;
  return FindWord(reinterpret_cast<const uint8_t*>(text), static_cast<int32_t>(std::strlen(text)), word,
                  caseSensitive, wholeWord);
}
