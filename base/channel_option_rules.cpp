/*
 * Turns stored channel fields into the values a sheet shows, and edited values back into fields.
 * The name-handling, folder and next-number functions work in pairs, one for each direction; a
 * false result from a store function means its value must not be stored. For the Macintosh
 * extensions the caller takes a snapshot before editing and compares the record with it
 * afterwards.
 */
#include "base/channel_option_rules.h"

#include <cstring>

#include "base/path_names.h"

namespace {

constexpr int kNameHandlingFirstBit = 2;
constexpr int32_t kNameHandlingMask = 7 << kNameHandlingFirstBit;
constexpr size_t kFolderFieldBytes = 350;

// Reads at most `bytes` - 1 characters, so a field without a NUL is not overrun; null gives an
// empty text.
std::string Bounded(const char* field, size_t bytes) {
  size_t length = 0;
  while (field && length + 1 < bytes && field[length]) ++length;
  return std::string(field ? field : "", length);
}

bool IsDigits(const char* text, size_t maxDigits) {
  const size_t length = std::strlen(text);
  if (length == 0 || length > maxDigits) return false;
  for (size_t i = 0; i < length; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

const ExtensionSlot kExtensionDefaults[kExtensionSlots] = {
    {7, "jpg"}, {0, "tif"}, {1, "eps"},  {9, "pic"},  {10, "gif"}, {11, "bmp"}, {14, ".O."}, {13, ".B."},
    {3, "c"},   {4, "m"},   {5, "y"},    {6, "k"},    {2, "eps"},  {8, "iim"},  {12, ".T."},
};

const int kMacExtensionIndex[kMacExtensions] = {7, 1, 0, 11, 9, 10};

int NameHandlingIndex(int32_t fileFlags) {
  // The lowest set bit wins: flags 24 hold bits 3 and 4 and give index 2.
  for (int i = 0; i < 3; ++i)
    if (fileFlags & (1 << (kNameHandlingFirstBit + i))) return i + 1;
  return 0;
}

int32_t ApplyNameHandling(int32_t fileFlags, int index) {
  int32_t flags = fileFlags & ~kNameHandlingMask;
  // Index 3 sets bit 4, value 16; index 0 leaves the three bits cleared.
  if (index >= 1 && index <= 3) flags |= 1 << (kNameHandlingFirstBit + index - 1);
  return flags;
}

int32_t WithFlagBit(int32_t flags, int bit, bool on) {
  // The unsigned shift keeps bit 31 usable; `bit` must be 0 to 31.
  const int32_t mask = static_cast<int32_t>(1u << bit);
  return on ? (flags | mask) : (flags & ~mask);
}

int ClampNameLength(int32_t stored) { return stored < 8 ? 8 : stored > 256 ? 256 : stored; }

int KeptCharactersLimit(int32_t nameLength) {
  const int limit = nameLength < 255 ? nameLength : 255;
  return limit < 0 ? 0 : limit;
}

std::string ShownChannelFolder(const char* inputFolder, const char* field) {
  const std::string name = Bounded(field, kFolderFieldBytes);
  if (name.size() > 1 && name[1] == ':') return name;
  return Bounded(inputFolder, kFolderFieldBytes) + "\\" + name;
}

bool ChannelFolderToStore(const char* inputFolder, const char* field, const char* shown, std::string* store) {
  // Unedited text gives back the old field, so a relative name stays relative: input folder
  // "C:\in" with field "err" shows "C:\in\err" and stores "err" again.
  if (ShownChannelFolder(inputFolder, field) == (shown ? shown : "")) {
    *store = Bounded(field, kFolderFieldBytes);
    return true;
  }
  *store = shown ? shown : "";
  // At most 349 characters fit, as the field needs a byte for the NUL.
  return store->size() < kFolderFieldBytes;
}

void SetDefaultExtensions(ChannelRecord* record) {
  for (const ExtensionSlot& slot : kExtensionDefaults) {
    // The slot comes from the entry's index, not its row: the first row writes slot 7.
    char* field = record->namingTable[slot.index];
    std::memset(field, 0, sizeof record->namingTable[0]);
    std::strncpy(field, slot.defaultText, sizeof record->namingTable[0] - 1);
  }
  std::memset(record->namePrefixes, 0, sizeof record->namePrefixes);
  std::memset(record->nameSuffixes, 0, sizeof record->nameSuffixes);
}

MacExtensionSet TakeMacExtensions(const ChannelRecord& record) {
  MacExtensionSet set = {};
  for (int i = 0; i < kMacExtensions; ++i) {
    // At most 9 characters are copied into 10 zeroed bytes, so each text ends in a NUL.
    const std::string text = Bounded(record.namingTable[kMacExtensionIndex[i]], 10);
    std::memcpy(set.text[i], text.data(), text.size());
  }
  return set;
}

bool MacExtensionsChanged(const MacExtensionSet& before, const ChannelRecord& record) {
  // Taking the current texts the same way cuts both sides alike before they are compared.
  const MacExtensionSet now = TakeMacExtensions(record);
  for (int i = 0; i < kMacExtensions; ++i)
    if (!NamesEqualNoCase(before.text[i], now.text[i])) return true;
  return false;
}

std::string NextNumberShown(const char* stored) {
  return stored && IsDigits(stored, 9) ? std::string(stored) : std::string("0000001");
}

bool NextNumberToStore(const char* typed, std::string* store) {
  // Empty text is handled before the digit check, which would refuse it.
  if (!typed || !typed[0]) {
    *store = "0";
    return true;
  }
  if (!IsDigits(typed, 9)) return false;
  *store = typed;
  return true;
}
