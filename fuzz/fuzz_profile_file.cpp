// The profile readers over arbitrary bytes: a ".prf" file, a profile group file and a
// Photoshop separation table, each either raw or as byte changes over a valid file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "colour/profile_entry.h"
#include "colour/profile_files.h"
#include "colour/profile_record.h"
#include "colour/profile_settings.h"
#include "tests/support/memory_byte_store.h"

namespace {

// Writes the low byte first. The vector must already reach at + 4, because nothing is grown here.
void PutLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Gives the entry as the raw bytes of its struct. The length is stored as claimed, so the caller
// has to append a block of that size for the file to be valid.
std::vector<uint8_t> Entry(uint8_t type, uint32_t length) {
  ProfileEntry e;
  SetProfileEntryDefaults(&e, 20);
  e.type = type;
  e.dataLength = length;
  std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(&e), reinterpret_cast<uint8_t*>(&e) + sizeof(e));
  return bytes;
}

std::vector<uint8_t> Block(uint8_t type) {
  std::vector<uint8_t> block(RequiredDataLength(type), 0x40);
  if (type == kEntryPhotoshopTable) block[0] = 0x01, block[1] = 0x2C, block[2] = 0x01;
  return block;
}

// Valid files to change: a .prf of each type and a group file of both versions.
std::vector<uint8_t> BaseFile(uint8_t kind) {
  std::vector<uint8_t> f;
  auto add = [&f](const std::vector<uint8_t>& b) { f.insert(f.end(), b.begin(), b.end()); };
  // Kinds 0 to 2 double as the entry type: a name field, one entry, then its data block, which
  // type 0 does not have.
  if (kind < 3) {
    f.assign(kProfileNameSize, 0);
    f[0] = 'p';
    add(Entry(kind, static_cast<uint32_t>(RequiredDataLength(kind))));
    if (kind) add(Block(kind));
    return f;
  }
  const uint16_t version = kind == 3 ? 2 : 3;
  f.assign(kProfileRecordHeadSize, 0);
  // The 3 matches the three entries that the loop below appends.
  f[0] = 3;
  f[548] = static_cast<uint8_t>(version);
  PutLe32(f, 552, kProfileValidMark);
  for (uint8_t type : {0, 2, 0}) {
    std::vector<uint8_t> e = Entry(type, static_cast<uint32_t>(RequiredDataLength(type)));
    // The entry is brought to the size its version uses before the block is added, since the block
    // follows it directly.
    e.resize(version == 2 ? kProfileEntrySizeV2 : kProfileEntrySize);
    add(e);
    if (type) add(Block(type));
  }
  return f;
}

// Input: kind, cut, then (offset high, offset low, value) changes; kind >= 5 uses the
// input itself as the file.
std::vector<uint8_t> MakeFile(const uint8_t* data, size_t size) {
  // An input under two bytes has no room for kind and cut, so it is used raw as well.
  if (size < 2 || data[0] % 8 >= 5) return std::vector<uint8_t>(data, data + size);
  std::vector<uint8_t> f = BaseFile(data[0] % 8);
  // The factor 131 spreads the offsets over the file: the bytes 0, 2, 7 put 7 at position 262 in a
  // file longer than that. An incomplete last triple is ignored.
  for (size_t i = 2; i + 2 < size; i += 3) f[((data[i] << 8 | data[i + 1]) * 131u) % f.size()] = data[i + 2];
  // A cut byte below 200 keeps the full length; 200 removes 7 bytes and 255 removes 392. The
  // modulo keeps the cut shorter than the file, so at least one byte remains.
  f.resize(f.size() - (data[1] < 200 ? 0 : (data[1] - 199) * 7u % f.size()));
  return f;
}

// An entry of type 0 needs no data; types 1 and 2 must have data that fits what the entry claims.
void CheckRecord(ProfileRecord* record) {
  for (int i = 0; i < record->head.entryCount; ++i) {
    const ProfileEntry* e = record->entries[i];
    if (e->type > 2 || (e->type != 0 && !EntryDataFits(*e, record->entryData[i]))) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryByteStore store;
  ScopedColourStore use(&store);
  store.Put("C:\\F\\in.prf", MakeFile(data, size));
  ProfileRecord* record = nullptr;
  if (ReadProfileFile(&record, "C:\\F\\in.prf", "fuzz")) {
    CheckRecord(record);
    for (int ink = 0; ink < 4; ++ink) PreviewInkPercent(record, size ? data[0] : 0, 128, 40, ink);
    WriteProfileFile(record, "C:\\F\\out.prf");
    // The same file is now offered as a separation table and as a settings path, whatever it
    // holds, so the record is checked again before it is freed.
    LoadPhotoshopTable(record, "C:\\F\\in.prf");
    CopyProfileSettings(record, 30, size % 10, "C:\\F\\in.prf");
    CheckRecord(record);
    FreeProfileRecord(&record);
  }
  // Success is 0 here, unlike the true result of ReadProfileFile above. The same bytes go through
  // both readers.
  if (ReadProfileGroupFile(&record, "C:\\F\\in.prf") == 0) {
    CheckRecord(record);
    for (int i = 0; i < record->head.entryCount; ++i) {
      SelectProfileEntry(record, i);
      PreviewInkPercent(record, 10, 200, 30, 3);
      CopyProfileSettings(record, static_cast<int>(size % 3), 9, nullptr);
      GetIccMode(record);
    }
    CheckRecord(record);
    FreeProfileRecord(&record);
  }
  IsPhotoshopTableFile("C:\\F\\in.prf");
  return 0;
}
