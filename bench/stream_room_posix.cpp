/*
 * Preallocates disk blocks through the stream's descriptor, on Linux only.
 */
#include "stream_room.h"

#include <fcntl.h>

void ReserveStreamRoom(std::FILE* stream, int64_t bytes) {
#if defined(__linux__)
  // Failure is ignored: writes then allocate as usual.
  if (stream && bytes > 0) fallocate(fileno(stream), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes));
#else
  (void)stream;
  (void)bytes;
#endif
}
