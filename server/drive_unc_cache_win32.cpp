/*
 * Gives the network form of a path on a mapped drive, asking Windows for the share when the cache
 * cannot answer. For a path of the form "X:\..." MapDriveToUnc first checks a cached row against
 * the present connection and drops it when it is stale. Without a usable row it searches the
 * connected resources and remembers what it finds. Other paths are tried against the cache alone.
 * The cache is shared by all calls in the process.
 */
#include <windows.h>
#include <winnetwk.h>

#include <cstring>

#include "base/memory.h"
#include "server/drive_unc_cache.h"

namespace {

constexpr DWORD kFirstEnumBytes = 1600;

DriveUncCache g_cache;  // zero at start: cleared before its first use

void UpperCase(char* text) {
  const CaseFoldTable& fold = GetCaseFold();
  // The cast to unsigned char keeps characters above 127 from becoming negative table indexes.
  for (; *text; ++text) *text = static_cast<char>(fold.upper[static_cast<unsigned char>(*text)]);
}

// The drive "X:" of a path "X:\...", upper-cased; false for any other path.
bool DriveOf(const char* path, char* drive) {
  char letter = path[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  // The tests run left to right and stop at the first mismatch, so a path shorter than three
  // characters is not read past its NUL.
  if (letter < 'A' || letter > 'Z' || path[1] != ':' || path[2] != '\\') return false;
  drive[0] = letter;
  drive[1] = ':';
  drive[2] = 0;
  return true;
}

// True while the drive is still connected to the share the cache names.
bool IsRowCurrent(const char* drive, const char* network) {
  char remote[kDriveUncTextBytes];
  DWORD size = sizeof remote;
  // Any failure counts as not current, including a drive no longer connected or a remote name too
  // long for the buffer.
  if (WNetGetConnectionA(drive, remote, &size) != NO_ERROR) return false;
  return FoldEquals(GetCaseFold(), remote, network);
}

const char* CachedNetworkOf(const char* drive) {
  for (int i = 0; i < g_cache.count && i < kDriveUncRows; ++i) {
    if (FoldEquals(GetCaseFold(), g_cache.rows[i].drive, drive)) return g_cache.rows[i].network;
  }
  return nullptr;
}

// Looks through the connected disk resources for the drive; remembers and answers its
// network name (256 bytes) when found.
bool FindConnectedShare(const char* drive, char* network) {
  HANDLE enumeration = nullptr;
  if (WNetOpenEnumA(RESOURCE_CONNECTED, RESOURCETYPE_DISK, 0, nullptr, &enumeration) != NO_ERROR) return false;
  DWORD bufferBytes = kFirstEnumBytes;
  void* buffer = MemAlloc(bufferBytes);
  bool found = false;
  for (;;) {
    // A count of -1 asks for as many entries as the buffer holds.
    DWORD count = static_cast<DWORD>(-1);
    DWORD size = bufferBytes;
    const DWORD result = WNetEnumResourceA(enumeration, &count, buffer, &size);
    // The buffer grows to the size the call reports and the same request is repeated. Requiring a
    // larger size keeps the loop from retrying with an unchanged buffer.
    if (result == ERROR_MORE_DATA && size > bufferBytes) {
      MemFree(buffer);
      bufferBytes = size;
      buffer = MemAlloc(bufferBytes);
      continue;
    }
    // Also the normal way out once the list is exhausted, with found still false.
    if (result != NO_ERROR) break;
    const NETRESOURCEA* resources = static_cast<const NETRESOURCEA*>(buffer);
    for (DWORD i = 0; i < count && !found; ++i) {
      const char* local = resources[i].lpLocalName;
      const char* remote = resources[i].lpRemoteName;
      if (!local || !remote || !local[0]) continue;  // a resource without a local name is no drive
      char letter = local[0];
      if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
      // A share name that would not fit 256 bytes with its NUL is passed over, which makes the
      // copy below fit.
      if (letter != drive[0] || local[1] != ':' || std::strlen(remote) >= kDriveUncTextBytes) continue;
      std::strcpy(network, remote);
      found = true;
    }
    if (found) break;
  }
  WNetCloseEnum(enumeration);
  MemFree(buffer);
  if (found) RememberDriveUncPair(&g_cache, network, drive);
  return found;
}

}  // namespace

int MapDriveToUnc(char* out, const char* path) {
  out[0] = 0;
  if (!path) return 0;
  char drive[3];
  if (!DriveOf(path, drive)) {
    // The empty network text selects the drive-to-network direction of the lookup.
    char network[kDriveUncTextBytes] = "";
    char drivePath[kDriveUncTextBytes];
    if (std::strlen(path) >= sizeof drivePath) return 0;
    std::strcpy(drivePath, path);
    if (!LookUpDriveUncCache(&g_cache, network, drivePath, GetCaseFold())) return 0;
    std::strcpy(out, network);
    return 1;
  }
  const char* cached = CachedNetworkOf(drive);
  if (cached && !IsRowCurrent(drive, cached)) {
    ForgetDriveUncRow(&g_cache, drive);
    // The pointer leads into the row just forgotten, which may now hold another drive's share, so
    // it must not be used again.
    cached = nullptr;
  }
  char network[kDriveUncTextBytes];
  if (cached) {
    std::strcpy(network, cached);
  } else if (!FindConnectedShare(drive, network)) {
    return 0;
  }
  const size_t networkLength = std::strlen(network), restLength = std::strlen(path + 2);
  // The rest starts at the backslash after the colon, so no separator is needed: "X:\a.txt" on
  // "\\srv\data" becomes "\\SRV\DATA\A.TXT". A result over 255 characters answers 0 with out still
  // empty.
  if (networkLength + restLength >= kDriveUncTextBytes) return 0;
  std::memcpy(out, network, networkLength);
  std::memcpy(out + networkLength, path + 2, restLength + 1);
  UpperCase(out);
  return 1;
}
