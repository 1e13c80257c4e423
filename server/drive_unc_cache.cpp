/*
 * Translates paths between drive letters and network shares using a small table of pairs. The used
 * rows are kept together at the front, which lets searches stop at the count, and adding and
 * forgetting both preserve this. Lookup goes in either direction: it matches a cached text as a
 * whole-component prefix and joins its counterpart to the rest of the path.
 */
#include "server/drive_unc_cache.h"

#include <cstring>

namespace {

constexpr size_t kMaxChars = kDriveUncTextBytes - 1;

// A cached text without a trailing backslash, as the prefix it stands for.
size_t PrefixLength(const char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == '\\') --n;
  // "X:\" counts as 2 characters. A text of backslashes alone counts as 0, which
  // BeginsWithComponent refuses, so it cannot match every path.
  return n;
}

bool BeginsWithComponent(const CaseFoldTable& fold, const char* text, const char* prefix, size_t n) {
  if (n == 0 || std::strlen(text) < n || !FoldEqualsN(fold, text, prefix, n)) return false;
  // The prefix must end at a component boundary, so "\\srv\data" does not match "\\srv\database".
  return text[n] == 0 || text[n] == '\\';
}

bool JoinInto(char* out, const char* head, size_t headLength, const char* separator, const char* rest) {
  const size_t separatorLength = std::strlen(separator), restLength = std::strlen(rest);
  // Tested before anything is written, so a result that is too long leaves the output untouched.
  if (headLength + separatorLength + restLength > kMaxChars) return false;
  char joined[kDriveUncTextBytes];
  std::memcpy(joined, head, headLength);
  std::memcpy(joined + headLength, separator, separatorLength);
  std::memcpy(joined + headLength + separatorLength, rest, restLength + 1);
  // Copies the full 256 bytes however short the text is, so the output buffer must be that large.
  std::memcpy(out, joined, kDriveUncTextBytes);
  return true;
}

int RowCount(const DriveUncCache* cache) {
  // Clamps the stored count to 0..64, keeping the row loops inside the array.
  return cache->count < 0 ? 0 : (cache->count > kDriveUncRows ? kDriveUncRows : cache->count);
}

}  // namespace

void ClearDriveUncCache(DriveUncCache* cache) { std::memset(cache, 0, sizeof(*cache)); }

void RememberDriveUncPair(DriveUncCache* cache, const char* network, const char* drive) {
  if (!cache || !network || !drive || !network[0] || !drive[0]) return;
  if (std::strlen(network) > kMaxChars || std::strlen(drive) > kMaxChars) return;
  const CaseFoldTable& fold = GetCaseFold();
  int row = -1;
  for (int i = 0; i < RowCount(cache); ++i) {
    if (FoldEquals(fold, cache->rows[i].drive, drive)) row = i;
  }
  if (row < 0) {
    if (RowCount(cache) >= kDriveUncRows) return;
    row = RowCount(cache);
    cache->count = row + 1;
  }
  std::strcpy(cache->rows[row].network, network);
  std::strcpy(cache->rows[row].drive, drive);
}

void ForgetDriveUncRow(DriveUncCache* cache, const char* drive) {
  if (!cache || !drive) return;
  const CaseFoldTable& fold = GetCaseFold();
  for (int i = 0; i < RowCount(cache); ++i) {
    if (!FoldEquals(fold, cache->rows[i].drive, drive)) continue;
    const int last = RowCount(cache) - 1;
    // The last row moves into the gap to keep the used rows contiguous, so the order of rows can
    // change.
    if (i != last) cache->rows[i] = cache->rows[last];
    std::memset(&cache->rows[last], 0, sizeof(DriveUncRow));
    cache->count = last;
    return;
  }
}

int LookUpDriveUncCache(const DriveUncCache* cache, char* network, char* drivePath, const CaseFoldTable& fold) {
  if (!cache || !network || !drivePath) return 0;
  for (int i = 0; i < RowCount(cache); ++i) {
    const DriveUncRow& row = cache->rows[i];
    if (network[0]) {
      const size_t n = PrefixLength(row.network);
      if (BeginsWithComponent(fold, network, row.network, n)) {
        // With the row "\\srv\data" and "X:", "\\srv\data\a.txt" gives "X:\a.txt". The first
        // matching row decides: if its result is too long, later rows are not tried.
        return JoinInto(drivePath, row.drive, PrefixLength(row.drive), "", network + n) ? 1 : 0;
      }
    } else {
      const size_t n = PrefixLength(row.drive);
      if (BeginsWithComponent(fold, drivePath, row.drive, n)) {
        const char* rest = drivePath + n;
        // "X:\a.txt" brings its own backslash, while a bare "X:" has one added and gives
        // "\\srv\data\".
        return JoinInto(network, row.network, PrefixLength(row.network), rest[0] == '\\' ? "" : "\\", rest) ? 1 : 0;
      }
    }
  }
  return 0;
}
