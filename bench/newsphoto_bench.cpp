// Speed of the newsphoto reader and writer against plain file copying, on one disk:
//   read:  a 3000 x 2000 raw RGB newsphoto (18 MB in 256-byte 8:10 records) read from
//          its file and decoded by ReadIptcNewsphoto;
//   write: a format-10 RGB write of the same size with the JPEG coding left out (the
//          encoder hands back ready data of 6 MB a plane), three files.
//   decode: the read's decoding alone, of the file's bytes held in memory: what a read
//          costs beyond the page faults where the input is mapped, as the product's
//          Win32 file layer maps it.
// bench/newsphoto_vs_cat.sh runs this and times cat and dd bs=1M on the same files; the
// goal is within 1.2 x of them. Run by hand: newsphoto_bench folder [repeats [read]],
// where "read" leaves the write out; for figures that mean something, build without the
// sanitizers (-DPLATEWELL_SANITIZE=OFF).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/date_texts.h"
#include "base/grow_buffer.h"
#include "base/input_file_set.h"
#include "base/memory.h"
#include "image/byte_sink.h"
#include "image/encoder_services.h"
#include "image/iim_reader.h"
#include "image/iim_writer.h"
#include "image/image_record.h"
#include "image/load_file_set.h"

namespace {

constexpr int32_t kWidth = 3000, kHeight = 2000;
using Bytes = std::vector<uint8_t>;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Put(Bytes& f, int record, int number, const Bytes& value) {
  f.insert(f.end(), {0x1C, static_cast<uint8_t>(record), static_cast<uint8_t>(number),
                     static_cast<uint8_t>(value.size() >> 8), static_cast<uint8_t>(value.size())});
  f.insert(f.end(), value.begin(), value.end());
}

Bytes RawNewsphoto() {
  Bytes f;
  Put(f, 1, 0, {0, 4});
  Put(f, 2, 0, {0, 4});
  Put(f, 3, 20, {kWidth >> 8, kWidth & 0xFF});
  Put(f, 3, 30, {kHeight >> 8, kHeight & 0xFF});
  Put(f, 3, 60, {3, 4});
  Put(f, 3, 110, {0, 0, 0, 0});
  Put(f, 3, 135, {8, 8, 8});
  Put(f, 7, 10, {1});
  const size_t bytes = static_cast<size_t>(kWidth) * kHeight * 3;
  Bytes record(256);
  for (size_t at = 0; at < bytes; at += 256) {
    const size_t n = bytes - at < 256 ? bytes - at : 256;
    for (size_t i = 0; i < n; ++i) record[i] = static_cast<uint8_t>(1 + (at + i) % 251);
    Put(f, 8, 10, Bytes(record.begin(), record.begin() + static_cast<long>(n)));
  }
  Put(f, 9, 10, {0, 0, 0, 0});
  return f;
}

// The loader's way in the native build: the whole file read into a counted block.
double TimeRead(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  InputFileSet set;
  if (!DefaultLoadFileSetFunctions().open(&set, path.c_str())) std::abort();
  ImageRecord image{};
  InitImageRecord(&image);
  if (ReadIptcNewsphoto(&image, &set, 0) != 1 || image.width != kWidth) std::abort();
  FreeImage(&image);
  DefaultLoadFileSetFunctions().close(&set);
  return Seconds(start);
}

// The decoding of a file already in memory.
double TimeDecode(const Bytes& file, const std::string& path) {
  std::vector<char> name(path.begin(), path.end());
  name.push_back(0);
  const auto start = std::chrono::steady_clock::now();
  InputFileSet set;
  OpenMemoryFileSet(&set, file.data(), static_cast<int32_t>(file.size()), name.data());
  ImageRecord image{};
  InitImageRecord(&image);
  if (ReadIptcNewsphoto(&image, &set, 0) != 1 || image.width != kWidth) std::abort();
  FreeImage(&image);
  return Seconds(start);
}

class FileSink : public ByteSink {
 public:
  explicit FileSink(const std::string& path) : out_(path, std::ios::binary | std::ios::trunc) {}
  int Write(const void* data, int32_t n) override {
    out_.write(static_cast<const char*>(data), n);
    return out_ ? 1 : 0;
  }
  int32_t ReadHead(void*, int32_t) override { return 0; }
  bool Close() {
    out_.close();
    return !out_.fail();
  }

 private:
  std::ofstream out_;
};

class FileMaker : public IimFileMaker {
 public:
  int IsNameTaken(const char*) override { return 0; }
  ByteSink* CreateFile(const char* path) override {
    sinks_.push_back(new FileSink(path));
    return sinks_.back();
  }
  int CloseFile(ByteSink* file) override {
    auto* sink = static_cast<FileSink*>(file);
    const bool closed = sink->Close();
    delete sink;
    return closed ? 1 : 0;
  }

 private:
  std::vector<FileSink*> sinks_;
};

class BenchClock : public DateClock {
 public:
  uint64_t GetUtcNow() const override { return 134428895980000000ull; }
  uint64_t UtcToLocal(uint64_t utc) const override { return utc; }
};

// Ready "JPEG" data of one plane's size: the coding is not what is measured here.
int64_t ReadyData(GrowBuffer* out, const uint8_t* rows, int32_t width, int32_t height, int32_t channels, int32_t,
                  int) {
  const size_t n = static_cast<size_t>(width) * height * channels;
  return AppendGrowBuffer(out, rows, n) ? static_cast<int64_t>(n) : 0;
}

double TimeWrite(const std::string& folder) {
  EncoderServices e{};
  e.encodeJpegRows = ReadyData;
  SetEncoderServices(&e);
  const std::string output = folder + "/written.IIM";
  Bytes rows(static_cast<size_t>(kWidth) * 8 * 3);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i % 253);
  FileMaker maker;
  BenchClock clock;
  // The product writes each output to a new file (a temporary name); emptying the last
  // run's 18 MB first would time the freeing of their cached pages as well.
  for (const char* end : {".IIM", "_M.IIM", "_Y.IIM"}) std::remove((folder + "/written" + end).c_str());
  const auto start = std::chrono::steady_clock::now();
  FileSink main(output);
  IimWriterState w{};
  w.output = &main;
  w.outputPath = output.c_str();
  w.width = kWidth, w.height = kHeight, w.channels = 3;
  w.resolution = 300, w.quality = 90, w.maxNameLength = 255;
  w.files = &maker;
  w.clock = &clock;
  if (!IimAllocPlanes(&w)) std::abort();
  for (int32_t y = 0; y < kHeight; y += 8) IimAddRows(&w, rows.data(), 8);
  if (!IimWriteJpegObjects(&w) || !main.Close()) std::abort();
  const double seconds = Seconds(start);
  SetEncoderServices(nullptr);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: newsphoto_bench folder [repeats]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
  const bool readOnly = argc > 3 && std::strcmp(argv[3], "read") == 0;
  const std::string input = folder + "/raw_rgb.IIM";
  const Bytes file = RawNewsphoto();
  std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
  double read = 1e9, decode = 1e9, write = 1e9;
  for (int r = 0; r < repeats; ++r) {
    read = std::min(read, TimeRead(input));
    decode = std::min(decode, TimeDecode(file, input));
    if (!readOnly) write = std::min(write, TimeWrite(folder));
  }
  std::printf("read  %s: %.4f s\n", input.c_str(), read);
  std::printf("decode (the same bytes held in memory): %.4f s\n", decode);
  if (!readOnly)
    std::printf("write %s/written*.IIM (three files, JPEG coding left out): %.4f s\n", folder.c_str(), write);
  return 0;
}
