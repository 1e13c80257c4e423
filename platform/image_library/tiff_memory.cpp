/*
 * Lets libtiff read from and write to memory through client callbacks that share one TiffMemory,
 * passed as their handle. A non-null `out` selects writing; otherwise reads come from `data`. Both
 * directions move the same position, which the caller sets up before opening along with the error
 * count. The structure must outlive the TIFF, since libtiff keeps the pointer for its later calls.
 */
#include "tiff_memory.h"

#include <cstdarg>
#include <cstring>

namespace {

TiffMemory* Memory(thandle_t handle) { return static_cast<TiffMemory*>(handle); }

size_t Size(const TiffMemory* m) { return m->out ? m->out->length : m->length; }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count) {
  TiffMemory* m = Memory(handle);
  // A position at or past the end reads as 0 bytes, and so does a buffer being written.
  if (count <= 0 || m->out || m->position >= m->length) return 0;
  const uint64_t left = m->length - m->position;
  const size_t n = static_cast<uint64_t>(count) < left ? static_cast<size_t>(count) : static_cast<size_t>(left);
  std::memcpy(buffer, m->data + m->position, n);
  m->position += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t count) {
  TiffMemory* m = Memory(handle);
  if (count < 0 || !m->out || m->position > kMaxGrowBufferBytes) return 0;
  if (!WriteGrowBuffer(m->out, static_cast<size_t>(m->position), buffer, static_cast<size_t>(count))) return 0;
  m->position += static_cast<uint64_t>(count);
  return count;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  TiffMemory* m = Memory(handle);
  // A move of -8 arrives as 2^64 - 8, so from position 100 the sum wraps to 92.
  uint64_t base = whence == SEEK_CUR ? m->position : whence == SEEK_END ? Size(m) : 0;
  // Offsets arrive unsigned; a move back from the current position or the end wraps.
  m->position = base + offset;
  return m->position;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return Size(Memory(handle)); }
// Answering 0 declines memory mapping, so libtiff falls back to ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char*, const char*, va_list) {
  ++static_cast<TiffMemory*>(user)->errors;
  // Nonzero tells libtiff the message is dealt with, so its global handler stays silent.
  return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

TIFF* OpenTiffMemory(TiffMemory* memory, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, memory);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, memory);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, 0x7FFFFFFF);
  TIFF* tiff = TIFFClientOpenExt("memory", mode, memory, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                 MapProc, UnmapProc, options);
  // The options are needed just for the open call and are released whether or not it succeeded.
  TIFFOpenOptionsFree(options);
  return tiff;
}
