// The memory source and destination, the error manager and the system's markers.
#include <cstring>

#include "base/memory.h"
#include "jpeg_codec_internal.h"

namespace {

constexpr size_t kSourceChunk = 4096;
// Application markers are numbered from APP0, so APP12 is JPEG_APP0 + 12.
constexpr int kLabMarker = JPEG_APP0 + 12;
constexpr int kApp13Marker = JPEG_APP0 + 13;
constexpr int kAdobeMarker = JPEG_APP0 + 14;
// The first 15 of the marker's 16 data bytes; WriteJpegHeaderMarkers appends the flag byte that
// ReadJpegLabMarker returns.
constexpr uint8_t kLabMarkerData[15] = {'V', 'E', 'L', 'L', 'A', 'S', 'T', 'O', 'R', 0, 64, 0, 0, 0, 0};
constexpr char kPhotoshop3[] = "Photoshop 3.0";  // 14 bytes with its 0
// Together with the 14 signature bytes this fills a segment exactly: 65519 + 14 = 65533.
constexpr unsigned kApp13BlockBytes = 65519;
// A segment's 16-bit length counts its own two bytes, which leaves 65535 - 2 for data.
constexpr unsigned kMaxMarkerData = 65533;

// One buffer for all handles, of the size format_message expects; a later message overwrites it.
char lastMessage[JMSG_LENGTH_MAX];

JpegCodecHandle* HandleOf(j_common_ptr info) { return static_cast<JpegCodecHandle*>(info->client_data); }

// Must not return, as the library relies on that. The cast works because `pub` is the first member
// of JpegErrorManager. The message is formatted first, while the library object still exists.
void ErrorExit(j_common_ptr info) {
  (*info->err->output_message)(info);
  longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// Keeps the text in memory instead of printing it to stderr, the library's default.
void OutputMessage(j_common_ptr info) { (*info->err->format_message)(info, lastMessage); }

// Warnings about the file's labelling only; every other one means the data end early,
// are corrupt or out of sequence. The decode still completes (with the library's fake
// end), and the damage is counted so that a reader can refuse the picture.
bool IsHarmlessWarning(int code) { return code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM; }

void EmitMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  // Only the first warning's text is kept, since later ones are often its consequences. A fatal
  // error still replaces it through ErrorExit.
  if (info->err->num_warnings == 0) (*info->err->output_message)(info);
  ++info->err->num_warnings;
  if (!IsHarmlessWarning(info->err->msg_code)) ++HandleOf(info)->damageWarnings;
}

// Source.
void InitSource(j_decompress_ptr) {}

// Hands the library the next piece of the caller's data without copying. As it never returns
// FALSE, the library never suspends for lack of input.
boolean FillInputBuffer(j_decompress_ptr info) {
  JpegMemorySource* s = &HandleOf(reinterpret_cast<j_common_ptr>(info))->source;
  if (s->position >= s->length) {
    // No byte was ever available, so there is no picture to complete and this is an error, not a
    // warning.
    if (s->position == 0) ERREXIT(info, JERR_INPUT_EMPTY);
    WARNMS(info, JWRN_JPEG_EOF);
    // A made-up end marker lets a truncated picture finish, with the damage counted by the warning
    // above.
    s->fakeEoi[0] = 0xFF;
    s->fakeEoi[1] = JPEG_EOI;
    s->pub.next_input_byte = s->fakeEoi;
    s->pub.bytes_in_buffer = 2;
    s->atEnd = 1;
    return TRUE;
  }
  const size_t chunk = s->length - s->position > kSourceChunk ? kSourceChunk : s->length - s->position;
  s->pub.next_input_byte = s->data + s->position;
  s->pub.bytes_in_buffer = chunk;
  s->position += chunk;
  s->atEnd = 0;
  return TRUE;
}

// With 100 bytes buffered and 300 to skip, the buffer is dropped, position moves on by 200 and a
// new chunk is fetched. A skip past the end stops at the end, and the refill then supplies the
// fake end marker.
void SkipInputData(j_decompress_ptr info, long count) {
  JpegMemorySource* s = &HandleOf(reinterpret_cast<j_common_ptr>(info))->source;
  if (count <= 0) return;
  size_t n = static_cast<size_t>(count);
  if (n <= s->pub.bytes_in_buffer) {
    s->pub.next_input_byte += n;
    s->pub.bytes_in_buffer -= n;
    return;
  }
  n -= s->pub.bytes_in_buffer;
  s->pub.bytes_in_buffer = 0;
  // Once the fake marker is in use the position is already at the end and stays there.
  if (!s->atEnd) s->position += n < s->length - s->position ? n : s->length - s->position;
  FillInputBuffer(info);
}

void TermSource(j_decompress_ptr) {}

// Destination.
void InitDestination(j_compress_ptr info) {
  JpegMemoryDestination* d = &HandleOf(reinterpret_cast<j_common_ptr>(info))->destination;
  d->pub.next_output_byte = d->buffer;
  d->pub.free_in_buffer = d->capacity;
}

// The library calls this only when the whole buffer is full, and free_in_buffer need not be
// current then, so the full capacity is copied. A 61440-byte buffer becomes 122880, with writing
// resumed at offset 61440.
boolean EmptyOutputBuffer(j_compress_ptr info) {
  JpegMemoryDestination* d = &HandleOf(reinterpret_cast<j_common_ptr>(info))->destination;
  uint8_t* grown = static_cast<uint8_t*>(MemAlloc(d->capacity * 2));
  std::memcpy(grown, d->buffer, d->capacity);
  MemFree(d->buffer);
  d->buffer = grown;
  d->pub.next_output_byte = grown + d->capacity;
  d->pub.free_in_buffer = d->capacity;
  d->capacity *= 2;
  return TRUE;
}

void TermDestination(j_compress_ptr) {}

// Marker reading through the source manager.
int NextByte(j_decompress_ptr info) {
  // Refills as needed, so a segment may cross the border between two source chunks.
  jpeg_source_mgr* src = info->src;
  if (src->bytes_in_buffer == 0 && !(*src->fill_input_buffer)(info)) ERREXIT(info, JERR_CANT_SUSPEND);
  --src->bytes_in_buffer;
  return *src->next_input_byte++;
}

// Copies each APP13 segment into the capture buffer from its start; a Photoshop
// segment that directly follows a captured Photoshop segment is joined to it (its
// signature dropped), any other starts the capture again.
boolean ReadApp13(j_decompress_ptr info) {
  JpegCodecHandle* h = HandleOf(reinterpret_cast<j_common_ptr>(info));
  JpegApp13Capture* c = &h->capture;
  // The two marker bytes are already consumed, so this is where the marker begins. It equals
  // lastEnd only if nothing lies between the two segments.
  const int64_t markerAt = JpegSourceConsumed(h) - 2;
  int32_t length = NextByte(info) << 8;
  length += NextByte(info);
  length -= 2;
  // A stored length of 0 or 1 is too short even for the length field itself and counts as an empty
  // segment.
  if (length < 0) length = 0;
  uint8_t head[14];
  int32_t got = 0;
  while (got < length && got < 14) head[got++] = static_cast<uint8_t>(NextByte(info));
  const bool photoshop = got == 14 && std::memcmp(head, kPhotoshop3, 14) == 0;
  const bool join = photoshop && c->joinable && markerAt == c->lastEnd;
  if (c->buffer && c->capacity > 0) {
    if (!join) c->length = 0;
    // A joined segment contributes only what follows its 14 signature bytes, so the signature
    // appears once in the capture.
    const int32_t from = join ? 14 : 0;
    for (int32_t i = from; i < got && c->length < c->capacity; ++i) c->buffer[c->length++] = head[i];
    for (int32_t i = got; i < length; ++i) {
      const int b = NextByte(info);
      // Bytes beyond the capacity are still read, only not stored; otherwise the library would
      // look for the next marker inside the segment.
      if (c->length < c->capacity) c->buffer[c->length++] = static_cast<uint8_t>(b);
    }
    if (c->lengthOut) *c->lengthOut = c->length;
  } else if (length > got) {
    (*info->src->skip_input_data)(info, length - got);
  }
  c->joinable = join || photoshop;
  c->lastEnd = JpegSourceConsumed(h);
  return TRUE;
}

void WriteApp13Segments(j_compress_ptr info, const uint8_t* payload, int32_t length) {
  const unsigned total = static_cast<unsigned>(length);
  if (total <= kMaxMarkerData) {
    jpeg_write_marker(info, kApp13Marker, payload, total);
    return;
  }
  if (std::memcmp(payload, kPhotoshop3, 14) != 0) {
    for (unsigned at = 0; at < total; at += kMaxMarkerData)
      jpeg_write_marker(info, kApp13Marker, payload + at, total - at < kMaxMarkerData ? total - at : kMaxMarkerData);
    return;
  }
  // A Photoshop block too long for one segment: consecutive segments, each with the signature.
  for (unsigned at = 14; at < total; at += kApp13BlockBytes) {
    // A payload of 100014 bytes gives parts of 65519 and 34481 bytes. ReadApp13 keeps the first
    // signature, drops the second and gets 14 + 65519 + 34481 = 100014 back.
    const unsigned part = total - at < kApp13BlockBytes ? total - at : kApp13BlockBytes;
    jpeg_write_m_header(info, kApp13Marker, 14 + part);
    for (int i = 0; i < 14; ++i) jpeg_write_m_byte(info, kPhotoshop3[i]);
    for (unsigned i = 0; i < part; ++i) jpeg_write_m_byte(info, payload[at + i]);
  }
}

}  // namespace

