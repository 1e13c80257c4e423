// The routing rule data of the numbered-folder type through its setup page's form and back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/routing_lines_fuzz.h"

namespace {

// The next output folder counts only when the action is kSeriesMoveChannel; under another action
// the two texts may differ. Testing a's flags is enough, as both flags are already equal here.
bool Same(const FolderSeriesForm& a, const FolderSeriesForm& b) {
  return a.baseName == b.baseName && a.limit == b.limit && a.limitUnit == b.limitUnit &&
         a.folderCount == b.folderCount && a.flags == b.flags &&
         ((a.flags & kSeriesActionMask) != kSeriesMoveChannel || a.nextOutputFolder == b.nextOutputFolder);
}
void Edit(FolderSeriesForm* form, const uint8_t*& p, const uint8_t* end) {
  form->baseName = routing_fuzz::TakeText(p, end, kRoutingFolderChars);
  form->nextOutputFolder = routing_fuzz::TakeText(p, end, kSeriesNextFolderChars);
  // Only the action bits are replaced; the other flags keep what was read.
  if (p < end) form->flags = (form->flags & ~kSeriesActionMask) | (*p++ % 4);
  // One byte gives 0 to 255000 in steps of 1000; with no input left the old limit stays.
  if (p < end) form->limit = *p++ * 1000u;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  routing_fuzz::FormTarget<FolderSeriesRouting, FolderSeriesForm>(data, size, ReadFolderSeriesForm, WriteFolderSeriesForm, Same, Edit);
  return 0;
}
