// The EPS writers' way onto one output file: writes gathered in a block, the
// position kept as 64 bits, bytes patched at earlier positions (the byte count, the DOS
// header), whole files appended, and a sticky failure: once a write, seek or read has
// failed, nothing more is written and Failed() says so. A file may not grow beyond
// 2,147,483,647 bytes (the DOS header and the DCS plate lines hold 32-bit values).
#pragma once
#include <cstdint>

class EpsOutputFile;

// A single body writes in 1 MiB blocks; the four DCS plates, written side by side,
// in 512 KiB blocks each, so that what they fill at once stays in the cache.
constexpr int32_t kEpsWriteBlock = 1024 * 1024;
constexpr int32_t kEpsPlateWriteBlock = 512 * 1024;
constexpr int64_t kEpsMaxFileBytes = 2147483647;

class EpsFileWriter {
 public:
  EpsFileWriter() = default;
  ~EpsFileWriter();
  EpsFileWriter(const EpsFileWriter&) = delete;
  EpsFileWriter& operator=(const EpsFileWriter&) = delete;

  // Starts writing a new, empty file at position 0; with a `base`, the writer's
  // position 0 is that byte of a file other writers share, so every flush seeks first.
  void Attach(EpsOutputFile* file, int64_t base = -1, int32_t blockBytes = kEpsWriteBlock);
  // Carries on at `position` (flushing first); for a shared file.
  int MoveTo(int64_t position);
  EpsOutputFile* file() const { return file_; }

  int Write(const void* data, int64_t n);
  int WriteText(const char* text);
  int WriteZeros(int64_t n);
  // Room for n bytes (at most a block) to fill in place, or null; Commit then takes
  // the first `used` of them (at most n).
  uint8_t* Claim(int64_t n);
  int Commit(int64_t used);
  // Everything gathered goes to the file.
  int Flush();
  // Overwrites n bytes at an earlier `position` and returns to the end.
  int WriteAt(int64_t position, const void* data, int32_t n);
  // Appends the first `length` bytes of `source`, read from its start a block at a
  // time.
  int AppendFile(EpsOutputFile* source, int64_t length);

  int64_t Position() const { return position_; }
  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }

 private:
  bool Reserve(int64_t n);
  int WriteThrough(const uint8_t* data, int64_t n);

  EpsOutputFile* file_ = nullptr;
  uint8_t* block_ = nullptr;
  int32_t blockBytes_ = 0;
  int32_t used_ = 0;
  int64_t position_ = 0;  // the logical end: what the file holds plus what is gathered
  int64_t base_ = 0;      // the file's byte at position 0
  bool shared_ = false;
  bool failed_ = false;
};
