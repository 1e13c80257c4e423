/*
 * Recognises the four-character dataset tags and supplies the case-insensitive comparison that
 * placeholder matching also uses.
 */
#include "caption_tags.h"

namespace {

struct CaptionTag {
  const char* tag;
  int dataset;
};

constexpr CaptionTag kTags[] = {
    {"#CAP", 120}, {"#HED", 105}, {"#BYL", 80},  {"#OBJ", 5},  {"#SPE", 40},  {"#TRA", 103},
    {"#CRE", 110}, {"#CON", 101}, {"#CAT", 15},  {"#SCA", 20}, {"#DAT", 55},  {"#KEY", 25},
    {"#SOU", 115}, {"#STA", 95},  {"#CIT", 90},  {"#CWR", 122},
};

// Folds just a to z, so accented bytes compare exactly and the locale has no influence.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool SameIgnoringAsciiCase(const char* a, const char* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

int MatchCaptionTag(const char* text, int32_t length, int32_t* tagLength) {
  // *tagLength stays untouched here but is 4 after a later failure, so callers must look at the
  // result first.
  if (length < 4 || text[0] != '#') return -1;
  *tagLength = 4;
  for (const CaptionTag& t : kTags)
    if (SameIgnoringAsciiCase(text, t.tag, 4)) return t.dataset;
  if (!Digit(text[1]) || !Digit(text[2]) || !Digit(text[3])) return -1;
  // "#120" gives 120, while "#300" is outside the dataset range and gives -1.
  const int number = (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
  return number <= 255 ? number : -1;
}
