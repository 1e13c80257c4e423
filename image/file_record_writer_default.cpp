// The native build has no file record layer: output to a file record fails unless a
// writer is installed.
#include "encoder_services.h"

namespace {

FileRecordWriter g_writer = nullptr;

}  // namespace

void SetFileRecordWriter(FileRecordWriter writer) { g_writer = writer; }
FileRecordWriter GetFileRecordWriter() { return g_writer; }
