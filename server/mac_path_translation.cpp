/*
 * Translates paths between the Macintosh form, with colons between the parts, and the Windows
 * form. TranslateMacPath leaves a path that is already local alone, then tries the volume list
 * and, when no volume gives a result, the alias table. ParseAliasTable, FindMacVolumePath and
 * AddMacVolume provide the data for these lookups, and LocalPathToMacVolume goes the other way
 * through the same volume list. In both tables the first matching entry decides, so their order
 * matters. A result that would pass kAliasTextChars is refused, not cut.
 */
#include "server/mac_path_translation.h"

#include <cstring>

#include "base/char_conversion.h"

namespace {

// The unsigned parameter keeps bytes above 127, such as accented letters, from comparing as
// negative and being trimmed.
bool IsBlankOrControl(unsigned char c) { return c <= 32 || c == 127; }

// Trims blanks and control characters off both ends of [begin, end).
void Trim(const char** begin, const char** end) {
  while (*begin < *end && IsBlankOrControl(static_cast<unsigned char>(**begin))) ++*begin;
  while (*end > *begin && IsBlankOrControl(static_cast<unsigned char>((*end)[-1]))) --*end;
}

// Copies [begin, end) into out (kAliasTextChars + 1), collapsing repeated backslashes
// when asked; false when empty or too long.
bool CopyHalf(const char* begin, const char* end, char* out, bool collapse) {
  size_t w = 0;
  for (const char* p = begin; p < end; ++p) {
    // The test w > 1 lets the two backslashes that open a network path stand: \\\srv\\in becomes
    // \\srv\in. Dropped backslashes do not count towards the length limit.
    if (collapse && *p == '\\' && w > 1 && out[w - 1] == '\\') continue;
    if (w >= static_cast<size_t>(kAliasTextChars)) return false;
    out[w++] = *p;
  }
  out[w] = 0;
  return w > 0;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsLocalPath(const char* path) {
  // Each test runs only if the one before it held, so a short string is not read past its end.
  // "C:in" is not local, since it could equally be a file on a Macintosh volume named C.
  return (path[0] == '\\' && path[1] == '\\') || (IsDriveLetter(path[0]) && path[1] == ':' && path[2] == '\\');
}

// True when `text` begins with `prefix` (ignoring case) and the prefix ends there at
// `boundary` or at the end of the text.
bool StartsWithComponent(const CaseFoldTable& fold, const char* text, const char* prefix, char boundary) {
  const size_t n = std::strlen(prefix);
  if (n == 0 || !FoldStartsWith(fold, text, prefix)) return false;
  // With the boundary ':' the prefix "Disk:Job" fits "Disk:Job:a" but not "Disk:Jobs"; a prefix
  // that itself ends in the boundary, such as "Disk:", fits whatever follows.
  return text[n] == 0 || text[n] == boundary || prefix[n - 1] == boundary;
}

// Joins the parts into out (256 bytes); false when the whole passes 255 characters.
bool Join(char* out, const char* a, const char* b, const char* c = "", const char* d = "") {
  const char* parts[4] = {a, b, c, d};
  size_t w = 0;
  for (const char* part : parts) {
    const size_t n = std::strlen(part);
    if (w + n > static_cast<size_t>(kAliasTextChars)) return false;
    std::memcpy(out + w, part, n);
    w += n;
  }
  out[w] = 0;
  return true;
}

void ReplaceFrom(char* text, size_t from, char what, char with) {
  for (size_t i = from; text[i]; ++i) {
    if (text[i] == what) text[i] = with;
  }
}

// Macintosh text to Windows text in a 256-byte buffer; false when it did not fit.
bool FromMacText(char* text) {
  const size_t length = std::strlen(text);
  return static_cast<size_t>(MacToWinText(text, kAliasTextChars + 1)) == length;
}

// Reads and, on success, overwrites the full kAliasTextChars + 1 bytes of `path`, so the caller's
// buffer must be that large. On 0 the path is unchanged.
int TranslateByAlias(char* path, const AliasTable& table, const CaseFoldTable& fold) {
  char whole[kAliasTextChars + 1];
  std::memcpy(whole, path, kAliasTextChars + 1);
  size_t length = std::strlen(whole);
  // Without its closing colon a folder path such as "Disk:Job:" still has a last part to split
  // off.
  if (length > 0 && whole[length - 1] == ':') whole[--length] = 0;
  char* colon = std::strrchr(whole, ':');
  if (!colon) return 0;
  *colon = 0;
  char folder[kAliasTextChars + 1], file[kAliasTextChars + 1];
  std::memcpy(folder, whole, kAliasTextChars + 1);
  std::strcpy(file, colon + 1);
  // The comparison below runs on converted text, so the Macintosh half of a pair is matched as
  // Windows text.
  if (!FromMacText(folder) || !FromMacText(file)) return 0;
  const int count = table.count < 0 ? 0 : (table.count > kAliasPairLimit ? kAliasPairLimit : table.count);
  for (int i = 0; i < count; ++i) {
    const AliasPair& pair = table.pairs[i];
    if (!StartsWithComponent(fold, folder, pair.mac, ':')) continue;
    char result[kAliasTextChars + 1];
    // With the pair D:\in=Disk:Job, "Disk:Job:Mon:a.tif" is joined as "D:\in:Mon:a.tif" and ends
    // as "D:\in\Mon\a.tif". The first fitting pair is final, even when its result is too long.
    if (!Join(result, pair.local, folder + std::strlen(pair.mac), ":", file)) return 0;
    const char drive = result[1];
    ReplaceFrom(result, 0, ':', '\\');
    // The replacement also turned the drive's colon into a backslash; this puts it back.
    if (drive == ':') result[1] = ':';
    std::memcpy(path, result, kAliasTextChars + 1);
    return 1;
  }
  return 0;
}

}  // namespace

void ParseAliasTable(const char* data, size_t size, AliasTable* table) {
  table->count = 0;
  if (!data) return;
  const size_t end = [&] {
    const void* nul = std::memchr(data, 0, size);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - data) : size;
  }();
  size_t at = 0;
  while (at < end && table->count < kAliasPairLimit) {
    size_t lineEnd = at;
    while (lineEnd < end && data[lineEnd] != '\r' && data[lineEnd] != '\n') ++lineEnd;
    const char* line = data + at;
    const char* equals = static_cast<const char*>(std::memchr(line, '=', lineEnd - at));
    // A line without '=', an empty one included, ends the table. A line with an empty or overlong
    // half is only passed over, and the next line reuses its slot.
    if (!equals) return;
    const char *localBegin = line, *localEnd = equals, *macBegin = equals + 1, *macEnd = data + lineEnd;
    Trim(&localBegin, &localEnd);
    Trim(&macBegin, &macEnd);
    AliasPair& pair = table->pairs[table->count];
    if (CopyHalf(localBegin, localEnd, pair.local, true) && CopyHalf(macBegin, macEnd, pair.mac, false)) {
      ++table->count;
    }
    // CR LF, LF CR, and a lone CR or LF each end one line.
    at = lineEnd;
    if (at < end) {
      const char first = data[at++];
      // Only two different characters make one line end; LF LF is a line end followed by an empty
      // line.
      if (at < end && (data[at] == '\r' || data[at] == '\n') && data[at] != first) ++at;
    }
  }
}

