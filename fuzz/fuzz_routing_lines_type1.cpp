// The routing rule data of the IPTC category type through its setup page's form and back.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/routing_lines_fuzz.h"

namespace {

bool Same(const CategoryForm& a, const CategoryForm& b) {
  return a.addUnlisted == b.addUnlisted && routing_fuzz::SameEntries(a.entries, b.entries);
}
void Edit(CategoryForm* form, const uint8_t*& p, const uint8_t* end) {
  routing_fuzz::EditEntries(&form->entries, p, end, kCategoryKeyChars);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  routing_fuzz::FormTarget<CategoryRouting, CategoryForm>(data, size, ReadCategoryForm, WriteCategoryForm, Same, Edit);
  return 0;
}
