// Speed of the EPS and DCS writer on a 3000 x 2000 CMYK image, one thread, all files in
// one folder (the same disk): EPS binary against writing the same bytes raw in 1 MiB
// blocks (goal: within 1.3 x), DCS 2.0 binary (within 2.5 x: the plates are written,
// read and written again), DCS 1.0 binary (within 1.3 x); and the kernels: EncodeHexText
// and the plate split (goal: 500 MB/s of input each), EncodeAscii85 (300 MB/s), with
// memcpy as the reference. Run by hand: eps_bench [folder] [repeats], from an optimised
// build without the sanitizers (-DPLATEWELL_SANITIZE=OFF).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/eps_encoding.h"
#include "image/eps_files.h"
#include "image/eps_writer.h"
#include "stream_room.h"

namespace {

constexpr int32_t kWidth = 3000, kHeight = 2000;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best time of `body`; `cleanup` (removing what it wrote) runs untimed after each.
template <typename Body, typename Cleanup>
double Best(int repeats, Body body, Cleanup cleanup) {
  double best = 1e9;
  for (int i = 0; i < repeats; ++i) {
    const auto start = std::chrono::steady_clock::now();
    body();
    const double s = Seconds(start);
    cleanup();
    if (s < best) best = s;
  }
  return best;
}

template <typename Body>
double Best(int repeats, Body body) {
  return Best(repeats, body, [] {});
}

// Files on plain streams; scratch files beside the outputs.
class StreamFile : public EpsOutputFile {
 public:
  StreamFile(std::FILE* f, std::string path, bool scratch) : f_(f), path_(std::move(path)), scratch_(scratch) {}
  int Write(const void* data, int32_t n) override { return std::fwrite(data, 1, static_cast<size_t>(n), f_) == static_cast<size_t>(n); }
  int32_t Read(void* data, int32_t n) override { return static_cast<int32_t>(std::fread(data, 1, static_cast<size_t>(n), f_)); }
  int Seek(int64_t position) override { return std::fseek(f_, static_cast<long>(position), SEEK_SET) == 0; }
  void Preallocate(int64_t bytes) override { ReserveStreamRoom(f_, bytes); }
  int64_t Size() override {
    const long here = std::ftell(f_);
    std::fseek(f_, 0, SEEK_END);
    const long end = std::ftell(f_);
    std::fseek(f_, here, SEEK_SET);
    return end;
  }
  int Close() override {
    const int ok = f_ && std::fclose(f_) == 0;
    f_ = nullptr;
    return ok;
  }
  std::FILE* f_;
  std::string path_;
  bool scratch_;
};

class StreamFiles : public EpsFileServices {
 public:
  explicit StreamFiles(std::string folder) : folder_(std::move(folder)) {}
  EpsOutputFile* CreateOutput(const char* finalPath) override {
    std::FILE* f = std::fopen(finalPath, "w+b");
    if (f) made_.push_back(finalPath);
    return f ? new StreamFile(f, finalPath, false) : nullptr;
  }
  int IsNameTaken(const char* path) override {
    for (const std::string& m : made_)
      if (m == path) return 1;
    return 0;
  }
  EpsOutputFile* CreateScratch(const char* prefix) override {
    const std::string path = folder_ + "/" + prefix + std::to_string(++scratch_) + ".tmp";
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    return f ? new StreamFile(f, path, true) : nullptr;
  }
  void Release(EpsOutputFile* file) override {
    auto* own = static_cast<StreamFile*>(file);
    if (own->f_) std::fclose(own->f_);
    if (own->scratch_) std::remove(own->path_.c_str());
    delete own;
  }
  void RemoveOutputs() {
    for (const std::string& m : made_) std::remove(m.c_str());
    made_.clear();
  }

