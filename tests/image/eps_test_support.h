// Helpers of the EPS and DCS tests: a writer context over files in memory, whole files
// written from tight rows, and small views of the written text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image/eps_writer.h"
#include "tests/support/memory_eps_files.h"

using Bytes = std::vector<uint8_t>;

struct EpsJob {
  explicit EpsJob(int32_t width = 10, int32_t height = 14, int32_t channels = 1, int64_t disk = -1);
  MemoryEpsFiles files;
  EpsWriterContext context;
  // The output as written (empty when there is none).
  Bytes output() const;
  std::string text() const;
  Bytes file(const std::string& path) const;
};

// Rows of a pattern: sample c of pixel (x, y) is (x * 7 + y * 13 + c * 31) & 255.
Bytes PatternRows(int32_t width, int32_t height, int32_t channels);

// Format 4 in strips of `strip` rows; 1 when every call answered 1.
int WriteWholeEps(EpsJob* job, const Bytes& rows, int32_t strip = 8);
// Formats 5 and 6 in strips of 8 rows.
int WriteWholeDcs(EpsJob* job, const Bytes& rows);

// The image data between "beginimage\n" and "\n\r%%EndBinary" of the first body from
// `from`; empty when the markers are missing.
Bytes DataSection(const Bytes& file, size_t from = 0);
// The value of the first "%%BeginBinary:" from `from`, or -1.
int64_t DeclaredBinaryCount(const Bytes& file, size_t from = 0);
// The first line that begins with `prefix`, without its line end, or "".
std::string LineStarting(const std::string& text, const std::string& prefix);
size_t Count(const std::string& text, const std::string& needle);
uint32_t Le32(const Bytes& b, size_t at);
