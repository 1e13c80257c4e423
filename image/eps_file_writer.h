// The EPS writers' way onto one output file: writes gathered in a 256 KiB block, the
// position kept as 64 bits, bytes patched at earlier positions (the byte count, the DOS
// header), whole files appended, and a sticky failure: once a write, seek or read has
// failed, nothing more is written and Failed() says so. A file may not grow beyond
// 2,147,483,647 bytes (the DOS header and the DCS plate lines hold 32-bit values).
#pragma once
#include <cstdint>

class EpsOutputFile;

constexpr int32_t kEpsWriteBlock = 256 * 1024;
constexpr int64_t kEpsMaxFileBytes = 2147483647;

class EpsFileWriter {
 public:
  EpsFileWriter() = default;
  ~EpsFileWriter();
  EpsFileWriter(const EpsFileWriter&) = delete;
  EpsFileWriter& operator=(const EpsFileWriter&) = delete;

  // Starts writing a new, empty file at position 0.
  void Attach(EpsOutputFile* file);
  EpsOutputFile* file() const { return file_; }

  int Write(const void* data, int64_t n);
  int WriteText(const char* text);
  int WriteZeros(int64_t n);
  // Everything gathered goes to the file.
  int Flush();
  // Overwrites n bytes at an earlier `position` and returns to the end.
  int WriteAt(int64_t position, const void* data, int32_t n);
  // Appends the first `length` bytes of `source`, read from its start in blocks of
  // 256 KiB.
  int AppendFile(EpsOutputFile* source, int64_t length);

  int64_t Position() const { return position_; }
  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }

 private:
  bool Reserve(int64_t n);
  int WriteThrough(const uint8_t* data, int64_t n);

  EpsOutputFile* file_ = nullptr;
  uint8_t* block_ = nullptr;
  int32_t used_ = 0;
  int64_t position_ = 0;  // the logical end: what the file holds plus what is gathered
  bool failed_ = false;
};