 private:
  std::string folder_;
  std::vector<std::string> made_;
  int scratch_ = 0;
};

std::vector<uint8_t> CmykImage() {
  std::vector<uint8_t> rows(static_cast<size_t>(kWidth) * kHeight * 4);
  uint32_t seed = 7;
  for (size_t i = 0; i < rows.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    rows[i] = static_cast<uint8_t>(((i / 4) % kWidth) * 255 / kWidth + (i % 4) * 40 + (seed >> 29));
  }
  return rows;
}

int64_t WriteFormat(StreamFiles* files, const std::string& folder, int format, const std::vector<uint8_t>& rows) {
  EpsWriterContext c;
  InitEpsWriterContext(&c);
  c.files = files;
  std::snprintf(c.outputPath, sizeof c.outputPath, "%s/bench.eps", folder.c_str());
  c.maxNameLength = 255;
  c.width = kWidth;
  c.height = kHeight;
  c.channels = 4;
  c.resolution = 300;
  c.dcs2Flag = format == 6;
  c.cmykInkAmounts = format == 4 ? 1 : 0;
  std::memcpy(c.extensionTable + 30, "c\0\0\0\0\0\0\0\0\0m\0\0\0\0\0\0\0\0\0y\0\0\0\0\0\0\0\0\0k", 31);
  const size_t strip = static_cast<size_t>(kWidth) * 4 * 8;
  int ok;
  if (format == 4) {
    ok = BeginEpsOutput(&c);
    for (int32_t y = 0; ok && y < kHeight; y += 8) ok = WriteEpsBand(&c, rows.data() + strip * (y / 8), 8);
    ok = EndEpsOutput(&c) && ok;
  } else {
    ok = WriteEpsDcsFile(&c);
    for (int32_t y = 0; ok && y < kHeight; y += 8) ok = WriteCmykRowsToPlates(&c, rows.data() + strip * (y / 8), 8);
    ok = FinishDcsFile(&c) && ok;
  }
  return ok ? c.bytesWritten : -1;
}

// The same bytes in 1 MiB blocks, taken from the image (so that they come from memory
// as the writer's do).
double WriteRaw(const std::string& folder, const std::vector<uint8_t>& source, int64_t bytes) {
  const std::string path = folder + "/bench.raw";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return -1;
  const int64_t block = 1 << 20;
  for (int64_t at = 0; at < bytes; at += block) {
    const int64_t n = bytes - at < block ? bytes - at : block;
    std::fwrite(source.data() + at % static_cast<int64_t>(source.size() - block), 1, static_cast<size_t>(n), f);
  }
  std::fclose(f);
  return 0;
}

void Rate(const char* name, double seconds, double bytes, double goal) {
  const double rate = bytes / seconds / 1e6;
  std::printf("%-28s %8.4f s %9.1f MB/s%s\n", name, seconds, rate, goal > 0 ? (rate >= goal ? "  (goal met)" : "  (BELOW GOAL)") : "");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::vector<uint8_t> rows = CmykImage();
  StreamFiles files(folder);

  struct Format {
    const char* name;
    int code;
    double goal;
  };
  for (const Format& f : {Format{"EPS binary", 4, 1.3}, Format{"DCS 1.0 binary", 5, 1.3}, Format{"DCS 2.0 binary", 6, 2.5}}) {
    // The writer and the raw copy take turns, so that both meet the same state of the
    // machine and its disk.
    int64_t bytes = 0;
    double written = 1e9, raw = 1e9;
    const std::string rawPath = folder + "/bench.raw";
    for (int i = 0; i < repeats; ++i) {
      written = std::min(written, Best(1, [&] { bytes = WriteFormat(&files, folder, f.code, rows); },
                                       [&] { files.RemoveOutputs(); }));
      if (bytes < 0) {
        std::printf("%s: the writer failed\n", f.name);
        return 1;
      }
      raw = std::min(raw, Best(1, [&] { WriteRaw(folder, rows, bytes); }, [&] { std::remove(rawPath.c_str()); }));
    }
    std::printf("%-16s %10lld bytes %8.4f s, raw %8.4f s: %.2f x (goal %.1f x)%s\n", f.name,
                static_cast<long long>(bytes), written, raw, written / raw, f.goal,
                written / raw <= f.goal ? "" : "  BELOW GOAL");
  }

  const int64_t n = static_cast<int64_t>(rows.size());
  std::vector<char> text(static_cast<size_t>(HexTextCapacity(n) > Ascii85TextCapacity(n) ? HexTextCapacity(n)
                                                                                         : Ascii85TextCapacity(n)));
  std::vector<uint8_t> copy(rows.size()), planes(rows.size());
  Rate("memcpy (reference)", Best(repeats, [&] { std::memcpy(copy.data(), rows.data(), rows.size()); }), n, 0);
  Rate("EncodeHexText", Best(repeats, [&] {
         int32_t counter = 0;
         EncodeHexText(&counter, text.data(), rows.data(), n, 1);
       }), n, 500);
  Rate("plate split", Best(repeats, [&] {
         const int64_t pixels = n / 4;
         uint8_t* const p[4] = {planes.data(), planes.data() + pixels, planes.data() + 2 * pixels,
                                planes.data() + 3 * pixels};
         SplitCmykPlanes(rows.data(), pixels, p, 0xFF);
       }), n, 500);
  Rate("EncodeAscii85", Best(repeats, [&] {
         Ascii85EncoderState s;
         StartAscii85(&s);
         EncodeAscii85(&s, text.data(), rows.data(), n, 1);
       }), n, 300);
  return 0;
}
