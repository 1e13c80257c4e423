// Writes a 3000 x 2000 CMYK TIFF (24 MB) with WriteTiffFileHeader and WriteTiffRows in
// strips of 8 rows through the file record layer, best of five, and writes the same
// image as input.tif so that "tiffcp -c none input.tif copy.tif" can be timed on the
// same disk by hand. Run by hand: tiff_writer_bench [folder].
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image/file_record_io.h"
#include "image/tiff_writer.h"

namespace {

constexpr int32_t kWidth = 3000, kHeight = 2000, kChannels = 4;

double Seconds(LARGE_INTEGER start, LARGE_INTEGER end) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool WriteTiff(const std::string& path, const std::vector<uint8_t>& rows) {
  FileRecord record;
  if (!CreateFileRecord(&record, path.c_str(), 0, 0)) return false;
  FileRecordSink sink(&record);
  TiffWriterState w{};
  w.output = &sink;
  w.width = kWidth;
  w.height = kHeight;
  w.channels = kChannels;
  w.resolution = 300;
  bool ok = WriteTiffFileHeader(&w) == 1;
  const size_t rowBytes = static_cast<size_t>(kWidth) * kChannels;
  for (int32_t y = 0; ok && y < kHeight; y += 8) ok = WriteTiffRows(&w, rows.data() + rowBytes * y, 8) == 1;
  return CloseFileRecord(&record) == 1 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  std::vector<uint8_t> rows(static_cast<size_t>(kWidth) * kHeight * kChannels);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 13 >> 3);
  WriteTiff(folder + "\\input.tif", rows);
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    if (!WriteTiff(folder + "\\bench.tif", rows)) {
      std::printf("write failed\n");
      return 1;
    }
    QueryPerformanceCounter(&end);
    const double s = Seconds(start, end);
    if (s < best) best = s;
  }
  std::printf("WriteTiffFileHeader + WriteTiffRows, %d x %d CMYK (%.1f MB): %.3f s, %.0f MB/s\n", kWidth, kHeight,
              rows.size() / 1e6, best, rows.size() / 1e6 / best);
  DeleteFileA((folder + "\\bench.tif").c_str());
  return 0;
}
