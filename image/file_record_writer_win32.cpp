// The product writes image output through the file record layer.
#include "base/file_record.h"
#include "encoder_services.h"

namespace {

FileRecordWriter g_writer = WriteFileRecord;

}  // namespace

void SetFileRecordWriter(FileRecordWriter writer) { g_writer = writer ? writer : WriteFileRecord; }
FileRecordWriter GetFileRecordWriter() { return g_writer; }
