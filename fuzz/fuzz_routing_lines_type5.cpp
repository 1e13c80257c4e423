// The routing rule data of the image quality type through its setup page's form and back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/routing_lines_fuzz.h"

namespace {

// The values are plain 32-bit integers without padding, so comparing their bytes compares the
// numbers.
bool Same(const QualityForm& a, const QualityForm& b) {
  return a.passFolder == b.passFolder && a.lowQualityFolder == b.lowQualityFolder &&
         std::memcmp(a.values, b.values, sizeof a.values) == 0 && a.addToCaption == b.addToCaption;
}
// p is shared with the caller and moves on with each field, so the order of these reads decides
// which bytes reach which field.
void Edit(QualityForm* form, const uint8_t*& p, const uint8_t* end) {
  form->passFolder = routing_fuzz::TakeText(p, end, kRoutingFolderChars);
  form->lowQualityFolder = routing_fuzz::TakeText(p, end, kRoutingFolderChars);
  // Each value takes one byte, 0 to 255; when the input runs out, the rest keep what they held.
  for (int32_t& value : form->values)
    if (p < end) value = *p++;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  routing_fuzz::FormTarget<QualityRouting, QualityForm>(data, size, ReadQualityForm, WriteQualityForm, Same, Edit);
  return 0;
}
