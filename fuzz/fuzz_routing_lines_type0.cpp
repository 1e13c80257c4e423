// The routing rule data of the file-name prefix type through its setup page's form and back.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/routing_lines_fuzz.h"

namespace {

bool Same(const PrefixForm& a, const PrefixForm& b) {
  return a.prefixes == b.prefixes && a.separatorKind == b.separatorKind &&
         std::memcmp(a.values, b.values, sizeof a.values) == 0 && a.flags == b.flags &&
         routing_fuzz::SameEntries(a.entries, b.entries);
}
void Edit(PrefixForm* form, const uint8_t*& p, const uint8_t* end) {
  routing_fuzz::EditEntries(&form->entries, p, end, kPrefixKeyChars);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  routing_fuzz::FormTarget<PrefixRouting, PrefixForm>(data, size, ReadPrefixForm, WritePrefixForm, Same, Edit);
  return 0;
}
