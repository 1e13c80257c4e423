/*
 * Gathers single bytes in a heap block and hands them to a FileRecord when the block fills, a
 * block write comes or the writer closes. Open must run first, since it sets the fields the other
 * calls read. After close the null buffer makes them return 0.
 */
#include "buffered_writer.h"

#include "memory.h"

namespace {

int Healthy(const BufferedWriter* writer) {
  return writer->failed || GetFileRecordError(writer->record) ? 0 : 1;
}

void WriteThrough(BufferedWriter* writer, const void* data, int32_t n) {
  // A zero count is skipped, so flushing an empty buffer writes nothing.
  if (n > 0 && WriteFileRecord(writer->record, data, n) != n) writer->failed = 1;
}

void Flush(BufferedWriter* writer) {
  WriteThrough(writer, writer->buffer, writer->count);
  writer->count = 0;
}

}  // namespace

int OpenBufferedWriter(BufferedWriter* writer, FileRecord* record) {
  writer->record = record;
  writer->buffer = static_cast<uint8_t*>(MemAlloc(kBufferedWriterBlock));
  writer->count = 0;
  writer->failed = 0;
  return 1;
}

int PutBufferedByte(int byte, BufferedWriter* writer) {
  if (!writer->buffer) return 0;
  // Flushing before the store keeps the index at 65,535 or below.
  if (writer->count == kBufferedWriterBlock) Flush(writer);
  writer->buffer[writer->count++] = static_cast<uint8_t>(byte);
  return Healthy(writer);
}

int WriteBufferedBlock(const void* data, int32_t n, BufferedWriter* writer) {
  if (!writer->buffer) return 0;
  // Pending bytes go first to keep the output in call order.
  Flush(writer);
  WriteThrough(writer, data, n);
  return Healthy(writer);
}

int CloseBufferedWriter(BufferedWriter* writer) {
  if (!writer->buffer) return 0;
  Flush(writer);
  MemFree(writer->buffer);
  writer->buffer = nullptr;
  return Healthy(writer);
}
