// The routing rule data of the image size type through its setup page's form and back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/routing_lines_fuzz.h"

namespace {

bool SameIntervals(const std::vector<SizeInterval>& a, const std::vector<SizeInterval>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i].minimum, &b[i].minimum, 8) || std::memcmp(&a[i].maximum, &b[i].maximum, 8) ||
        a[i].folder != b[i].folder)
      return false;
  return true;
}
bool Same(const SizeForm& a, const SizeForm& b) { return a.measure == b.measure && SameIntervals(a.intervals, b.intervals); }
// Intervals added by the page's rule: accepted ones only, at the place it gives them.
void Edit(SizeForm* form, const uint8_t*& p, const uint8_t* end) {
  while (p + 2 < end) {
    const uint8_t op = *p++;
    if (op % 4 == 0 && !form->intervals.empty()) {
      form->intervals.erase(form->intervals.begin() + op % form->intervals.size());
      continue;
    }
    double lo = (p[0] * 997 + op) / 4.0, hi = (p[1] * 1009 + op) / 8.0;
    p += 2;
    int overlap = -1;
    if (CheckSizeInterval(form->intervals, &lo, &hi, &overlap) != SizeIntervalVerdict::kAccepted) continue;
    if (!(lo >= 0 && lo < hi && hi <= kSizeBoundMaximum)) std::abort();
    const size_t at = SizeIntervalInsertIndex(form->intervals, hi);
    form->intervals.insert(form->intervals.begin() + at,
                           SizeInterval{lo, hi, routing_fuzz::TakeText(p, end, kRoutingFolderChars)});
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  routing_fuzz::FormTarget<SizeRouting, SizeForm>(data, size, ReadSizeForm, WriteSizeForm, Same, Edit);
  return 0;
}
