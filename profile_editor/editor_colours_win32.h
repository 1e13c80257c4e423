// The editor state that outlives one opening of the profile editor: the test-colour
// table, the selected test colour, the sample colour and the current
// selective-correction range. Everything runs on the user-interface thread.
#pragma once

#include "base/test_tones.h"

// Builds the test-colour table from the loaded language texts: slot 0 named by
// IDS_CURTEST and holding the sample colour, slots 1..9 the test tones
// ("IDS_TESTTONE%i", "IDS_TESTTONEVAL%i"). The texts themselves are loaded with the
// profile editor's group (language_strings.h) at start-up.
void LoadProfileEditorStrings();
// LoadProfileEditorStrings once, when it has not run yet.
void EnsureProfileEditorStrings();

TestColourSlot* TestColourTable();  // kTestColourSlots slots
int SelectedTestColour();
void SetSelectedTestColour(int slot);  // 0..9, others ignored

// The sample colour (128, 128, 128 at start); setting it also copies it into slot 0.
void GetSampleColour(int rgb[3]);
void SetSampleColour(const int rgb[3]);
// Slot 0 follows the sample colour.
void CopySampleColourToSlot0();

int SelectiveCorrectionRange();  // 0..8
void SetSelectiveCorrectionRange(int range);
