// The tags that name record-2 datasets in caption files and templates: sixteen fixed
// tags ("#CAP" and so on) and "#" with three decimal digits (000 to 255).
#pragma once
#include <cstdint>

// At `text`: the dataset number and the tag's length (4) in *tagLength, or -1 when no
// tag stands there. The fixed tags are tried first.
int MatchCaptionTag(const char* text, int32_t length, int32_t* tagLength);
bool SameIgnoringAsciiCase(const char* a, const char* b, int32_t n);