// Walks a list of zero-terminated strings; `out` needs kMacVolumeTextChars + 1 bytes.
bool FindMacVolumePath(const uint8_t* data, size_t size, char* out) {
  out[0] = 0;
  if (!data) return false;
  size_t at = 0;
  while (at < size) {
    size_t end = at;
    while (end < size && data[end] != 0) ++end;
    const size_t n = end - at;
    if (n >= 5 && std::memcmp(data + at, "Path=", 5) == 0) {
      // The first "Path=" string settles the result: an empty or overlong value fails without a
      // look at later strings.
      if (n - 5 == 0 || n - 5 > static_cast<size_t>(kMacVolumeTextChars)) return false;
      std::memcpy(out, data + at + 5, n - 5);
      out[n - 5] = 0;
      return true;
    }
    if (n == 0) return false;  // the empty string ends the list
    at = end + 1;
  }
  return false;
}

bool AddMacVolume(MacVolumeList* list, const char* name, const char* path) {
  if (!list || !name || !path || list->count < 0 || list->count >= kMacVolumeLimit) return false;
  const size_t nameLength = std::strlen(name), pathLength = std::strlen(path);
  if (nameLength == 0 || pathLength == 0) return false;
  if (nameLength > static_cast<size_t>(kMacVolumeTextChars) || pathLength > static_cast<size_t>(kMacVolumeTextChars)) {
    return false;
  }
  // The count grows only after all checks have passed, so a refused volume leaves the list as it
  // was. Duplicate names are accepted, but lookups by name stop at the earlier one.
  MacVolume& volume = list->volumes[list->count++];
  std::memcpy(volume.name, name, nameLength + 1);
  std::memcpy(volume.path, path, pathLength + 1);
  return true;
}

