/*
 * Moves caption data in two directions: from text bytes into a carrier's IPTC, and from a carrier
 * through a template into plain text. On the way in, the bytes are collected into a temporary
 * carrier, merged into a working copy and then transferred to the caller's carrier, so bytes that
 * hold no caption leave it unchanged. On the way out, a growing buffer receives the rendered text,
 * and the last step trims and cuts it to the caller's capacity. Both directions share the tag
 * matcher and the placeholder replacement.
 */
#include "caption_text.h"

#include <cstring>

#include "caption_tags.h"
#include "counted_buffer.h"
#include "iptc_dataset.h"
#include "iptc_merge.h"
#include "metadata_carrier.h"
#include "metadata_files.h"
#include "metadata_text_services.h"

namespace {

const uint8_t* U8(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

// Drops trailing bytes below `limit`: 32 keeps trailing spaces and 33 removes them too. The
// unsigned cast keeps bytes of 128 and above from looking negative and being trimmed.
int32_t TrimTrailing(const char* text, int32_t length, int limit) {
  while (length > 0 && static_cast<uint8_t>(text[length - 1]) < limit) --length;
  return length;
}

// Placeholders of a value replaced, cut to `max` characters.
void ExpandValue(const char* value, int32_t length, const char* fileName, int32_t max, CountedBuffer* out) {
  // The size is tested before each piece, so a replacement can carry the buffer past `max`;
  // ReadTaggedText limits the length it passes on.
  for (int32_t i = 0; i < length && out->size() < max;) {
    const int32_t used = ReplaceCaptionPlaceholder(value + i, length - i, fileName, out);
    if (used > 0) {
      i += used;
      continue;
    }
    out->AppendByte(static_cast<uint8_t>(value[i++]));
  }
}

// A tagged file: every tag's value up to the next "#" becomes its dataset.
void ReadTaggedText(MetadataCarrier* temp, const char* text, int32_t length, const char* fileName) {
  // A value ends at the next "#" even if no tag stands there, and text outside a tag's value is
  // skipped. "#CAPA#Bx" therefore gives the caption "A".
  for (int32_t i = 0; i < length;) {
    int32_t tagLength = 0;
    const int dataset = MatchCaptionTag(text + i, length - i, &tagLength);
    if (dataset < 0) {
      ++i;
      continue;
    }
    const int32_t start = i + tagLength;
    int32_t end = start;
    while (end < length && text[end] != '#') ++end;
    int32_t valueLength = end - start < kCaptionValueMax ? end - start : kCaptionValueMax;
    // The raw value is cut first and then loses trailing control characters such as line ends, but
    // not spaces.
    valueLength = TrimTrailing(text + start, valueLength, 32);
    CountedBuffer value;
    ExpandValue(text + start, valueLength, fileName, kCaptionValueMax, &value);
    const int32_t n = value.size() < kCaptionValueMax ? static_cast<int32_t>(value.size()) : kCaptionValueMax;
    // A tag with nothing after it inserts no dataset, so it does not put an empty value into the
    // merge.
    if (n > 0) InsertIptcDataset(temp, dataset, value.data(), n);
    // Continues at the "#" itself, which may open the next tag.
    i = end;
  }
}

// What the text says, in a carrier of its own; false when it is no caption file.
bool CollectCaption(MetadataCarrier* temp, const char* text, int32_t length, const char* fileName) {
  const uint8_t first = static_cast<uint8_t>(text[0]);
  // A leading IPTC tag byte means the bytes are already an IPTC block and are taken over whole,
  // without tag or placeholder handling.
  if (first == kIptcTag) {
    SetIptcBlock(temp, U8(text), length);
    return true;
  }
  // The "#" may stand at one of the first three positions, so up to two leading bytes do not hide
  // a tagged file.
  if (text[0] == '#' || (length > 1 && text[1] == '#') || (length > 2 && text[2] == '#')) {
    ReadTaggedText(temp, text, length, fileName);
    return true;
  }
  // Another control character at the start, a tab included, marks the bytes as something other
  // than text.
  if (first < 32 && first != '\n' && first != '\r') return false;
  // Plain text becomes the caption whole; placeholders in it are not replaced.
  InsertIptcDataset(temp, 120, U8(text), length);
  return true;
}

// The values of every occurrence of 2:N joined with one space; false when absent.
bool JoinedValues(const MetadataCarrier* carrier, int number, CountedBuffer* out) {
  IptcDatasetView view;
  bool any = false;
  for (int32_t k = 0; carrier && carrier->iptcLength > 0 &&
                      FindIptcOccurrence(carrier->iptcData, carrier->iptcLength, kIptcRecord2, number, k, &view);
       ++k) {
    // The space goes before every value but the first: "sea" and "sun" become "sea sun".
    if (any) out->AppendByte(' ');
    out->Append(carrier->iptcData + view.valueOffset, view.valueLength);
    any = true;
  }
  return any;
}

// A cut of -1 means no cut, since 0 is a valid one. `test` points into the template text, which
// must outlive this struct.
struct TagModifiers {
  int32_t cut = -1;          // "!" and up to five digits
  const char* test = nullptr;  // "?" and a text in double quotes
  int32_t testLength = 0;
};

// Modifiers right after a tag; returns the characters they take.
int32_t ReadModifiers(const char* text, int32_t length, TagModifiers* m) {
  int32_t i = 0;
  // Modifiers may follow in either order and repeat, the last of a kind winning. !12?"ab" takes 8
  // characters and sets the cut to 12 and the test to ab.
  for (;;) {
    if (i < length && text[i] == '!' && i + 1 < length && text[i + 1] >= '0' && text[i + 1] <= '9') {
      int32_t value = 0, digits = 0;
      ++i;
      while (i < length && digits < 5 && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0'), ++digits;
      m->cut = value;
    } else if (i + 1 < length && text[i] == '?' && text[i + 1] == '"') {
      i += 2;
      m->test = text + i;
      while (i < length && text[i] != '"') ++i;
      m->testLength = static_cast<int32_t>(text + i - m->test);
      // Without a closing quote the test runs to the end of the template.
      if (i < length) ++i;
    } else {
      return i;
    }
  }
}

void AppendTagValue(const MetadataCarrier* carrier, int dataset, const TagModifiers& m, CountedBuffer* out) {
  CountedBuffer value;
  // An absent dataset adds nothing, not even a "0" when a test was given.
  if (!JoinedValues(carrier, dataset, &value)) return;
  const char* v = reinterpret_cast<const char*>(value.data());
  int32_t n = TrimTrailing(v, static_cast<int32_t>(value.size()), 33);
  // Trimmed again because a cut can end on a blank: "New York" with !4 becomes "New " and then
  // "New".
  if (m.cut >= 0 && m.cut < n) n = TrimTrailing(v, m.cut, 33);
  if (m.test) {
    CountedBuffer word;
    // The test needs a terminated copy because in the template a quote or further text follows it.
    word.Append(m.test, m.testLength);
    word.AppendByte(0);
    // The test is compared with the end of the value after trimming and cutting. The length check
    // comes first and keeps the start of the comparison inside the value.
    const bool ends = m.testLength <= n && GetMetadataTextServices().compareTextNoCase(
                                               reinterpret_cast<const char*>(word.data()), v + n - m.testLength,
                                               m.testLength) == 0;
    out->AppendByte(ends ? '1' : '0');
    return;
  }
  out->Append(v, n);
}

void RenderTemplate(const MetadataCarrier* carrier, const char* text, int32_t length, const char* fileName,
                    CountedBuffer* out) {
  // Each turn consumes at least one character, trying "/t", then a tag, then a placeholder, then a
  // literal. Inserted values go straight to the output, so placeholder text inside them is not
  // replaced.
  for (int32_t i = 0; i < length;) {
    if (text[i] == '/' && i + 1 < length && (text[i + 1] == 't' || text[i + 1] == 'T')) {
      out->AppendByte('\t');
      i += 2;
      continue;
    }
    int32_t tagLength = 0;
    const int dataset = MatchCaptionTag(text + i, length - i, &tagLength);
    if (dataset >= 0) {
      TagModifiers modifiers;
      i += tagLength;
      i += ReadModifiers(text + i, length - i, &modifiers);
      AppendTagValue(carrier, dataset, modifiers, out);
      continue;
    }
    const int32_t used = ReplaceCaptionPlaceholder(text + i, length - i, fileName, out);
    if (used > 0) {
      i += used;
      continue;
    }
    out->AppendByte(static_cast<uint8_t>(text[i++]));
  }
}

// The rendered bytes without leading blanks, cut to the capacity and terminated.
void Deliver(const CountedBuffer& text, char* out, int32_t capacity) {
  if (capacity < 1) return;
  int64_t start = 0;
  while (start < text.size() && text.data()[start] <= 32) ++start;
  int64_t n = text.size() - start;
  // One byte is kept for the terminator, so a capacity of 10 delivers at most 9 characters.
  if (n > capacity - 1) n = capacity - 1;
  if (n > 0) std::memcpy(out, text.data() + start, static_cast<size_t>(n));
  out[n] = 0;
}

}  // namespace

int ApplyCaptionText(MetadataCarrier* carrier, const uint8_t* bytes, int32_t length, int keepExisting, int mode,
                     const char* fileName) {
  // Returns before the temporary carriers are initialised, so there is nothing to free on this
  // path.
  if (!bytes || length <= 0) return 0;
  MetadataCarrier temp, working;
  InitMetadataCarrier(&temp, 0, nullptr);
  InitMetadataCarrier(&working, 0, nullptr);
  const bool caption = CollectCaption(&temp, reinterpret_cast<const char*>(bytes), length, fileName);
  int result = 0;
  if (caption && temp.iptcLength > 0) {
    // The merge runs on a copy of the carrier; the carrier itself changes in the transfer two
    // lines below.
    CopyMetadataCarrier(&working, carrier);
    MergeIptcBlocks(&working, &temp, keepExisting ? 0 : 1, mode == 1, 0);
    MergeIptcIntoPhotoshopResources(carrier, &working);
    result = 1;
  }
  FreeMetadataCarrier(&temp);
  FreeMetadataCarrier(&working);
  return result;
}

int ReadCaptionTextFile(MetadataCarrier* carrier, const char* path, int keepExisting, int mode, const char* fileName) {
  CountedBuffer text(kCaptionFileMaxBytes);
  // Anything past the first 8,000 bytes of the file is ignored. An empty file and an unreadable
  // one both end in 0.
  const int32_t n = ReadMetadataFileHead(path, text.data(), kCaptionFileMaxBytes);
  if (n <= 0) return 0;
  return ApplyCaptionText(carrier, text.data(), n, keepExisting, mode, fileName);
}

void RenderCaptionTemplate(const MetadataCarrier* carrier, const char* templateText, char* out, int32_t capacity,
                           const char* fileName) {
  CountedBuffer text;
  if (!templateText) {
    char caption[kTemplateCaptionMax + 1];
    // A null carrier gives an empty text here.
    const int32_t n = carrier ? GetIptcDatasetText(carrier, 120, caption, sizeof caption) : 0;
    text.Append(caption, n);
  } else {
    RenderTemplate(carrier, templateText, static_cast<int32_t>(std::strlen(templateText)), fileName, &text);
  }
  Deliver(text, out, capacity);
}

void ApplyCaptionTemplateFileNamed(const MetadataCarrier* carrier, const char* templatePath, char* out,
                                   int32_t capacity, const char* fileName) {
  // The extra byte takes the terminator when a file fills the whole limit.
  char templateText[kCaptionTemplateMaxBytes + 1];
  const int32_t n = templatePath ? ReadMetadataFileHead(templatePath, reinterpret_cast<uint8_t*>(templateText),
                                                        kCaptionTemplateMaxBytes)
                                 : -1;
  if (n >= 0) templateText[n] = 0;
  // An empty template file renders an empty text, while a missing one falls back to the caption.
  // The template is measured as a string, so it ends at its first 0 byte.
  RenderCaptionTemplate(carrier, n >= 0 ? templateText : nullptr, out, capacity, fileName);
}

void ApplyCaptionTemplateFile(const MetadataCarrier* carrier, const char* templatePath, char* out, int32_t capacity) {
  // With a null file name, %%INSFILE in the template disappears.
  ApplyCaptionTemplateFileNamed(carrier, templatePath, out, capacity, nullptr);
}
