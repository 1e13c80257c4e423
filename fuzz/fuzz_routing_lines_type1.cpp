// The routing rule data of the IPTC category type through its setup page's form and back.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/routing_lines_fuzz.h"

namespace {

bool Same(const CategoryForm& a, const CategoryForm& b) {
  return a.addUnlisted == b.addUnlisted && routing_fuzz::SameEntries(a.entries, b.entries);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  routing_fuzz::RoundTrip<CategoryRouting, CategoryForm>(data, size, ReadCategoryForm, WriteCategoryForm, Same);
  // Edits through the form read back as made (keys and folders cut to their fields).
  static CategoryRouting block;
  routing_fuzz::ShapeBlock(data, size / 2, &block);
  CategoryForm form{};
  ReadCategoryForm(block, &form);
  const uint8_t* p = data + size / 2;
  routing_fuzz::EditEntries(&form.entries, p, data + size, kCategoryKeyChars);
  WriteCategoryForm(form, &block);
  CategoryForm back{};
  ReadCategoryForm(block, &back);
  if (!routing_fuzz::SameEntries(form.entries, back.entries)) std::abort();
  return 0;
}
