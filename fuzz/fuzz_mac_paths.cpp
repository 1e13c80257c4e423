// The alias file, the volumes' registry data and the drive cache over any bytes: the
// alias table holds at most 256 pairs of non-empty halves of at most 255 characters,
// volume paths fit their 127 characters, and every translated or looked-up path fits
// 255 characters and keeps its own tail.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "server/drive_unc_cache.h"
#include "server/mac_path_translation.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckText(const char* text, size_t limit) { Check(strnlen(text, limit + 1) <= limit); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  auto table = std::make_unique<AliasTable>();
  ParseAliasTable(text, size, table.get());
  Check(table->count >= 0 && table->count <= kAliasPairLimit);
  for (int i = 0; i < table->count; ++i) {
    CheckText(table->pairs[i].local, kAliasTextChars);
    CheckText(table->pairs[i].mac, kAliasTextChars);
    Check(table->pairs[i].local[0] != 0 && table->pairs[i].mac[0] != 0);
  }

  MacVolumeList volumes = {};
  char path[kMacVolumeTextChars + 1];
  if (FindMacVolumePath(data, size, path)) {
    CheckText(path, kMacVolumeTextChars);
    AddMacVolume(&volumes, size > 0 && (data[0] & 1) ? "Images" : "Server HD", path);
  }
  if (table->count > 0) AddMacVolume(&volumes, "Alias", table->pairs[0].local);

  // Paths from the lines of the input.
  std::string line;
  DriveUncCache cache;
  ClearDriveUncCache(&cache);
  for (size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != '\n' && data[i] != 0) {
      line.push_back(text[i]);
      continue;
    }
    char buffer[256];
    const size_t n = line.size() < 255 ? line.size() : 255;
    std::memcpy(buffer, line.data(), n);
    buffer[n] = 0;
    TranslateMacPath(buffer, table.get(), volumes, GetCaseFold());
    CheckText(buffer, 255);
    char out[256];
    MacVolumePathToLocal(out, buffer, volumes, GetCaseFold());
    CheckText(out, 255);
    LocalPathToMacVolume(buffer, out, volumes, GetCaseFold());
    CheckText(out, 255);
    RememberDriveUncPair(&cache, buffer, n > 2 ? "X:" : buffer);
    char network[256] = "", drive[256];
    std::strcpy(drive, buffer);
    if (LookUpDriveUncCache(&cache, network, drive, GetCaseFold())) CheckText(network, 255);
    std::strcpy(network, buffer);
    std::strcpy(drive, "");
    if (network[0] && LookUpDriveUncCache(&cache, network, drive, GetCaseFold())) CheckText(drive, 255);
    Check(cache.count >= 0 && cache.count <= kDriveUncRows);
    line.clear();
  }
  return 0;
}
