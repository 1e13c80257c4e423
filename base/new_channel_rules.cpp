/*
 * Forms and checks the wizard's names and folders, and prepares the records of a new channel. Text
 * passes from the typed name through FormWizardFolderName to FormWizardFolder, while the checks
 * only answer yes or no and change nothing. PrepareCopiedChannel edits the given copy in place and
 * frees the routing blocks it does not keep.
 */
#include "base/new_channel_rules.h"

#include <cstdio>
#include <cstring>

#include "base/memory.h"
#include "base/path_names.h"

namespace {

constexpr size_t kStatisticsStart = 3816;
constexpr size_t kStatisticsEnd = 3848;
constexpr size_t kProfileNameChars = 32;

bool HasRefusedFolderChar(const char* path) {
  // Read as unsigned, so that bytes from 128 up are not negative and taken for control characters.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
    if (*p < 32 || std::strchr("*?\"<>|", *p)) return true;
  }
  return false;
}

}  // namespace

void FormWizardFolderName(char* out, size_t outBytes, const char* typed) {
  if (!out || outBytes == 0) return;
  // The limit of 256 counts the NUL, so 255 characters remain even in a larger buffer.
  std::snprintf(out, outBytes < 256 ? outBytes : 256, "%s", typed ? typed : "");
  SanitizeFileName(out);
}

bool IsUsableWizardName(const char* folderName) {
  for (const char* p = folderName; *p; ++p) {
    if (*p != ' ' && *p != '\t') return true;
  }
  return false;
}

bool IsWizardFolderPath(const char* path) {
  const size_t length = std::strlen(path);
  if (length == 0 || length > 255 || HasRefusedFolderChar(path)) return false;
  const bool letter = ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z');
  // "C:\" alone has three characters, skips this branch and then fails the UNC test; "C:\\x" is
  // refused here.
  if (letter && length >= 4 && path[1] == ':' && path[2] == '\\') return path[3] != '\\';
  // The shortest share that passes is "\\a\b", five characters.
  if (length < 5 || path[0] != '\\' || path[1] != '\\' || path[2] == '\\') return false;
  const char* share = std::strchr(path + 2, '\\');
  return share && share[1] != '\0' && share[1] != '\\';
}

void FormWizardFolder(char* out, size_t outBytes, const char* parent, const char* folderName) {
  if (!out || outBytes == 0) return;
  std::snprintf(out, outBytes, "%s\\%s", parent ? parent : "", folderName ? folderName : "");
}

void PrepareCopiedChannel(ChannelCopy* copy) {
  auto* bytes = reinterpret_cast<uint8_t*>(&copy->record);
  std::memset(bytes + kStatisticsStart, 0, kStatisticsEnd - kStatisticsStart);
  // With routing off, -1 matches no index, so the loop below frees every block.
  const int32_t type = copy->record.routingOn ? copy->record.routingType : -1;
  for (int32_t t = 0; t < kRoutingTypes; ++t) {
    if (t == type) continue;
    MemFree(copy->routing[t]);
    copy->routing[t] = nullptr;
  }
  std::memset(copy->record.routingSlots, 0, sizeof copy->record.routingSlots);
}

void InitWizardPurgeRecord(FilePurgeRecord* record, const char* channelName, const char* folder) {
  // Comes first, since it also clears the name and folder filled in below.
  std::memset(record, 0, sizeof *record);
  std::snprintf(record->name, sizeof record->name, "%s", channelName ? channelName : "");
  std::snprintf(record->folder, sizeof record->folder, "%s", folder ? folder : "");
  record->byLimit = 1;
  record->limit = kWizardPurgeLimit;
  record->enabled = 0;
}

bool IsExportableProfileName(const char* field, size_t fieldBytes) {
  if (!field || fieldBytes == 0) return false;
  size_t length = 0;
  while (length < fieldBytes && field[length]) ++length;
  // Empty, too long, or no NUL within the field.
  if (length == 0 || length > kProfileNameChars || length == fieldBytes) return false;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(field[i]);
    if (c < 32 || std::strchr("\\/:*?\"<>|", c)) return false;
    // Single dots pass: "a.b" is accepted, "a..b" is not.
    if (c == '.' && i + 1 < length && field[i + 1] == '.') return false;
  }
  return true;
}