const char* GetLastJpegMessage() { return lastMessage; }

// jpeg_std_error fills in the whole table, so the three replacements must come after it. The
// client_data pointer is how every callback finds its handle.
void InstallJpegErrorManager(JpegCodecHandle* handle, j_common_ptr info) {
  info->err = jpeg_std_error(&handle->error.pub);
  handle->error.pub.error_exit = ErrorExit;
  handle->error.pub.output_message = OutputMessage;
  handle->error.pub.emit_message = EmitMessage;
  info->client_data = handle;
}

void InstallJpegMemorySource(JpegCodecHandle* handle, const uint8_t* data, size_t length) {
  JpegMemorySource* s = &handle->source;
  // The data is not copied and must stay valid as long as the handle reads from it.
  s->data = data;
  s->length = data ? length : 0;
  s->position = 0;
  s->atEnd = 0;
  s->pub.init_source = InitSource;
  s->pub.fill_input_buffer = FillInputBuffer;
  s->pub.skip_input_data = SkipInputData;
  s->pub.resync_to_restart = jpeg_resync_to_restart;
  s->pub.term_source = TermSource;
  s->pub.next_input_byte = nullptr;
  // An empty buffer makes the library's first read call FillInputBuffer.
  s->pub.bytes_in_buffer = 0;
  handle->decompress.src = &s->pub;
}

