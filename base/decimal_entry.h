// Decimal numbers typed into the setup windows: radii, amounts, clips, gamma and
// chromaticities. Core: text in, verdict out; the windows show the boxes.
#pragma once

#include "base/entry_checks.h"

// A decimal range with the texts the range box shows for its bounds.
struct DecimalRange {
  double minimum;
  double maximum;
  const char* low;
  const char* high;
};

// Reads a decimal number from `text`: blanks around it, an optional sign, digits with
// at most one ".", nothing else. Empty text counts as 0. kValid with *value set when
// the number lies within the range (inclusive); kOutOfRange for a number outside it.
NumberEntry ParseDecimalEntry(const char* text, const DecimalRange& range, double* value);

// The value of a decimal text as the pages read numbers: 0 for text that is no number.
double DecimalTextValue(const char* text);

// A double as an edit shows it with `decimals` decimals (0..6, "%.*f"); `out` holds
// at least 64 bytes. Values too large for the field show as "0".
void FormatDecimal(char* out, double value, int decimals);

// The value to store from an edit's text: the stored value when the text is exactly
// what FormatDecimal shows for it (an edit left alone keeps the stored precision),
// else the text's value.
double DecimalFromEdit(const char* text, double stored, int decimals);
