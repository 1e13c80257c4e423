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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  routing_fuzz::RoundTrip<PrefixRouting, PrefixForm>(data, size, ReadPrefixForm, WritePrefixForm, Same);
  // Edits through the form read back as made (keys and folders cut to their fields).
  static PrefixRouting block;
  routing_fuzz::ShapeBlock(data, size / 2, &block);
  PrefixForm form{};
  ReadPrefixForm(block, &form);
  const uint8_t* p = data + size / 2;
  routing_fuzz::EditEntries(&form.entries, p, data + size, kPrefixKeyChars);
  WritePrefixForm(form, &block);
  PrefixForm back{};
  ReadPrefixForm(block, &back);
  if (!routing_fuzz::SameEntries(form.entries, back.entries)) std::abort();
  return 0;
}
