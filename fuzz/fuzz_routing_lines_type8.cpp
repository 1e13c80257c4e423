// The routing rule data of the text search type through its setup page's form and back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/routing_lines_fuzz.h"

namespace {

// Lets the shared form target drive the text search page's read and write functions with fuzz
// bytes. Same decides what counts as unchanged, both in the round trip and after Edit has altered
// the form.
bool Same(const TextSearchForm& a, const TextSearchForm& b) {
  return a.notFoundFolder == b.notFoundFolder && a.foundFolder == b.foundFolder && a.word == b.word &&
         a.field == b.field;
}
void Edit(TextSearchForm* form, const uint8_t*& p, const uint8_t* end) {
  form->notFoundFolder = routing_fuzz::TakeText(p, end, kRoutingFolderChars);
  form->foundFolder = routing_fuzz::TakeText(p, end, kRoutingFolderChars);
  form->word = routing_fuzz::TakeText(p, end, kSearchWordChars);
  // Modulo 5 keeps the choice within 0 to 4; without bytes left, the block's own value stays.
  if (p < end) form->field = *p++ % 5;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  routing_fuzz::FormTarget<TextSearchRouting, TextSearchForm>(data, size, ReadTextSearchForm, WriteTextSearchForm, Same, Edit);
  return 0;
}
