// The test colours of the profile editor: slot 0 is the current sample colour, slots
// 1..9 the test tones read from the language INI ("IDS_TESTTONE%i" names them,
// "IDS_TESTTONEVAL%i" holds "c,m,y" ink percentages). Core: texts in, slots out.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kTestColourSlots = 10;
constexpr size_t kTestColourNameSize = 256;

struct TestColourSlot {
  bool named;                       // a slot without a name is left out of the lists
  char name[kTestColourNameSize];   // may be the empty text
  uint8_t r, g, b;
};

// Reads "c,m,y": up to three comma-separated whole numbers, each read saturating and
// limited to 0..100; a missing number is 0. False (cmy untouched) when the text does
// not begin with a digit.
bool ParseTestToneValue(const char* text, int cmy[3]);

// The screen colour of ink percentages: 255 - round(percent x 2.55) per channel.
void TestToneColour(const int cmy[3], uint8_t* r, uint8_t* g, uint8_t* b);

// Fills slot `tone` (1..9) from its two INI texts (either may be null): a value that
// begins with a digit gives its colour and the name text (cut to fit); otherwise tones
// 1..7 get their built-in name and colour and tones 8 and 9 stay unnamed and black.
void FillTestTone(int tone, const char* name, const char* value, TestColourSlot* slot);

// Resets every slot to unnamed black.
void ClearTestColours(TestColourSlot slots[kTestColourSlots]);
