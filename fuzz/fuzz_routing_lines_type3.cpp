// The routing rule data of the day-of-month type through its setup page's lines and back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/routing_lines_fuzz.h"

namespace {

struct Folders {
  std::vector<std::string> folders;
};
bool Read(const DateRouting& block, Folders* form) {
  form->folders = ReadMonthDayFolders(block);
  // A day without folder is shown and stored as its number.
  for (int i = 0; i < 31; ++i)
    if (!block.folders[i][0]) return false;
  return true;
}
void Write(const Folders& form, DateRouting* block) { WriteFixedFolders(form.folders, block->folders, 31); }
bool Same(const Folders& a, const Folders& b) { return a.folders == b.folders; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  routing_fuzz::RoundTrip<DateRouting, Folders>(data, size, Read, Write, Same);
  static DateRouting block;
  routing_fuzz::ShapeBlock(data, size / 2, &block);
  Folders form;
  Read(block, &form);
  const uint8_t* p = data + size / 2;
  for (std::string& folder : form.folders) {
    if (p >= data + size) break;
    folder = routing_fuzz::TakeText(p, data + size, kRoutingFolderChars);
    if (folder.empty()) folder = "d";
  }
  Write(form, &block);
  Folders back;
  Read(block, &back);
  if (!Same(form, back)) std::abort();
  return 0;
}
