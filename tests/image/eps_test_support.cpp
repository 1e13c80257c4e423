/*
 * Builds EPS and DCS files in memory for the tests and takes the written bytes apart again. An
 * EpsJob ties a writer context to its in-memory files, and the two write functions run that
 * context through begin, strips of rows and end. The reading side works on the finished bytes: the
 * declared count and the image data are located by their marker texts, starting from the same
 * offset. Missing output and missing markers come back as empty values, npos or -1, not as an
 * error.
 */
#include "eps_test_support.h"

#include <cstdio>
#include <cstring>

EpsJob::EpsJob(int32_t width, int32_t height, int32_t channels, int64_t disk) : files(disk) {
  InitEpsWriterContext(&context);
  context.files = &files;
  std::snprintf(context.outputPath, sizeof context.outputPath, "D:\\out\\pic.eps");
  context.maxNameLength = 64;
  context.width = width;
  context.height = height;
  context.channels = channels;
  context.resolution = 72;
  // Entries are ten bytes apart: c lands at offset 30, m at 40, y at 50 and k at 60, where the 31
  // copied bytes end.
  std::memcpy(context.extensionTable + 30, "c\0\0\0\0\0\0\0\0\0m\0\0\0\0\0\0\0\0\0y\0\0\0\0\0\0\0\0\0k", 31);
  const int32_t qualities[6] = {0, 95, 85, 75, 70, 65};
  std::memcpy(context.jpegQualityTable, qualities, sizeof qualities);
  context.cmykInkAmounts = 1;
}

Bytes EpsJob::output() const { return file(context.outputPath); }

std::string EpsJob::text() const {
  const Bytes b = output();
  return std::string(b.begin(), b.end());
}

Bytes EpsJob::file(const std::string& path) const {
  const Bytes* b = files.Output(path);
  return b ? *b : Bytes();
}

Bytes PatternRows(int32_t width, int32_t height, int32_t channels) {
  Bytes rows(static_cast<size_t>(width) * height * channels);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int32_t c = 0; c < channels; ++c)
        rows[(static_cast<size_t>(y) * width + x) * channels + c] = static_cast<uint8_t>((x * 7 + y * 13 + c * 31) & 255);
  return rows;
}

int WriteWholeEps(EpsJob* job, const Bytes& rows, int32_t strip) {
  EpsWriterContext* c = &job->context;
  int ok = BeginEpsOutput(c);
  const size_t rowBytes = static_cast<size_t>(c->width) * c->channels;
  for (int32_t y = 0; ok && y < c->height; y += strip) {
    // The last strip is cut to the rows that are left: 14 rows in strips of 8 go out as 8 and 6.
    const int32_t n = c->height - y < strip ? c->height - y : strip;
    ok = WriteEpsStrip(c, rows.data() + rowBytes * y, n);
  }
  // Ending runs even after a failed begin or strip, since the failure tests expect no file to be
  // left open afterwards.
  const int ended = EndEpsOutput(c);
  return ok && ended;
}

int WriteWholeDcs(EpsJob* job, const Bytes& rows) {
  EpsWriterContext* c = &job->context;
  int ok = WriteEpsDcsFile(c);
  // Plates take four samples a pixel whatever context.channels says, so the rows must be CMYK.
  const size_t rowBytes = static_cast<size_t>(c->width) * 4;
  for (int32_t y = 0; ok && y < c->height; y += 8) {
    const int32_t n = c->height - y < 8 ? c->height - y : 8;
    ok = WriteCmykRowsToPlates(c, rows.data() + rowBytes * y, n);
  }
  const int finished = FinishDcsFile(c);
  return ok && finished;
}

namespace {

size_t Find(const Bytes& b, const std::string& needle, size_t from) {
  if (needle.empty() || b.size() < needle.size()) return std::string::npos;
  for (size_t i = from; i + needle.size() <= b.size(); ++i)
    if (std::memcmp(b.data() + i, needle.data(), needle.size()) == 0) return i;
  return std::string::npos;
}

}  // namespace

int64_t DeclaredBinaryCount(const Bytes& file, size_t from) {
  const size_t at = Find(file, "%%BeginBinary:", from);
  if (at == std::string::npos) return -1;
  // Skips the 14 characters of the marker; the spaces after it pad a right-aligned count.
  size_t i = at + 14;
  while (i < file.size() && file[i] == ' ') ++i;
  int64_t v = 0;
  for (; i < file.size() && file[i] >= '0' && file[i] <= '9'; ++i) v = v * 10 + (file[i] - '0');
  return v;
}

Bytes DataSection(const Bytes& file, size_t from) {
  const size_t count = Find(file, "%%BeginBinary:", from);
  const size_t begin = count == std::string::npos ? count : Find(file, "beginimage\n", count);
  if (begin == std::string::npos) return Bytes();
  const size_t start = begin + 11;
  // Image bytes can happen to spell the end marker, so the declared count is tried before a
  // search.
  const int64_t declared = DeclaredBinaryCount(file, from);
  // The section ends at the marker the declared count points at, else at the first one.
  size_t end = declared >= 0 && start + declared + 13 <= file.size() &&
                       std::memcmp(file.data() + start + declared, "\n\r%%EndBinary", 13) == 0
                   ? start + static_cast<size_t>(declared)
                   : Find(file, "\n\r%%EndBinary", start);
  if (end == std::string::npos) return Bytes();
  return Bytes(file.begin() + static_cast<long>(start), file.begin() + static_cast<long>(end));
}

std::string LineStarting(const std::string& text, const std::string& prefix) {
  size_t at = text.rfind(prefix, 0) == 0 ? 0 : text.find("\n" + prefix);
  if (at == std::string::npos) return "";
  // A match after a newline points at the newline, which is stepped over. Position 0 alone does
  // not tell the cases apart, because the text may itself begin with that newline.
  if (at != 0 || text.rfind(prefix, 0) != 0) ++at;
  const size_t end = text.find_first_of("\r\n", at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

size_t Count(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

uint32_t Le32(const Bytes& b, size_t at) {
  // The top byte is cast first because shifting a promoted int by 24 could reach the sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
