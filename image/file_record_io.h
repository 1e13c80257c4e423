// The metadata code's file access over the file record layer (Win32 build): a sink
// that writes to an open FileRecord, and the process-wide reader of named files and
// side streams.
#pragma once
#include <cstdint>

#include "base/file_record.h"
#include "byte_sink.h"

class FileRecordSink : public ByteSink {
 public:
  explicit FileRecordSink(FileRecord* record) : record_(record) {}
  int Write(const void* data, int32_t n) override;
  int32_t ReadHead(void* buffer, int32_t n) override;

 private:
  FileRecord* record_;
};

// Makes the file record layer the reader of every metadata file and stream.
void InstallFileRecordMetadataReader();
