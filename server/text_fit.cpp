/*
 * Works on a fixed-size copy that keeps its length beside the terminated text, both updated
 * together.
 */
#include "text_fit.h"

#include <cstring>

void MakeTextWorkingCopy(TextWorkingCopy* copy, const char* text) {
  const size_t length = text ? strnlen(text, kTextWorkingCopySize - 1) : 0;
  if (length > 0) std::memcpy(copy->text, text, length);
  copy->text[length] = 0;
  copy->length = static_cast<int>(length);
}

int ShortenToWidth(TextWorkingCopy* copy, int limit, TextMeasure measure, void* context) {
  int width = copy->length > 0 ? measure(context, copy->text, copy->length) : 0;
  // The length test ends the loop even for a negative limit, which a width of 0 still exceeds.
  while (width > limit && copy->length > 0) {
    copy->text[--copy->length] = 0;
    width = copy->length > 0 ? measure(context, copy->text, copy->length) : 0;
  }
  return width;
}