int64_t JpegSourceConsumed(const JpegCodecHandle* handle) {
  const JpegMemorySource* s = &handle->source;
  // The fake end marker is not part of the caller's data, so its bytes are left out of the count.
  if (s->atEnd) return static_cast<int64_t>(s->length);
  return static_cast<int64_t>(s->position - s->pub.bytes_in_buffer);
}

void RepointJpegSource(JpegCodecHandle* handle, const uint8_t* at) {
  JpegMemorySource* s = &handle->source;
  // Null, a pointer outside the data, or a source already at its end leaves the position
  // unchanged.
  if (!at || !s->data || at < s->data || at > s->data + s->length || s->atEnd) return;
  s->position = static_cast<size_t>(at - s->data);
  // Discards the rest of the old chunk so that the next read fetches from the new position.
  s->pub.bytes_in_buffer = 0;
}

void InstallJpegMemoryDestination(JpegCodecHandle* handle, size_t initialCapacity) {
  JpegMemoryDestination* d = &handle->destination;
  d->buffer = static_cast<uint8_t*>(MemAlloc(initialCapacity));
  d->capacity = initialCapacity;
  d->taken = 0;
  d->pub.init_destination = InitDestination;
  d->pub.empty_output_buffer = EmptyOutputBuffer;
  d->pub.term_destination = TermDestination;
  handle->compress.dest = &d->pub;
}

size_t JpegDestinationProduced(const JpegCodecHandle* handle) {
  const JpegMemoryDestination* d = &handle->destination;
  // Correct across growth, because EmptyOutputBuffer updates capacity and free space together. It
  // is meaningful only after jpeg_start_compress has run InitDestination.
  return d->capacity - d->pub.free_in_buffer;
}

// Call after jpeg_create_decompress, which sets up the marker reader these calls change, and
// before the header is read.
void InstallJpegMarkerReaders(JpegCodecHandle* handle) {
  handle->capture.lastEnd = -1;
  jpeg_set_marker_processor(&handle->decompress, kApp13Marker, ReadApp13);
  jpeg_save_markers(&handle->decompress, kLabMarker, 64);
}

int ReadJpegLabMarker(JpegCodecHandle* handle, int* flag) {
  for (jpeg_saved_marker_ptr m = handle->decompress.marker_list; m; m = m->next) {
    if (m->marker != kLabMarker) continue;
    // Both lengths are checked because data_length is what was saved, at most 64 bytes, while
    // original_length is the segment's size in the file. Byte 15 can be read only if 16 were
    // saved.
    if (m->original_length < 16 || m->data_length < 16 || std::memcmp(m->data, "VELLASTOR", 9) != 0) {
      TRACEMS2(&handle->decompress, 1, JTRC_MISC_MARKER, m->marker, static_cast<int>(m->original_length));
      continue;
    }
    *flag = m->data[15];
    return 1;
  }
  return 0;
}

// Writes APP12, APP13 and APP14 in that order. It must run after jpeg_start_compress and before
// the first scanline.
void WriteJpegHeaderMarkers(JpegCodecHandle* handle) {
  j_compress_ptr info = &handle->compress;
  if (handle->lab) {
    uint8_t data[16];
    std::memcpy(data, kLabMarkerData, sizeof kLabMarkerData);
    data[15] = 1;
    jpeg_write_marker(info, kLabMarker, data, sizeof data);
  }
  if (handle->app13Payload && handle->app13PayloadLength > 0)
    WriteApp13Segments(info, handle->app13Payload, handle->app13PayloadLength);
  if (handle->adobeTransform >= 0) {
    // The last byte is the transform: 2 tells a decoder that the four components are YCCK.
    const uint8_t adobe[12] = {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, static_cast<uint8_t>(handle->adobeTransform)};
    jpeg_write_marker(info, kAdobeMarker, adobe, sizeof adobe);
  }
}
