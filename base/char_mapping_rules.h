// The rules of the character mapping dialog over a channel's two character tables:
// the 256-byte code translation table of caption texts and the 256 replacement strings
// (up to 3 characters in 4-byte slots) of output file names. Core: the dialog shows
// the lines and presets built here and hands the operator's entries back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kTranslationMode = 0;
constexpr int kSubstitutionMode = 1;

// The presets of the dialog's list: 0 "Custom", 1..8 the conversions, 9 "Clear all"
// in translation mode; 0 "Custom" and 1 "Clear all" in substitution mode.
constexpr int kCustomPreset = 0;
constexpr int kTranslationPresets = 10;
constexpr int kTranslationClearAll = 9;
constexpr int kSubstitutionPresets = 2;
constexpr int kSubstitutionClearAll = 1;

// One line of the list: the code it is about and its text.
struct CharMappingLine {
  int code;
  std::string text;
};

// The code an edit's text names: a text of exactly one character that is not a digit
// gives that character's code; any other text is read as a decimal number. False when
// the text is empty or is neither.
bool ReadCharCode(const char* text, int* code);

// "ASCII %i (%c)  ->  ASCII %i (%c)": a code and its new code.
std::string TranslationLineText(int code, int newCode);
// "ASCII %i (%c)" and the quoted replacement string; `gap` is the blank run before
// "->" (three on a refilled list, two on a line "Add" appends).
std::string SubstitutionLineText(int code, const char* replacement, int gap);

// The lines of a table in ascending code order: translation mode one per code whose
// byte differs from the code; substitution mode one per non-empty slot (each slot read
// within its first 3 bytes).
std::vector<CharMappingLine> TranslationLines(const uint8_t table[256]);
std::vector<CharMappingLine> SubstitutionLines(const char slots[256][4]);

// The text of one slot, at most 3 characters.
std::string SlotText(const char slot[4]);
// Slot c becomes `replacement` cut to 3 characters (empty: no replacement).
void SetSlot(char slot[4], const char* replacement);

// A conversion of the platform applied to text in place; `capacity` is the size of the
// buffer that holds it.
using CharTextConversion = void (*)(char* text, int capacity);

// The table of a preset: the identity, with the conversion applied to the codes
// 32..255 taken as one text. Codes below 32 never change; when the conversion changes
// the text's length (a NUL or a line end came out) its bytes no longer line up with
// the codes and the table stays the identity. A null conversion gives the identity
// ("Clear all").
void BuildPresetTable(CharTextConversion conversion, uint8_t table[256]);
// Substitution slots from a preset table: empty where the table keeps the code, else
// the one-character string of the new code.
void SlotsFromPresetTable(const uint8_t table[256], char slots[256][4]);

// The preset list index shown for a stored preset index: kept when it is one of the
// translation presets, else "Custom".
int ShownTranslationPreset(int32_t stored);

// "Add": true when the code is 1..255, and in translation mode the new code 1..254.
bool IsAddableCode(int code);
bool IsAddableNewCode(int newCode);
