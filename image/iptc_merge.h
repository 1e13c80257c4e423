// Operations on whole IPTC blocks of a carrier: merging a caption file's block into
// the image's, adding a text to the caption, rebuilding a foreign block in a fixed
// order, converting the text of every dataset between character sets, and searching
// the datasets for a word.
#pragma once
#include <cstdint>

struct MetadataCarrier;

// Longest value a merge joins.
constexpr int32_t kMergedValueMax = 3999;

// For every record-2 dataset of the source: keywords (20, 25) are added; the
// category (10, 15), or every dataset with `replace`, replace the target's; other
// values are joined to the target's value of the same occurrence (CR LF, or CR with
// `crOnly`, for a non-empty caption; one space otherwise). With `deleteMissing` the
// target loses the datasets the source lacks. Returns 1.
int MergeIptcBlocks(MetadataCarrier* target, const MetadataCarrier* source, int replace, int deleteMissing,
                    int crOnly);
// A block of 2:00 = 2 and the first occurrence of every dataset of `block`, with the
// text added to the caption (" / " between, unless the caption already begins like the
// text). `out` holds iptcLength + textLength + 20 bytes. Returns its length.
int32_t MergeTextIntoCaption(int32_t iptcLength, const uint8_t* block, int32_t textLength, const char* text,
                             uint8_t* out);
void AppendCaptionText(MetadataCarrier* carrier, int32_t textLength, const char* text);
// 2:00 = 2 and the first occurrences of the datasets of the fixed order (up to five
// keywords); `out` holds the carrier's IPTC length + 7 bytes. Returns the length.
int32_t RebuildIptcInOrder(const MetadataCarrier* carrier, uint8_t* out);
// Every value through the table, CR LF made CR (direction set) or a lone CR made CR LF;
// the converted block replaces the carrier's IPTC and its resource 0x0404.
void ConvertIptcCharset(MetadataCarrier* carrier, const uint8_t* table, int direction);
// Searches the value of the first 2:N (N > 0) or the whole block (N = 0) for the word:
// 1 found. With `wholeWord` the byte after the match must be below 33 or the end.
// An empty word is always found; a carrier without IPTC finds nothing.
int FindTextInIptc(const MetadataCarrier* carrier, const char* word, int caseSensitive, int wholeWord, int number);
// The same over a NUL-terminated text.
int FindTextInIptc(const char* text, const char* word, int caseSensitive, int wholeWord);
