// The codec handle and the memory managers behind the JPEG codec layer. Everything
// here is plain data: the handle is zero-filled on the counted heap, and functions that
// call the library arm the jump target themselves with no destructors in between.
#pragma once
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

struct JpegErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

struct JpegMemorySource {
  jpeg_source_mgr pub;
  const uint8_t* data;
  size_t length;
  size_t position;  // bytes handed to the library so far
  int atEnd;        // the fake EOI is in the buffer
  JOCTET fakeEoi[2];
};

struct JpegMemoryDestination {
  jpeg_destination_mgr pub;
  uint8_t* buffer;  // counted block, grown by doubling
  size_t capacity;
  size_t taken;     // bytes handed out by earlier takes
};

// What the APP13 capture keeps between segments.
struct JpegApp13Capture {
  uint8_t* buffer;
  int32_t capacity;
  int32_t* lengthOut;
  int32_t length;
  int64_t lastEnd;  // source position after the last captured segment; -1 none
  int joinable;     // the capture so far is a Photoshop segment
};

struct JpegCodecHandle {
  int32_t direction;
  int32_t state;  // 0 new, 1 running, 2 finished
  JpegErrorManager error;
  jpeg_compress_struct compress;
  jpeg_decompress_struct decompress;
  int32_t created;
  JpegMemorySource source;
  JpegMemoryDestination destination;
  JpegApp13Capture capture;
  const uint8_t* app13Payload;
  int32_t app13PayloadLength;
  int32_t width, height, components;
  int32_t lab;           // rows are Lab
  int32_t adobeTransform;  // -1: no APP14 of ours; else the transform byte
  uint8_t* labRow;       // one row of library samples for Lab conversion
  int32_t damageWarnings;  // warnings met that mean the data end early or are corrupt
};

void InstallJpegErrorManager(JpegCodecHandle* handle, j_common_ptr info);
void InstallJpegMemorySource(JpegCodecHandle* handle, const uint8_t* data, size_t length);
int64_t JpegSourceConsumed(const JpegCodecHandle* handle);
void RepointJpegSource(JpegCodecHandle* handle, const uint8_t* at);
void InstallJpegMemoryDestination(JpegCodecHandle* handle, size_t initialCapacity);
size_t JpegDestinationProduced(const JpegCodecHandle* handle);
void InstallJpegMarkerReaders(JpegCodecHandle* handle);
// After the header: 1 when the system's APP12 marker was seen, with its Lab flag byte.
int ReadJpegLabMarker(JpegCodecHandle* handle, int* flag);
void WriteJpegHeaderMarkers(JpegCodecHandle* handle);
