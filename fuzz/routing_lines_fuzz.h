// The block -> page form -> block round trip of one routing type over hostile rule
// data: a block the page reads as it is stored must come back byte for byte when the
// page is closed unedited; any block, once written back, must read and write the same
// again; and edits made through the form must read back as made.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "server/routing_lines.h"

namespace routing_fuzz {

// Turns the fuzz bytes into a block: the bytes tiled over it, or scattered into a
// zero block (texts then mostly terminated, tables mostly short).
template <typename Block>
void ShapeBlock(const uint8_t* data, size_t size, Block* block) {
  uint8_t* b = reinterpret_cast<uint8_t*>(block);
  std::memset(b, 0, sizeof *block);
  if (size == 0) return;
  if (data[0] & 1) {
    const size_t n = size - 1;
    for (size_t i = 0; n && i < sizeof *block; ++i) b[i] = data[1 + i % n];
    return;
  }
  for (size_t i = 1; i + 3 < size; i += 4) {
    const size_t at = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) * 7 % sizeof *block;
    b[at] = data[i + 2];
    if (at + 1 < sizeof *block) b[at + 1] = data[i + 3];
  }
}

template <typename Block>
bool SameBytes(const Block& a, const Block& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A text of printable characters from the bytes, at most `limit` long.
inline std::string TakeText(const uint8_t*& p, const uint8_t* end, size_t limit) {
  std::string text;
  const size_t length = p < end ? *p++ % (limit + 1) : 0;
  while (text.size() < length && p < end) text += static_cast<char>(' ' + *p++ % 94);
  return text;
}

inline bool SameEntries(const std::vector<RoutingEntry>& a, const std::vector<RoutingEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].key != b[i].key || a[i].folder != b[i].folder) return false;
  return true;
}

// Random edits of an association list: deletes and additions of non-empty keys.
inline void EditEntries(std::vector<RoutingEntry>* entries, const uint8_t*& p, const uint8_t* end, size_t keyChars) {
  while (p < end) {
    const uint8_t op = *p++;
    if (op % 3 == 0 && !entries->empty()) {
      entries->erase(entries->begin() + op % entries->size());
    } else if (entries->size() < kAssociationLineLimit) {
      std::string key = TakeText(p, end, keyChars);
      if (key.empty()) key = "k";
      entries->push_back({key, TakeText(p, end, kRoutingFolderChars)});
    }
  }
}

// The common frame: `Read`/`Write` are the page form's functions of the type.
template <typename Block, typename Form, typename Read, typename Write, typename Same>
void RoundTrip(const uint8_t* data, size_t size, Read read, Write write, Same same) {
  static Block raw, block, again;
  ShapeBlock(data, size, &raw);
  Form form{};
  const bool exact = read(raw, &form);
  block = raw;
  write(form, &block);
  if (exact && !SameBytes(block, raw)) std::abort();
  Form second{};
  if (!read(block, &second)) std::abort();
  if (!same(form, second)) std::abort();
  again = block;
  write(second, &again);
  if (!SameBytes(again, block)) std::abort();
}

}  // namespace routing_fuzz
