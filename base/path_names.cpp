/*
 * Takes names and paths apart, joins them and shortens them, working on plain bytes with ASCII
 * case folding. The extension helpers share one scheme: WindowStart limits the search to the end
 * of the name, and FirstDot or LastDot answers the length when no dot is found, so cutting there
 * changes nothing. GetBaseName builds on GetLastPathPart, and CopyCut bounds most copies and
 * allows overlapping buffers.
 */
#include "path_names.h"

#include <cstring>

namespace {

constexpr size_t kOutChars = kMaxPathChars;

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Copies at most 255 characters; out and text may overlap.
void CopyCut(char* out, const char* text, size_t n) {
  if (n > kOutChars) n = kOutChars;
  std::memmove(out, text, n);
  out[n] = 0;
}

// The lowest position of the last `window` characters, never below `lowest`.
size_t WindowStart(size_t length, size_t window, size_t lowest) {
  // For "photo.jpg", nine characters with a window of 4, the search starts at 5, right on the dot.
  const size_t start = length > window ? length - window : 0;
  return start > lowest ? start : lowest;
}

// Position of the first "." in [from, length), or length.
size_t FirstDot(const char* name, size_t from, size_t length) {
  for (size_t i = from; i < length; ++i) {
    if (name[i] == '.') return i;
  }
  return length;
}

// Position of the last "." in [from, length), or length.
size_t LastDot(const char* name, size_t from, size_t length) {
  for (size_t i = length; i > from; --i) {
    if (name[i - 1] == '.') return i - 1;
  }
  return length;
}

// The last `character` searched from the second last position down to position 1;
// 0 when there is none.
size_t LastCharBeforeEnd(const char* text, size_t length, char character) {
  // The index is unsigned, so the loop has to end at 1; a text under two characters starts at 0
  // and skips it.
  for (size_t i = length >= 2 ? length - 2 : 0; i >= 1; --i) {
    if (text[i] == character) return i;
  }
  return 0;
}

bool IsForbiddenNameChar(unsigned char c) {
  return c < 0x20 || c == 0x7F || std::strchr("\"*/:<>?\\|", c) != nullptr;
}

}  // namespace

bool NamesEqualNoCase(const char* a, const char* b) {
  for (; *a && FoldCase(*a) == FoldCase(*b); ++a, ++b) {
  }
  // The loop also stops at the end of a; the names are equal only if b ends there too.
  return FoldCase(*a) == FoldCase(*b);
}

bool NameStartsWithNoCase(const char* name, const char* prefix, size_t n) {
  for (size_t i = 0; i < n && prefix[i]; ++i) {
    if (FoldCase(name[i]) != FoldCase(prefix[i])) return false;  // also ends at name's NUL
  }
  return true;
}

bool JoinEntryPath(char* out, size_t maxChars, const char* folder, const char* name) {
  const size_t folderLength = std::strlen(folder);
  const size_t nameLength = std::strlen(name);
  const size_t separator = (folderLength && folder[folderLength - 1] == '\\') ? 0 : 1;
  // Checked before anything is written, since `out` is only sure to hold maxChars characters and
  // the NUL.
  if (folderLength + separator + nameLength > maxChars) {
    out[0] = 0;
    return false;
  }
  // The folder may already stand in `out`, but the name must not overlap it, as memcpy copies it
  // after the folder.
  std::memmove(out, folder, folderLength);
  if (separator) out[folderLength] = '\\';
  std::memcpy(out + folderLength + separator, name, nameLength + 1);
  return true;
}

int SetFileExtension(char* name, const char* extension) {
  if (!extension || static_cast<unsigned char>(extension[0]) < '!') return 1;
  const size_t length = std::strlen(name);
  // The first dot in the window counts: "a.b.c" is searched from position 1 and cut to "a".
  const size_t cut = FirstDot(name, WindowStart(length, 4, 0), length);
  const bool addDot = std::strchr(extension, '.') == nullptr;
  // Tested before the cut, so that a refusal leaves the name as it was.
  if (cut + (addDot ? 1 : 0) + std::strlen(extension) > kOutChars) return 0;
  name[cut] = 0;
  if (addDot) std::strcat(name, ".");
  std::strcat(name, extension);
  return 1;
}

void StripFileExtension(char* name) {
  const size_t length = std::strlen(name);
  // The lowest position 1 keeps a leading dot, so ".ini" stays whole.
  name[FirstDot(name, WindowStart(length, 4, 1), length)] = 0;
}

