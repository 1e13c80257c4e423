// Reads and writes a 256 MiB file in 64 KiB blocks through the file record layer and
// through plain ReadFile/WriteFile on the same machine, warm cache, and prints the
// throughput of each and their ratio. Run by hand: file_record_bench [folder].
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/file_record.h"

namespace {

// The four pass functions each hand Measure a body that opens the file, moves it block by block
// and closes it, so the cost of opening and closing counts in the rate. They share one path and
// one block buffer, both owned by main. The write passes must run first, because the read passes
// need the full file they leave behind; the file is deleted after the last read.
constexpr int32_t kBlock = 64 * 1024;
// A whole multiple of kBlock: 4096 blocks, so the write loops end exactly on this size and the
// file holds no partial block.
constexpr int64_t kTotal = 256ll * 1024 * 1024;

double Seconds(LARGE_INTEGER start, LARGE_INTEGER end) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Runs the body once and returns MiB per second, so higher is faster: a body that takes 0.5 s
// gives 256 / 0.5 = 512.
template <typename Body>
double Measure(Body body) {
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  body();
  QueryPerformanceCounter(&end);
  return static_cast<double>(kTotal) / (1024.0 * 1024.0) / Seconds(start, end);
}

double WriteRecord(const std::string& path, const std::vector<char>& block) {
  return Measure([&] {
    FileRecord r;
    CreateFileRecord(&r, path.c_str(), 0, 0);
    for (int64_t done = 0; done < kTotal; done += kBlock) WriteFileRecord(&r, block.data(), kBlock);
    CloseFileRecord(&r);
  });
}

double WritePlain(const std::string& path, const std::vector<char>& block) {
  return Measure([&] {
    // CREATE_ALWAYS empties the file left by the pass before, so each plain write starts from zero
    // length.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    DWORD written;
    for (int64_t done = 0; done < kTotal; done += kBlock) WriteFile(h, block.data(), kBlock, &written, nullptr);
    CloseHandle(h);
  });
}

double ReadRecord(const std::string& path, std::vector<char>& block) {
  return Measure([&] {
    FileRecord r;
    OpenFileRecord(&r, path.c_str(), kFileRead);
    while (ReadFileRecord(&r, block.data(), kBlock) == kBlock) {
    }
    CloseFileRecord(&r);
  });
}

double ReadPlain(const std::string& path, std::vector<char>& block) {
  return Measure([&] {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    DWORD got = 0;
    // At the end of the file ReadFile still succeeds but reports 0 bytes, so it is the comparison
    // with the block size that ends the loop.
    while (ReadFile(h, block.data(), kBlock, &got, nullptr) && got == static_cast<DWORD>(kBlock)) {
    }
    CloseHandle(h);
  });
}

}  // namespace

int main(int argc, char** argv) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = argc > 1 ? argv[1] : temp;
  const std::string path = folder + "\\platewell_bench.bin";
  std::vector<char> block(kBlock, 'p');

  WritePlain(path, block);  // warm the cache and the file system
  const double writePlain = WritePlain(path, block);
  const double writeRecord = WriteRecord(path, block);
  // The rate is dropped: this pass is there to bring the file into the cache before the two timed
  // reads.
  ReadPlain(path, block);
  const double readPlain = ReadPlain(path, block);
  const double readRecord = ReadRecord(path, block);
  DeleteFileA(path.c_str());

  // Plain rate over record rate equals record time over plain time: 500 against 400 MB/s prints
  // 1.250, and above 1 the record layer is the slower.
  std::printf("write: FileRecord %.0f MB/s, WriteFile %.0f MB/s, ratio %.3f\n", writeRecord, writePlain,
              writePlain / writeRecord);
  std::printf("read:  FileRecord %.0f MB/s, ReadFile  %.0f MB/s, ratio %.3f\n", readRecord, readPlain,
              readPlain / readRecord);
  return 0;
}
