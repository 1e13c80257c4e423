// The byte-buffered writer through which the GIF encoder emits its output: bytes are
// gathered in a 65,536-byte block and written through the caller's open FileRecord.
// The writer refers to that record, so its position and its sticky write error stay
// in the caller's hands. Every call answers 0 once a write has fallen short.
#pragma once
#include <cstdint>

#include "file_record.h"

constexpr int32_t kBufferedWriterBlock = 65536;

struct BufferedWriter {
  FileRecord* record;  // the caller's open record; the caller closes it
  uint8_t* buffer;     // kBufferedWriterBlock bytes from MemAlloc
  int32_t count;       // bytes held in the buffer (0 to kBufferedWriterBlock)
  int32_t failed;      // 1 once a write fell short
};

// Takes the buffer and refers to `record`; returns 1.
int OpenBufferedWriter(BufferedWriter* writer, FileRecord* record);
// Writes a full buffer out first, then appends the byte.
int PutBufferedByte(int byte, BufferedWriter* writer);
// Writes the pending bytes out, then the block directly.
int WriteBufferedBlock(const void* data, int32_t n, BufferedWriter* writer);
// Writes the pending bytes out and frees the buffer; the record stays open.
int CloseBufferedWriter(BufferedWriter* writer);
