// Cutting a text from its end until it fits a width. The measuring is passed in, so
// the rule is plain text work; the drawing helpers measure with the device context.
#pragma once

// Texts are shortened in a working copy of this size: at most 299 characters of a
// longer text take part.
constexpr int kTextWorkingCopySize = 300;

struct TextWorkingCopy {
  char text[kTextWorkingCopySize];
  int length;
};

// Width in pixels of the first `count` characters of `text`.
using TextMeasure = int (*)(void* context, const char* text, int count);

// Copies at most kTextWorkingCopySize - 1 characters of `text` (none when it is null).
void MakeTextWorkingCopy(TextWorkingCopy* copy, const char* text);

// While the copy is wider than `limit` and not empty, drops its last character.
// Returns the width of what is left (0 when nothing fits).
int ShortenToWidth(TextWorkingCopy* copy, int limit, TextMeasure measure, void* context);
