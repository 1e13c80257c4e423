#include "eps_file_writer.h"

#include <cstring>

#include "base/memory.h"
#include "eps_files.h"

namespace {

constexpr int64_t kLargestWrite = 1 << 30;

}  // namespace

EpsFileWriter::~EpsFileWriter() { MemFree(block_); }

void EpsFileWriter::Attach(EpsOutputFile* file) {
  file_ = file;
  used_ = 0;
  position_ = 0;
  failed_ = file == nullptr;
  if (!block_) block_ = static_cast<uint8_t*>(MemAlloc(kEpsWriteBlock));
}

bool EpsFileWriter::Reserve(int64_t n) {
  if (failed_ || !file_) return false;
  if (n < 0 || position_ + n > kEpsMaxFileBytes) {
    failed_ = true;
    return false;
  }
  return true;
}

int EpsFileWriter::WriteThrough(const uint8_t* data, int64_t n) {
  while (n > 0) {
    const int32_t part = static_cast<int32_t>(n < kLargestWrite ? n : kLargestWrite);
    if (!file_->Write(data, part)) {
      failed_ = true;
      return 0;
    }
    data += part;
    n -= part;
  }
  return 1;
}

int EpsFileWriter::Flush() {
  if (failed_ || !file_) return 0;
  if (used_ > 0 && !WriteThrough(block_, used_)) return 0;
  used_ = 0;
  return 1;
}

int EpsFileWriter::Write(const void* data, int64_t n) {
  if (!Reserve(n)) return 0;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  position_ += n;
  if (n >= kEpsWriteBlock) return Flush() && WriteThrough(bytes, n) ? 1 : 0;
  while (n > 0) {
    const int64_t room = kEpsWriteBlock - used_;
    const int64_t part = n < room ? n : room;
    std::memcpy(block_ + used_, bytes, static_cast<size_t>(part));
    used_ += static_cast<int32_t>(part);
    bytes += part;
    n -= part;
    if (used_ == kEpsWriteBlock && !Flush()) return 0;
  }
  return 1;
}

int EpsFileWriter::WriteText(const char* text) { return Write(text, static_cast<int64_t>(std::strlen(text))); }

int EpsFileWriter::WriteZeros(int64_t n) {
  static const uint8_t kZeros[4096] = {};
  while (n > 0) {
    const int64_t part = n < static_cast<int64_t>(sizeof kZeros) ? n : static_cast<int64_t>(sizeof kZeros);
    if (!Write(kZeros, part)) return 0;
    n -= part;
  }
  return failed_ ? 0 : 1;
}

int EpsFileWriter::WriteAt(int64_t position, const void* data, int32_t n) {
  if (failed_ || !file_ || position < 0 || n < 0 || position + n > position_) {
    failed_ = true;
    return 0;
  }
  if (!Flush()) return 0;
  if (!file_->Seek(position) || !file_->Write(data, n) || !file_->Seek(position_)) {
    failed_ = true;
    return 0;
  }
  return 1;
}

int EpsFileWriter::AppendFile(EpsOutputFile* source, int64_t length) {
  if (!Reserve(length) || !source || !Flush() || !source->Seek(0)) {
    failed_ = true;
    return 0;
  }
  while (length > 0) {
    const int32_t want = static_cast<int32_t>(length < kEpsWriteBlock ? length : kEpsWriteBlock);
    const int32_t got = source->Read(block_, want);
    if (got < 1 || got > want || !file_->Write(block_, got)) {
      failed_ = true;
      return 0;
    }
    position_ += got;
    length -= got;
  }
  return 1;
}
