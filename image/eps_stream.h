// One EPS body on one file: the optional DSC comments, the "%ImageData" line, the
// resource block, the prologue, the byte-count comment, the image data band by band
// (binary, hexadecimal, or JPEG as ASCII85) and the trailer. The EPS writer uses one
// for the whole file, the DCS writer one for each plate and one for the proof body.
#pragma once
#include <cstdint>

#include "base/civil_time.h"
#include "eps_encoding.h"
#include "eps_file_writer.h"
#include "eps_screens.h"

struct JpegCodecHandle;
struct MetadataCarrier;
class EpsOutputFile;

constexpr int32_t kEpsDosHeaderBytes = 30;
constexpr int32_t kEpsMaxSide = 1 << 24;

struct EpsStreamSetup {
  int32_t width, height;
  int32_t channels;     // 1, 3 or 4
  int32_t labFlag;      // three channels are Lab (never JPEG-coded)
  double resolution;    // positive and finite
  int32_t jpegQuality;  // 0: uncompressed
  int32_t hexFlag;      // uncompressed data as hexadecimal text
  int32_t plateNumber;  // 0 composite; 1..4 cyan, magenta, yellow, black plate
  int32_t rowsPerBand;
  int32_t headerFlag;          // DSC comments and the resource block
  int32_t reserveDosHeader;    // 30 zero bytes first, filled in when the preview is added
  const char* title;           // the %%Title name
  const MetadataCarrier* carrier;  // resources and APP13 payload; null none
  const char* clipCode;
  int32_t clipCodeLength;
  const EpsScreenSettings* screens;  // null none
  CivilTime created;
  int32_t* hexLineCount;  // the counter shared by the job's writers
};

// The number of data planes a row of uncompressed data has: grey 1, Lab 3, RGB 4 (with
// the grey band), CMYK 5.
int32_t EpsPlaneCount(int32_t channels, int32_t labFlag);
// The whole length of a body of binary data (known before it is written), or -1 for
// hexadecimal and JPEG data.
int64_t EpsBinaryLength(const EpsStreamSetup& setup);
// The image's size in points.
double EpsPoints(int32_t pixels, double resolution);

class EpsStream {
 public:
  EpsStream() = default;
  ~EpsStream();
  EpsStream(const EpsStream&) = delete;
  EpsStream& operator=(const EpsStream&) = delete;

  // Writes everything up to and including "beginimage", at `base` of a file that other
  // writers share (0: the file is the stream's own). 1, or 0 on a failed write or an
  // encoder that cannot be opened.
  int Begin(EpsOutputFile* file, const EpsStreamSetup& setup, int64_t base = 0);
  // Encodes `count` rows (split into bands of rows per band): tight rows, top first,
  // pixels of 1, 3 or 4 bytes (three-byte rows B, G, R with `orderFlag`; Lab L, a, b
  // with a and b signed), and for CMYK the grey rows of the grey band or null. 0 on a
  // failed write or coder, or rows beyond the height.
  int WriteRows(const uint8_t* rows, int32_t count, int orderFlag, const uint8_t* greyRows);
  // Binary grey data (DCS plates) filled in place: room for `count` rows in the file's
  // block, or null (the caller then uses WriteRows); CommitGreyRows takes them.
  uint8_t* ClaimGreyRows(int32_t count);
  int CommitGreyRows(int32_t count);
  // Writes the trailer and the byte count; 0 when rows are missing or a write failed.
  // The file stays open.
  int Finish();
  // Releases the coder and buffers of a stream given up.
  void Abandon();

  EpsFileWriter& writer() { return writer_; }
  int32_t rowsWritten() const { return rowsWritten_; }
  int32_t height() const { return setup_.height; }

 private:
  int WriteBand(const uint8_t* rows, int32_t count, int orderFlag, const uint8_t* greyRows);
  int WriteJpegBand(const uint8_t* rows, int32_t count, int orderFlag);
  void SplitPlanes(uint8_t* planes, const uint8_t* rows, int32_t count, int orderFlag, const uint8_t* greyRows);
  int OpenJpeg();

  EpsStreamSetup setup_{};
  EpsFileWriter writer_;
  int32_t rowsWritten_ = 0;
  int64_t countPosition_ = -1;  // where the 10-character byte count goes
  int64_t dataStart_ = 0;
  JpegCodecHandle* jpeg_ = nullptr;
  uint8_t* app13_ = nullptr;  // the coder's "Photoshop 3.0" payload
  Ascii85EncoderState ascii85_{};
  uint8_t* planes_ = nullptr;  // one band's planes, or the JPEG rows in coder order
  int64_t planesBytes_ = 0;
  char* text_ = nullptr;       // hexadecimal or ASCII85 text of one band
  int64_t textBytes_ = 0;
  bool begun_ = false;
};