char* GetFileExtension(const char* name, char* out) {
  const size_t length = std::strlen(name);
  const size_t dot = LastDot(name, WindowStart(length, 4, 1), length);
  if (dot == length) {
    out[0] = 0;
  } else {
    CopyCut(out, name + dot + 1, length - dot - 1);
  }
  return out;
}

char* GetLastPathPart(char* out, const char* path) {
  size_t length = std::strlen(path);
  if (length <= 1) {
    CopyCut(out, path, length);
    return out;
  }
  const size_t slash = LastCharBeforeEnd(path, length, '\\');
  // In "\abc" the search stops before position 0 and finds nothing, so the leading backslash is
  // skipped here.
  const size_t start = slash ? slash + 1 : (path[0] == '\\' ? 1 : 0);
  // "C:\dir\" has its separator at 2; dropping the last backslash leaves "dir".
  if (length > start && path[length - 1] == '\\') --length;
  CopyCut(out, path + start, length - start);
  return out;
}

char* GetBaseName(char* out, const char* path) {
  GetLastPathPart(out, path);
  const size_t length = std::strlen(out);
  // The window of 5 reaches the dot of "photo.jpeg", which GetFileExtension, with its window of 4,
  // does not see.
  out[LastDot(out, WindowStart(length, 5, 1), length)] = 0;
  return out;
}

char* CutAtLastChar(char* out, const char* text, char character) {
  const size_t length = std::strlen(text);
  const size_t at = LastCharBeforeEnd(text, length, character);
  CopyCut(out, text, at ? at : length);
  return out;
}

void TrimFolderSlashes(char* folder) {
  if (folder[0] == '\\' && folder[1] == '\\') return;
  // Moving strlen bytes from the second character on takes the NUL along.
  if (folder[0] == '\\') std::memmove(folder, folder + 1, std::strlen(folder));
  const size_t length = std::strlen(folder);
  if (length && folder[length - 1] == '\\') folder[length - 1] = 0;
}

void SanitizeFileName(char* name) {
  for (; *name; ++name) {
    if (IsForbiddenNameChar(static_cast<unsigned char>(*name))) *name = '_';
  }
}

void ShortenPathToChars(char* out, const char* path, int max) {
  const size_t length = std::strlen(path);
  const size_t limit = max <= 0 ? 0 : (static_cast<size_t>(max) > kOutChars ? kOutChars : static_cast<size_t>(max));
  if (length <= limit || limit < 5) {
    CopyCut(out, path, length < limit ? length : limit);
    return;
  }
  // Built apart from `out`, which may be the path's own buffer.
  char shortened[kOutChars + 1];
  // With a limit of 12, "C:\data\report.txt" keeps its last 8 characters and becomes
  // "C:..port.txt".
  const size_t tail = limit - 4;
  std::memcpy(shortened, path, 2);
  std::memcpy(shortened + 2, "..", 2);
  std::memcpy(shortened + 4, path + length - tail, tail);
  shortened[limit] = 0;
  std::memcpy(out, shortened, limit + 1);
}

void ShortenPathToWidth(TextWidthMeasure measure, void* context, char* out, const char* path, int maxWidth) {
  char whole[kOutChars + 1];
  // Measuring and shortening use this copy, so `out` may overlap the path.
  CopyCut(whole, path, std::strlen(path));
  if (measure(whole, context) <= maxWidth) {
    std::memcpy(out, whole, std::strlen(whole) + 1);
    return;
  }
  const size_t length = std::strlen(whole);
  const size_t drive = length < 2 ? length : 2;
  // Room for the drive, ".." and the longest rest tried (the rest less one character).
  char candidate[kOutChars + 3];
  std::memcpy(candidate, whole, drive);
  std::memcpy(candidate + drive, "..", 2);
  // Measures once per dropped character and stops while at least one character of the rest
  // remains.
  for (size_t skip = 1; drive + skip < length; ++skip) {
    std::memcpy(candidate + drive + 2, whole + drive + skip, length - drive - skip + 1);
    if (measure(candidate, context) <= maxWidth) {
      // A path of 255 characters less one, plus the two dots, makes 256, so this copy has to cut.
      CopyCut(out, candidate, std::strlen(candidate));
      return;
    }
  }
  candidate[drive + 2] = 0;
  std::memcpy(out, candidate, drive + 3);
}

int IsNameInList(const NameListSlot* list, const char* name) {
  // The slot count is tested first, so a full list is never read past its last slot.
  for (int i = 0; i < kNameListSlots && list[i][0]; ++i) {
    if (NamesEqualNoCase(list[i], name)) return 1;
  }
  return 0;
}
