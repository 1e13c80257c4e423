// Reading what an input's bytes and its set path say before any reader sees them:
// where the image data starts (after a MacBinary header or leading junk before a
// JPEG stream), and which files a packed group path names.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kMaxSetFiles = 4;
constexpr int32_t kMinInputFileSize = 256;

// The offset of the image data in a file's bytes: 128 after a MacBinary header, the
// first FF D8 FF in the first kilobyte for files that are not of a known kind, else 0.
// Only files of more than 256 bytes are examined.
int32_t FindImageDataOffset(const uint8_t* bytes, int64_t size);

struct FileSetNames {
  int count;
  char paths[kMaxSetFiles][256];
};

// Splits a set path into full file paths. A set path is one file's path, or a packed
// group: the folder with its trailing backslash, one character below 32 giving the
// number of names (1 to 4), then each name ended by NUL. `bytes` bounds the buffer.
// Returns 1, or 0 for a count of 0 or above 4, a name that is empty, holds a path
// separator or runs past the buffer, or a full path over 255 characters.
int ParseFileSetPath(const char* path, size_t bytes, FileSetNames* out);
