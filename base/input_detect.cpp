/*
 * Decides from raw bytes where image data begins, and from a path buffer which files it names. The
 * offset search tries the 128-byte header first, then the signatures that mean offset 0, and scans
 * for a JPEG start only when both fail. The path split works apart from this and sets its count
 * only once the names have passed.
 */
#include "input_detect.h"

#include <algorithm>
#include <cstring>

#include "file_record.h"

namespace {

constexpr int64_t kMacBinaryHeader = 128;
constexpr int64_t kJpegSearchBytes = 1024;

bool IsMacBinary(const uint8_t* b, int64_t size) {
  // Beyond 129 bytes, b[128] and b[129] below can be read.
  if (size <= 129 || b[0] != 0 || b[74] != 0) return false;
  const int nameLength = b[1];
  if (nameLength < 1 || nameLength > 63) return false;
  const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(b + 2, 0, 63));  // bytes 2..64
  if (!nul) return false;
  const int64_t distance = nul - (b + 2);
  if (distance == nameLength) return true;
  // A first NUL later than the length byte says is accepted only with a JPEG start at 128: length
  // 5 with the NUL at distance 8 needs FF D8 there.
  return b[128] == 0xFF && b[129] == 0xD8 && distance >= nameLength;
}

bool HasKnownSignature(const uint8_t* b) {
  return std::memcmp(b, "8BPS", 4) == 0 || b[0] == 0x1C || (b[0] == 0xC5 && b[1] == 0xD0) ||
         (b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M') || (b[0] == 0xFF && b[1] == 0xD8) ||
         std::memcmp(b + 1, "!PS", 3) == 0;
}

int32_t FindJpegStart(const uint8_t* b, int64_t size) {
  const int64_t limit = std::min(kJpegSearchBytes, size);
  for (int64_t p = 0; p + 2 < limit; ++p) {
    if (b[p] == 0xFF && b[p + 1] == 0xD8 && b[p + 2] == 0xFF) return static_cast<int32_t>(p);
  }
  return 0;
}

bool IsNameSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

int32_t FindImageDataOffset(const uint8_t* bytes, int64_t size) {
  if (!bytes || size <= kMinInputFileSize) return 0;
  if (IsMacBinary(bytes, size)) return static_cast<int32_t>(kMacBinaryHeader);
  if (HasKnownSignature(bytes)) return 0;
  return FindJpegStart(bytes, size);
}

int ParseFileSetPath(const char* path, size_t bytes, FileSetNames* out) {
  out->count = 0;
  if (!path || bytes == 0) return 0;
  const size_t length = strnlen(path, bytes);
  if (length == bytes) return 0;  // no terminating NUL inside the buffer
  const char* slash = nullptr;
  for (size_t i = length; i-- > 0;) {
    if (path[i] == '\\') {
      slash = path + i;
      break;
    }
  }
  // With no backslash, 32 selects the single-path branch. A path ending in a backslash gives
  // marker 0 and is refused below.
  const unsigned char marker = slash ? static_cast<unsigned char>(slash[1]) : 32;
  if (marker >= 32) {
    if (length == 0 || length > static_cast<size_t>(kMaxPathChars)) return 0;
    std::memcpy(out->paths[0], path, length + 1);
    out->count = 1;
    return 1;
  }
  const int count = marker;
  if (count < 1 || count > kMaxSetFiles) return 0;
  const size_t folderLength = static_cast<size_t>(slash - path) + 1;
  size_t pos = folderLength + 1;
  for (int i = 0; i < count; ++i) {
    if (pos >= bytes) return 0;
    const size_t nameLength = strnlen(path + pos, bytes - pos);
    // Reaching the end of the buffer means the name has no NUL.
    if (nameLength == 0 || pos + nameLength >= bytes) return 0;
    if (std::any_of(path + pos, path + pos + nameLength, IsNameSeparator)) return 0;
    if (folderLength + nameLength > static_cast<size_t>(kMaxPathChars)) return 0;
    std::memcpy(out->paths[i], path, folderLength);
    std::memcpy(out->paths[i] + folderLength, path + pos, nameLength);
    out->paths[i][folderLength + nameLength] = 0;
    pos += nameLength + 1;
  }
  out->count = count;
  return 1;
}
