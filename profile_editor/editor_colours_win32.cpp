/*
 * Holds the editor's colour state in file-scope variables behind plain accessors. The sample
 * colour is the master and slot 0 of the table is its copy, so loading the table and setting the
 * sample both finish by copying it over. EnsureProfileEditorStrings or LoadProfileEditorStrings
 * has to run before the table is read, since only a load fills in the names and tones.
 */
#include "profile_editor/editor_colours_win32.h"

#include <cstring>

#include "base/language_strings.h"

namespace {

TestColourSlot g_slots[kTestColourSlots];
bool g_loaded = false;
int g_selected = 0;
int g_sample[3] = {128, 128, 128};
int g_range = 0;

}  // namespace

void LoadProfileEditorStrings() {
  ClearTestColours(g_slots);
  g_slots[0].named = true;
  std::strncpy(g_slots[0].name, LanguageText(IDS_CURTEST), kTestColourNameSize - 1);
  g_slots[0].name[kTestColourNameSize - 1] = '\0';
  for (int tone = 1; tone < kTestColourSlots; ++tone) {
    // Both series of keys advance by two per tone, so tone 3 lies 4 keys after the first one; the
    // language keys must keep this spacing.
    const auto nameKey = static_cast<LanguageKey>(IDS_TESTTONE1 + 2 * (tone - 1));
    const auto valueKey = static_cast<LanguageKey>(IDS_TESTTONEVAL1 + 2 * (tone - 1));
    FillTestTone(tone, LanguageText(nameKey), LanguageText(valueKey), &g_slots[tone]);
  }
  CopySampleColourToSlot0();
  g_loaded = true;
}

void EnsureProfileEditorStrings() {
  if (!g_loaded) LoadProfileEditorStrings();
}

TestColourSlot* TestColourTable() { return g_slots; }

int SelectedTestColour() { return g_selected; }

void SetSelectedTestColour(int slot) {
  if (slot >= 0 && slot < kTestColourSlots) g_selected = slot;
}

void GetSampleColour(int rgb[3]) {
  for (int i = 0; i < 3; ++i) rgb[i] = g_sample[i];
}

void SetSampleColour(const int rgb[3]) {
  // Clamps each channel, so 300 becomes 255 and -5 becomes 0, which keeps the casts to uint8_t for
  // slot 0 from wrapping.
  for (int i = 0; i < 3; ++i) g_sample[i] = rgb[i] < 0 ? 0 : rgb[i] > 255 ? 255 : rgb[i];
  CopySampleColourToSlot0();
}

void CopySampleColourToSlot0() {
  g_slots[0].r = static_cast<uint8_t>(g_sample[0]);
  g_slots[0].g = static_cast<uint8_t>(g_sample[1]);
  g_slots[0].b = static_cast<uint8_t>(g_sample[2]);
}

int SelectiveCorrectionRange() { return g_range; }

void SetSelectiveCorrectionRange(int range) {
  if (range >= 0 && range <= 8) g_range = range;
}
