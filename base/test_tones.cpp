/*
 * Fills colour slots from INI texts, with built-in tones as the fallback. FillTestTone first
 * resets the slot, then lets ParseTestToneValue decide: only a value that parses brings in the
 * given name and a colour from TestToneColour. A name without such a value is ignored.
 */
#include "test_tones.h"

#include <cstring>

namespace {

struct BuiltInTone {
  const char* name;
  uint8_t r, g, b;
};

// Tones 1..7 when the INI gives no value.
constexpr BuiltInTone kBuiltInTones[7] = {
    {"A Black Color", 0, 0, 0},          {"A Dark Gray Color", 64, 64, 64},
    {"A Gray Color", 128, 128, 128},     {"A Ligth Gray Color", 192, 192, 192},
    {"A Ligth Skin Color", 205, 155, 105}, {"A Dark Skin Color", 164, 115, 64},
    {"A Deep Red Color", 255, 0, 0},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void CopyName(char* out, const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  // Leaves the last byte of the slot's name for the NUL.
  if (n >= kTestColourNameSize) n = kTestColourNameSize - 1;
  if (n) std::memcpy(out, text, n);
  out[n] = '\0';
}

// Adding 50 before the division rounds to nearest: 50 % gives 12800 / 100 = 128, hence 127 on
// screen.
uint8_t InkToScreen(int percent) { return static_cast<uint8_t>(255 - (percent * 255 + 50) / 100); }

}  // namespace

bool ParseTestToneValue(const char* text, int cmy[3]) {
  if (!text || !IsDigit(text[0])) return false;
  int values[3] = {0, 0, 0};
  const char* p = text;
  for (int i = 0; i < 3; ++i) {
    int value = 0;
    while (IsDigit(*p)) {
      // Once past 100 the value stops growing, at 1009 at most, so any number of digits is
      // consumed without overflow.
      if (value <= 100) value = value * 10 + (*p - '0');  // saturates past 100
      ++p;
    }
    values[i] = value > 100 ? 100 : value;
    // Anything but a comma ends the reading and leaves the rest at 0: "10,,30" gives 10, 0, 30,
    // but "10 ,20" gives 10, 0, 0.
    if (*p != ',') break;
    ++p;
  }
  for (int i = 0; i < 3; ++i) cmy[i] = values[i];
  return true;
}

void TestToneColour(const int cmy[3], uint8_t* r, uint8_t* g, uint8_t* b) {
  auto limited = [](int v) { return v < 0 ? 0 : v > 100 ? 100 : v; };
  *r = InkToScreen(limited(cmy[0]));
  *g = InkToScreen(limited(cmy[1]));
  *b = InkToScreen(limited(cmy[2]));
}

void FillTestTone(int tone, const char* name, const char* value, TestColourSlot* slot) {
  if (!slot) return;
  slot->named = false;
  slot->name[0] = '\0';
  slot->r = slot->g = slot->b = 0;
  // Left unset, because it is read only after a successful parse.
  int cmy[3];
  if (ParseTestToneValue(value, cmy)) {
    slot->named = true;
    CopyName(slot->name, name);
    TestToneColour(cmy, &slot->r, &slot->g, &slot->b);
  } else if (tone >= 1 && tone <= 7) {
    const BuiltInTone& builtIn = kBuiltInTones[tone - 1];
    slot->named = true;
    CopyName(slot->name, builtIn.name);
    slot->r = builtIn.r;
    slot->g = builtIn.g;
    slot->b = builtIn.b;
  }
}

void ClearTestColours(TestColourSlot slots[kTestColourSlots]) {
  for (int i = 0; i < kTestColourSlots; ++i) {
    slots[i].named = false;
    slots[i].name[0] = '\0';
    slots[i].r = slots[i].g = slots[i].b = 0;
  }
}