int MacVolumePathToLocal(char* out, const char* macPath, const MacVolumeList& volumes, const CaseFoldTable& fold) {
  out[0] = 0;
  if (!macPath || std::strlen(macPath) > static_cast<size_t>(kAliasTextChars)) return 0;
  char path[kAliasTextChars + 1];
  std::strcpy(path, macPath);
  if (!FromMacText(path)) return 0;
  const int count = volumes.count < 0 ? 0 : (volumes.count > kMacVolumeLimit ? kMacVolumeLimit : volumes.count);
  for (int i = 0; i < count; ++i) {
    const MacVolume& volume = volumes.volumes[i];
    const size_t n = std::strlen(volume.name);
    // The name must be followed by a colon: "Disk" fits "Disk:Job" but neither "Disk2:Job" nor
    // "Disk" alone.
    if (n == 0 || !FoldStartsWith(fold, path, volume.name) || path[n] != ':') continue;
    char result[kAliasTextChars + 1];
    if (!Join(result, volume.path, path + n)) return 0;
    // Starting at index 2 spares the colon of a drive: "D:\vol" and ":Job:a.tif" give
    // "D:\vol\Job\a.tif".
    ReplaceFrom(result, 2, ':', '\\');
    std::memcpy(out, result, kAliasTextChars + 1);
    return 1;
  }
  return 0;
}

// Leaves `out` empty when no volume fits or the result is too long. The text is not converted to
// the Macintosh character set.
void LocalPathToMacVolume(const char* localPath, char* out, const MacVolumeList& volumes, const CaseFoldTable& fold) {
  out[0] = 0;
  if (!localPath) return;
  const int count = volumes.count < 0 ? 0 : (volumes.count > kMacVolumeLimit ? kMacVolumeLimit : volumes.count);
  for (int i = 0; i < count; ++i) {
    const MacVolume& volume = volumes.volumes[i];
    if (!StartsWithComponent(fold, localPath, volume.path, '\\')) continue;
    const char* rest = localPath + std::strlen(volume.path);
    char result[kAliasTextChars + 1];
    // A volume path "D:\vol" leaves "\a.tif", whose backslash becomes the colon; "D:\" leaves
    // "a.tif", which needs one added. Both give "Disk:a.tif" for a volume named Disk.
    if (!Join(result, volume.name, rest[0] == '\\' ? "" : ":", rest)) return;
    ReplaceFrom(result, std::strlen(volume.name), '\\', ':');
    std::memcpy(out, result, kAliasTextChars + 1);
    return;
  }
}

int TranslateMacPath(char* path, const AliasTable* table, const MacVolumeList& volumes, const CaseFoldTable& fold) {
  if (!path || IsLocalPath(path) || std::strlen(path) > static_cast<size_t>(kAliasTextChars)) return 0;
  // The volume lookup clears its output first, so it gets a buffer of its own and `path` stays
  // intact for the alias table.
  char local[kAliasTextChars + 1];
  if (MacVolumePathToLocal(local, path, volumes, fold)) {
    std::memcpy(path, local, kAliasTextChars + 1);
    return 1;
  }
  return table ? TranslateByAlias(path, *table, fold) : 0;
}
