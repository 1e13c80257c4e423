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

// A whole target: the round trip, then edits made through the form (by `edit`) must
// read back as made.
template <typename Block, typename Form, typename Read, typename Write, typename Same, typename Edit>
void FormTarget(const uint8_t* data, size_t size, Read read, Write write, Same same, Edit edit) {
  RoundTrip<Block, Form>(data, size, read, write, same);
  static Block block;
  ShapeBlock(data, size / 2, &block);
  Form form{};
  read(block, &form);
  const uint8_t* p = data + size / 2;
  edit(&form, p, data + size);
  write(form, &block);
  Form back{};
  read(block, &back);
  if (!same(form, back)) std::abort();
}

// The fixed lines of types 2, 3 and 7: one folder per line.
struct FixedFolders {
  std::vector<std::string> folders;
};
inline bool SameFolders(const FixedFolders& a, const FixedFolders& b) { return a.folders == b.folders; }
template <typename Block>
void FixedFoldersTarget(const uint8_t* data, size_t size, std::vector<std::string> (*folders)(const Block&),
                        int slots, bool daysShowTheirNumber) {
  const auto read = [folders, slots, daysShowTheirNumber](const Block& block, FixedFolders* form) {
    form->folders = folders(block);
    if (!daysShowTheirNumber) return true;
    for (int i = 0; i < slots; ++i)  // a day without folder is shown and stored as its number
      if (!block.folders[i][0]) return false;
    return true;
  };
  const auto write = [slots](const FixedFolders& form, Block* block) {
    WriteFixedFolders(form.folders, block->folders, slots);
  };
  const auto edit = [daysShowTheirNumber](FixedFolders* form, const uint8_t*& p, const uint8_t* end) {
    for (std::string& folder : form->folders) {
      if (p >= end) break;
      folder = TakeText(p, end, kRoutingFolderChars);
      if (daysShowTheirNumber && folder.empty()) folder = "d";
    }
  };
  FormTarget<Block, FixedFolders>(data, size, read, write, SameFolders, edit);
}

}  // namespace routing_fuzz
