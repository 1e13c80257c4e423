/*
 * Turns character tables into list lines, reads typed codes and fills replacement slots.
 * ReadCharCode only parses; whether a code may be used is decided separately by IsAddableCode and
 * IsAddableNewCode. BuildPresetTable obtains a whole table by running a conversion over one probe
 * text, and SlotsFromPresetTable turns such a table into slots. Nothing is kept between calls, and
 * the tables belong to the caller.
 */
#include "base/char_mapping_rules.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kFirstConvertedCode = 32;
constexpr int kConvertedCodes = 256 - kFirstConvertedCode;

// The character a line shows for a code; a NUL would end the line's text.
char Shown(int code) { return code == 0 ? ' ' : static_cast<char>(code); }

}  // namespace

bool ReadCharCode(const char* text, int* code) {
  if (!text || !*text) return false;
  const unsigned char first = static_cast<unsigned char>(text[0]);
  // A lone digit is left to the decimal reading below: "7" gives code 7, while "A" gives 65.
  if (text[1] == '\0' && !(first >= '0' && first <= '9')) {
    *code = first;
    return true;
  }
  int value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    // Tested before each multiplication, this keeps value at 1000009 or less, so a long run of
    // digits cannot overflow. A number such as 300 still returns true.
    if (value > 100000) return false;  // far above any code
    value = value * 10 + (*p - '0');
  }
  *code = value;
  return true;
}

std::string TranslationLineText(int code, int newCode) {
  char line[64];
  std::snprintf(line, sizeof line, "ASCII %i (%c)  ->  ASCII %i (%c)", code, Shown(code), newCode, Shown(newCode));
  return line;
}

std::string SubstitutionLineText(int code, const char* replacement, int gap) {
  char line[64];
  const char* blanks = gap >= 3 ? "   " : "  ";
  std::snprintf(line, sizeof line, "ASCII %i (%c)%s->  \"%s\"", code, Shown(code), blanks, replacement);
  return line;
}

std::vector<CharMappingLine> TranslationLines(const uint8_t table[256]) {
  std::vector<CharMappingLine> lines;
  for (int code = 0; code < 256; ++code) {
    if (table[code] != code) lines.push_back({code, TranslationLineText(code, table[code])});
  }
  return lines;
}

std::string SlotText(const char slot[4]) {
  size_t length = 0;
  while (length < 3 && slot[length] != '\0') ++length;
  return std::string(slot, length);
}

std::vector<CharMappingLine> SubstitutionLines(const char slots[256][4]) {
  std::vector<CharMappingLine> lines;
  for (int code = 0; code < 256; ++code) {
    const std::string text = SlotText(slots[code]);
    if (!text.empty()) lines.push_back({code, SubstitutionLineText(code, text.c_str(), 3)});
  }
  return lines;
}

void SetSlot(char slot[4], const char* replacement) {
  // Clearing all four bytes keeps the last one NUL and removes the tail of a longer earlier
  // replacement.
  std::memset(slot, 0, 4);
  for (int i = 0; i < 3 && replacement && replacement[i]; ++i) slot[i] = replacement[i];
}

void BuildPresetTable(CharTextConversion conversion, uint8_t table[256]) {
  // The identity goes in first, so both early returns below leave a complete table.
  for (int code = 0; code < 256; ++code) table[code] = static_cast<uint8_t>(code);
  if (!conversion) return;
  // Room for conversions that lengthen a text (line ends); codes 32..255 hold no CR.
  char text[2 * kConvertedCodes + 1] = {};
  for (int i = 0; i < kConvertedCodes; ++i) text[i] = static_cast<char>(kFirstConvertedCode + i);
  conversion(text, static_cast<int>(sizeof text));
  // The strlen below needs an end inside the array even when the conversion has filled the whole
  // buffer.
  text[sizeof text - 1] = '\0';
  if (std::strlen(text) != static_cast<size_t>(kConvertedCodes)) {
    // The text changed length (a NUL or a line end came out): its bytes no longer
    // line up with the codes, and the table stays the identity.
    return;
  }
  for (int i = 0; i < kConvertedCodes; ++i) table[kFirstConvertedCode + i] = static_cast<uint8_t>(text[i]);
}

void SlotsFromPresetTable(const uint8_t table[256], char slots[256][4]) {
  for (int code = 0; code < 256; ++code) {
    std::memset(slots[code], 0, 4);
    // A code translated to 0 also gets an empty slot, just like an unchanged code.
    if (table[code] != code) slots[code][0] = static_cast<char>(table[code]);
  }
}

int ShownTranslationPreset(int32_t stored) {
  return stored >= 0 && stored < kTranslationPresets ? stored : kCustomPreset;
}

bool IsAddableCode(int code) { return code >= 1 && code <= 255; }

bool IsAddableNewCode(int newCode) { return newCode >= 1 && newCode <= 254; }
