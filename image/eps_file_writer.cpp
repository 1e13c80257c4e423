/*
 * Gathers small writes in a heap block and sends them to the output file a block at a time.
 * position_ counts the gathered bytes too, so the block's content belongs at position_ - used_,
 * and the flushing, patching and appending code rests on that. Blocks come from a pool that all
 * writers share under a lock; a writer itself has no lock. Call Attach first and Flush last,
 * because neither Attach nor the destructor writes out gathered bytes.
 */
#include "eps_file_writer.h"

#include <cstring>
#include <mutex>

#include "base/memory.h"
#include "eps_files.h"

namespace {

// The file's Write takes a 32-bit count, so larger data goes out in parts: 2,147,483,647 bytes as
// 1,073,741,824 and then 1,073,741,823.
constexpr int64_t kLargestWrite = 1 << 30;

// Write blocks kept for the next writer. The server writes file after file, and a block
// had anew is fresh memory each time: a page fault and a page cleared every 4 KiB, some
// 3 MiB of them for a DCS file (four plate blocks and the master's). Enough are kept for
// one DCS writer and one more file; the rest go back to the heap. Kept blocks stay
// counted as heap blocks.
constexpr int kSpareBlocks = 6;

struct SpareBlock {
  uint8_t* block;
  int32_t bytes;
};

std::mutex g_spareLock;
SpareBlock g_spares[kSpareBlocks];

uint8_t* TakeBlock(int32_t bytes) {
  {
    std::lock_guard<std::mutex> hold(g_spareLock);
    for (SpareBlock& spare : g_spares) {
      // Only an exact size will do, since the writer takes its capacity from the size it asked
      // for. The old contents are not cleared.
      if (spare.block && spare.bytes == bytes) {
        uint8_t* block = spare.block;
        spare.block = nullptr;
        return block;
      }
    }
  }
  return static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(bytes)));
}

void GiveBackBlock(uint8_t* block, int32_t bytes) {
  if (!block) return;
  {
    std::lock_guard<std::mutex> hold(g_spareLock);
    for (SpareBlock& spare : g_spares) {
      if (!spare.block) {
        spare = SpareBlock{block, bytes};
        return;
      }
    }
  }
  MemFree(block);
}

}  // namespace

EpsFileWriter::~EpsFileWriter() { GiveBackBlock(block_, blockBytes_); }

void EpsFileWriter::Attach(EpsOutputFile* file, int64_t base, int32_t blockBytes) {
  file_ = file;
  used_ = 0;
  position_ = 0;
  // A base of 0 also means shared; only a negative one gives a writer that relies on the file's
  // own position.
  shared_ = base >= 0;
  base_ = shared_ ? base : 0;
  failed_ = file == nullptr;
  if (blockBytes < 4096) blockBytes = 4096;
  if (block_ && blockBytes_ != blockBytes) {
    GiveBackBlock(block_, blockBytes_);
    block_ = nullptr;
  }
  blockBytes_ = blockBytes;
  if (!block_) block_ = TakeBlock(blockBytes_);
}

bool EpsFileWriter::Reserve(int64_t n) {
  if (failed_ || !file_) return false;
  // The limit counts from the start of the file, base included: at 2,147,483,000 a write of 647
  // bytes passes, and one of 648 fails the writer until the next Attach.
  if (n < 0 || base_ + position_ + n > kEpsMaxFileBytes) {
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
  if (used_ == 0) return 1;
  // Other writers move a shared file's position. With base 1000, position 300 and 100 gathered
  // bytes, the block goes to byte 1200.
  if (shared_ && !file_->Seek(base_ + position_ - used_)) {
    failed_ = true;
    return 0;
  }
  if (!WriteThrough(block_, used_)) return 0;
  used_ = 0;
  return 1;
}

int EpsFileWriter::MoveTo(int64_t position) {
  // The flush must come before position_ changes, since it works out its target from the old
  // value.
  if (!Flush() || position < 0 || base_ + position > kEpsMaxFileBytes) {
    failed_ = true;
    return 0;
  }
  if (!shared_ && !file_->Seek(position)) {
    failed_ = true;
    return 0;
  }
  position_ = position;
  return 1;
}

int EpsFileWriter::Write(const void* data, int64_t n) {
  if (!Reserve(n)) return 0;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // Data of a block or more skips the copy. Gathered bytes go out first, or the file would hold
  // the two in the wrong order.
  if (n >= blockBytes_) {
    if (!Flush() || (shared_ && !file_->Seek(base_ + position_)) || !WriteThrough(bytes, n)) {
      failed_ = true;
      return 0;
    }
    position_ += n;
    return 1;
  }
  while (n > 0) {
    const int64_t room = blockBytes_ - used_;
    const int64_t part = n < room ? n : room;
    std::memcpy(block_ + used_, bytes, static_cast<size_t>(part));
    used_ += static_cast<int32_t>(part);
    position_ += part;
    bytes += part;
    n -= part;
    if (used_ == blockBytes_ && !Flush()) return 0;
  }
  return 1;
}

uint8_t* EpsFileWriter::Claim(int64_t n) {
  if (failed_ || !file_ || n < 0 || n > blockBytes_) return nullptr;
  // Flushing here makes room for n bytes in one piece. A refused size returns null without failing
  // the writer.
  if (used_ + n > blockBytes_ && !Flush()) return nullptr;
  return block_ + used_;
}

int EpsFileWriter::Commit(int64_t used) {
  if (!Reserve(used) || used_ + used > blockBytes_) {
    failed_ = true;
    return 0;
  }
  used_ += static_cast<int32_t>(used);
  position_ += used;
  return used_ == blockBytes_ ? Flush() : 1;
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
  // The bytes to patch may still be in the block, so it goes out first. The last seek returns to
  // the end for an unshared writer, whose flushes do not seek.
  if (!Flush()) return 0;
  if (!file_->Seek(base_ + position) || !file_->Write(data, n) || !file_->Seek(base_ + position_)) {
    failed_ = true;
    return 0;
  }
  return 1;
}

int EpsFileWriter::AppendFile(EpsOutputFile* source, int64_t length) {
  // The flush also frees block_, which is the copy buffer below.
  if (!Reserve(length) || !source || !Flush() || !source->Seek(0) || (shared_ && !file_->Seek(base_ + position_))) {
    failed_ = true;
    return 0;
  }
  while (length > 0) {
    const int32_t want = static_cast<int32_t>(length < blockBytes_ ? length : blockBytes_);
    // A short read is fine, as the loop asks again; reading nothing before `length` is reached is
    // a failure.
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
