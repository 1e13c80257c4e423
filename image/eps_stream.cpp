/*
 * Produces an EPS body as one run of bytes. Begin checks and copies the setup, opens the coder or
 * sizes the band buffers, and writes the head; WriteRows cuts the rows into bands and splits them
 * into planes or JPEG-codes them; Finish adds the trailer and patches the byte count. The length
 * of binary data is known in advance, but that of hexadecimal and ASCII85 text only at the end, so
 * its count starts as blanks. rowsWritten_ and begun_ hold callers to this order, and a failed
 * WriteRows marks the writer failed, which Finish then reports.
 */
#include "eps_stream.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/memory.h"
#include "counted_buffer.h"
#include "eps_dsc.h"
#include "eps_files.h"
#include "eps_photoshop_comment.h"
#include "eps_prologue.h"
#include "eps_text.h"
#include "jpeg_codec.h"
#include "photoshop_resources.h"

namespace {

constexpr int32_t kCountWidth = 10;  // digits of a byte count patched at the end
const char kTrailer[] = "\n\r%%EndBinary\n\rgrestore end\r\ngrestore\r\n";
// Leaves out the terminating NUL. EpsBinaryLength adds this same value, so the computed length
// follows any change to the trailer.
constexpr int64_t kTrailerLength = sizeof kTrailer - 1;

// Indexed directly by plate number. Entry 0 serves a grey composite, which is why Black stands at
// both ends.
const char* const kProcessColourLines[] = {
    "%%DocumentProcessColors: Black\n", "%%DocumentProcessColors: Cyan\n", "%%DocumentProcessColors: Magenta\n",
    "%%DocumentProcessColors: Yellow\n", "%%DocumentProcessColors: Black\n",
};

const char* ProcessColourLine(const EpsStreamSetup& s) {
  // The plate number is tested before the channel count, so a plate names its own ink whatever its
  // channel count is.
  if (s.plateNumber >= 1 && s.plateNumber <= 4) return kProcessColourLines[s.plateNumber];
  if (s.channels == 4) return "%%DocumentProcessColors: Cyan Magenta Yellow Black\n";
  if (s.channels == 3) return "%%DocumentProcessColors: Red Green Blue\n";
  return kProcessColourLines[0];
}

bool IsJpeg(const EpsStreamSetup& s) { return s.jpegQuality != 0; }

void AppendDscComments(CountedBuffer* out, const EpsStreamSetup& s) {
  AppendText(out, "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Quorbell Platewell\r\n%%Title: ");
  AppendEpsTitle(out, s.title);
  AppendText(out, "\n");
  AppendEpsCreationDate(out, s.created, "\n");
  AppendEpsBoundingBoxes(out, s.width, s.height, s.resolution);
  AppendText(out, "%%SuppressDotGainCompensation\n");
  AppendText(out, ProcessColourLine(s));
  AppendText(out, "%%EndComments \n");
}

// "%ImageData: width height 8 mode pad block kind "beginimage"".
void AppendImageDataLine(CountedBuffer* out, const EpsStreamSetup& s) {
  // These are the JPEG values; a 640 x 480 CMYK JPEG gives "640 480 8 4 0 1 4".
  int32_t mode = s.channels, pad = 0, block = 1, kind = 4;
  if (!IsJpeg(s)) {
    // Indexed by channel count, where 0 and 2 are not valid counts. A 640 x 480 RGB image in
    // binary gives "640 480 8 3 1 640 1".
    static const int32_t kModes[5] = {0, 1, 0, 3, 4};
    mode = s.channels == 3 && s.labFlag ? 2 : kModes[s.channels];
    // Is 1 just for the modes whose rows carry an extra plane, RGB and CMYK; it has to agree with
    // EpsPlaneCount.
    pad = mode == 3 || mode == 4 ? 1 : 0;
    block = s.width;
    kind = s.hexFlag ? 2 : 1;
  }
  const int64_t values[7] = {s.width, s.height, 8, mode, pad, block, kind};
  AppendText(out, "%ImageData:");
  for (int64_t v : values) {
    AppendText(out, " ");
    AppendInteger(out, v);
  }
  AppendText(out, " \"beginimage\"\n");
}

void AppendResources(CountedBuffer* out, const MetadataCarrier* carrier) {
  if (!carrier) return;
  char* text = nullptr;
  const int32_t length = FormatEpsPhotoshopComment(carrier, &text);
  if (length > 0 && text) out->Append(text, length);
  // The formatted text belongs to this function, so it is released even when its length kept it
  // from being appended.
  MemFree(text);
}

void AppendPrologue(CountedBuffer* out, const EpsStreamSetup& s) {
  EpsPrologueSetup p{};
  p.width = s.width;
  p.height = s.height;
  p.channels = s.channels;
  p.lab = s.labFlag;
  p.jpeg = IsJpeg(s);
  p.hex = s.hexFlag;
  p.plateNumber = s.plateNumber;
  p.widthPoints = EpsPoints(s.width, s.resolution);
  p.heightPoints = EpsPoints(s.height, s.resolution);
  p.clipCode = s.clipCode;
  p.clipCodeLength = s.clipCodeLength;
  p.screens = s.screens;
  AppendEpsPrologue(out, p);
}

// Row splitters, written so that the compiler vectorises them.
void SplitLabRow(const uint8_t* in, int32_t w, uint8_t* out) {
  uint8_t *l = out, *a = out + w, *b = out + 2 * w;
  for (int32_t x = 0; x < w; ++x) {
    const uint8_t lv = in[3 * x], av = in[3 * x + 1], bv = in[3 * x + 2];
    l[x] = lv;
    // Moves a signed value to an unsigned one with zero at 128, wrapping modulo 256: -10 is stored
    // as 246, and 246 + 128 = 374 becomes 118.
    a[x] = static_cast<uint8_t>(av + 128);
    b[x] = static_cast<uint8_t>(bv + 128);
  }
}

void SplitRgbRow(const uint8_t* in, int32_t w, int orderFlag, uint8_t* out) {
  uint8_t *r = out, *g = out + w, *b = out + 2 * w;
  // Only the two outer bytes of a pixel change places with the order; green is in the middle
  // either way.
  const int red = orderFlag ? 2 : 0, blue = orderFlag ? 0 : 2;
  for (int32_t x = 0; x < w; ++x) {
    const uint8_t rv = in[3 * x + red], gv = in[3 * x + 1], bv = in[3 * x + blue];
    r[x] = rv;
    g[x] = gv;
    b[x] = bv;
  }
  // The fourth plane, the grey band, is a copy of green.
  std::memcpy(out + 3 * w, g, static_cast<size_t>(w));
}

// C, M, Y, K and the grey band: the grey row, else the magenta byte again.
void SplitCmykRow(const uint8_t* in, int32_t w, const uint8_t* greyRow, uint8_t* out) {
  uint8_t* const planes[4] = {out, out + w, out + 2 * w, out + 3 * w};
  SplitCmykPlanes(in, w, planes, 0);
  std::memcpy(out + 4 * w, greyRow ? greyRow : out + w, static_cast<size_t>(w));
}

// Everything before the data: comments, "%ImageData", resources, prologue, byte count
// and "beginimage". The position of a byte count to be patched, or -1.
int64_t AppendHead(CountedBuffer* head, const EpsStreamSetup& s) {
  // Without headerFlag both the comments and the resources are left out, but the "%ImageData" line
  // and the prologue are still written.
  if (s.headerFlag) AppendDscComments(head, s);
  AppendImageDataLine(head, s);
  if (s.headerFlag) AppendResources(head, s.carrier);
  AppendPrologue(head, s);
  AppendText(head, "%%BeginBinary: ");
  int64_t countAt = -1;
  if (IsJpeg(s) || s.hexFlag) {
    // An offset within this buffer, not within the file; Begin adds the position at which the head
    // is written.
    countAt = head->size();
    // Ten blanks, as many as kCountWidth, so that patching the count later overwrites them exactly
    // and moves nothing after them.
    AppendText(head, "          ");
  } else {
    // The width is widened first because the product of two sides up to kEpsMaxSide does not fit
    // in 32 bits.
    AppendInteger(head, static_cast<int64_t>(s.width) * s.height * EpsPlaneCount(s.channels, s.labFlag));
  }
  AppendText(head, "\nbeginimage\n");
  return countAt;
}

}  // namespace

// Sets the byte count in the head, the size of the band buffer and the row stride in SplitPlanes,
// so a change here must be matched by the row splitters.
int32_t EpsPlaneCount(int32_t channels, int32_t labFlag) {
  if (channels == 4) return 5;
  if (channels == 3) return labFlag ? 3 : 4;
  return 1;
}

// The division is done in floating point: 300 pixels at 150 per inch are 2 inches, or 144 points.
double EpsPoints(int32_t pixels, double resolution) { return pixels / resolution * 72.0; }

EpsStream::~EpsStream() { Abandon(); }

// Can be called repeatedly, since each pointer is cleared once released. The coder is closed
// before the APP13 payload it was given is freed. The writer is left alone, so Finish can call
// this and still report its state.
void EpsStream::Abandon() {
  if (jpeg_) JpegClose(jpeg_);
  jpeg_ = nullptr;
  MemFree(planes_);
  MemFree(text_);
  MemFree(app13_);
  planes_ = nullptr;
  text_ = nullptr;
  app13_ = nullptr;
  planesBytes_ = textBytes_ = 0;
}

int EpsStream::OpenJpeg() {
  int32_t payloadLength = 0;
  app13_ = setup_.carrier ? BuildApp13Payload(setup_.carrier, &payloadLength) : nullptr;
  JpegCodecParams p{};
  p.direction = kJpegCompress;
  p.width = setup_.width;
  p.height = setup_.height;
  p.quality = setup_.jpegQuality;
  p.signature = kJpegParamsSignature;
  // Capped before the conversion, because converting a double beyond the int32_t range is
  // undefined. The fraction is dropped: 299.7 becomes 299.
  p.resolution = setup_.resolution < 2147483647.0 ? static_cast<int32_t>(setup_.resolution) : 2147483647;
  p.components = setup_.channels;
  p.app13Data = app13_;
  p.app13Length = app13_ ? payloadLength : 0;
  jpeg_ = JpegOpen(&p);
  // The encoder state lasts from band to band, so it is reset once for each stream and not for
  // each band.
  StartAscii85(&ascii85_);
  return jpeg_ ? 1 : 0;
}

int64_t EpsBinaryLength(const EpsStreamSetup& setup) {
  if (setup.jpegQuality != 0 || setup.hexFlag) return -1;
  // Builds the real head just to measure it, so the length cannot drift from what Begin writes. A
  // 100 x 50 RGB image adds 100 x 50 x 4 = 20,000 data bytes and the trailer. A preview appended
  // later is not counted.
  CountedBuffer head;
  AppendHead(&head, setup);
  const int64_t data = static_cast<int64_t>(setup.width) * setup.height * EpsPlaneCount(setup.channels, setup.labFlag);
  return (setup.reserveDosHeader ? kEpsDosHeaderBytes : 0) + head.size() + data + kTrailerLength;
}

int EpsStream::Begin(EpsOutputFile* file, const EpsStreamSetup& setup, int64_t base) {
  // Drops what an earlier use of this object still holds before its setup is replaced.
  Abandon();
  // Copies the structure but not what its pointers refer to; the line counter, for one, must stay
  // valid until the last band is written.
  setup_ = setup;
  rowsWritten_ = 0;
  countPosition_ = -1;
  begun_ = false;
  const bool plate = setup.plateNumber >= 1 && setup.plateNumber <= 4;
  writer_.Attach(file, base, plate ? kEpsPlateWriteBlock : kEpsWriteBlock);
  const EpsStreamSetup& s = setup_;
  // The resolution test is written as a negation so that NaN is refused too. The line counter is
  // required even for binary data.
  if (s.width < 1 || s.height < 1 || s.width > kEpsMaxSide || s.height > kEpsMaxSide || s.rowsPerBand < 1 ||
      (s.channels != 1 && s.channels != 3 && s.channels != 4) || !(s.resolution > 0) || !s.hexLineCount) {
    writer_.Fail();
    return 0;
  }
  // A binary stream that begins its file knows the file's length before the first byte.
  const int64_t length = base == 0 && file ? EpsBinaryLength(s) : -1;
  if (length > 0) file->Preallocate(length);
  if (IsJpeg(s)) {
    if (!OpenJpeg()) {
      writer_.Fail();
      return 0;
    }
  } else {
    // Room for one full band. WriteRows never passes WriteBand more than rowsPerBand rows, so this
    // buffer and the text buffer need no growth for uncompressed data.
    planesBytes_ = static_cast<int64_t>(EpsPlaneCount(s.channels, s.labFlag)) * s.width * s.rowsPerBand;
    planes_ = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(planesBytes_)));
    // The shared counter restarts with each hexadecimal stream, then goes to EncodeHexText with
    // every band.
    if (s.hexFlag) {
      *s.hexLineCount = 0;
      textBytes_ = HexTextCapacity(planesBytes_);
      text_ = static_cast<char*>(MemAlloc(static_cast<size_t>(textBytes_)));
    }
  }
  CountedBuffer head;
  const int64_t countAt = AppendHead(&head, s);
  if (s.reserveDosHeader) writer_.WriteZeros(kEpsDosHeaderBytes);
  // Must be taken after the DOS header's zeros and before the head is written, when Position is
  // where the head will start.
  if (countAt >= 0) countPosition_ = writer_.Position() + countAt;
  writer_.Write(head.data(), head.size());
  // The head ends with "beginimage" and its line feed, so the data starts here; Finish measures
  // the byte count from this point.
  dataStart_ = writer_.Position();
  begun_ = !writer_.Failed();
  return begun_ ? 1 : 0;
}

void EpsStream::SplitPlanes(uint8_t* planes, const uint8_t* rows, int32_t count, int orderFlag,
                            const uint8_t* greyRows) {
  const int32_t w = setup_.width, channels = setup_.channels;
  const int32_t planeCount = EpsPlaneCount(channels, setup_.labFlag);
  // Planes are interleaved by row, not by image: each output row holds all its planes before the
  // next row starts. For 100 CMYK pixels, row 2 is read at 800 and written at 1,000.
  for (int32_t r = 0; r < count; ++r) {
    const uint8_t* in = rows + static_cast<size_t>(r) * w * channels;
    uint8_t* out = planes + static_cast<size_t>(r) * w * planeCount;
    if (channels == 1) {
      std::memcpy(out, in, static_cast<size_t>(w));
    } else if (channels == 3 && setup_.labFlag) {
      SplitLabRow(in, w, out);
    } else if (channels == 3) {
      SplitRgbRow(in, w, orderFlag, out);
    } else {
      SplitCmykRow(in, w, greyRows ? greyRows + static_cast<size_t>(r) * w : nullptr, out);
    }
  }
}

int EpsStream::WriteJpegBand(const uint8_t* rows, int32_t count, int orderFlag) {
  const uint8_t* input = rows;
  if (setup_.channels == 3 && !orderFlag) {
    // The coder takes three-byte rows as blue, green, red.
    const int64_t bytes = static_cast<int64_t>(count) * setup_.width * 3;
    // The uncompressed path's buffer is not allocated for JPEG, so the first band that needs
    // reordering allocates it and later ones reuse it.
    if (planesBytes_ < bytes) {
      MemFree(planes_);
      planes_ = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(bytes)));
      planesBytes_ = bytes;
    }
    for (int64_t i = 0; i < bytes; i += 3) {
      planes_[i] = rows[i + 2];
      planes_[i + 1] = rows[i + 1];
      planes_[i + 2] = rows[i];
    }
    input = planes_;
  }
  JpegRowsTransfer t{};
  t.input = input;
  const int result = JpegProcessRows(jpeg_, &t, count, kJpegRowsTight);
  // Clearing the pointer also keeps Abandon from closing the coder a second time.
  if (result <= 0) jpeg_ = nullptr;  // finished or failed: the coder freed itself
  if (result < 0) return 0;
  // rowsWritten_ does not include this band yet; WriteRows adds it only after the band succeeds.
  const int finalFlag = rowsWritten_ + count >= setup_.height ? 1 : 0;
  // The coder must finish exactly with the image's last row; ending early or expecting more rows
  // fails the band.
  if (finalFlag != (result == 0 ? 1 : 0)) {
    MemFree(t.stream);
    return 0;
  }
  const int64_t need = Ascii85TextCapacity(t.bytesProduced);
  if (textBytes_ < need) {
    MemFree(text_);
    text_ = static_cast<char*>(MemAlloc(static_cast<size_t>(need)));
    textBytes_ = need;
  }
  // The final flag goes with the last band only, so that the encoder ends its text there.
  const int64_t length = EncodeAscii85(&ascii85_, text_, t.output, t.bytesProduced, finalFlag);
  MemFree(t.stream);
  return writer_.Write(text_, length);
}

int EpsStream::WriteBand(const uint8_t* rows, int32_t count, int orderFlag, const uint8_t* greyRows) {
  if (IsJpeg(setup_)) {
    // The pointer is null once the coder has finished or failed, so no further band can be coded.
    if (!jpeg_) return 0;
    return WriteJpegBand(rows, count, orderFlag);
  }
  const int64_t bytes = static_cast<int64_t>(count) * setup_.width * EpsPlaneCount(setup_.channels, setup_.labFlag);
  if (!setup_.hexFlag) {
    // Straight into the file's block where it fits.
    if (uint8_t* room = writer_.Claim(bytes)) {
      SplitPlanes(room, rows, count, orderFlag, greyRows);
      return writer_.Commit(bytes);
    }
    SplitPlanes(planes_, rows, count, orderFlag, greyRows);
    return writer_.Write(planes_, bytes);
  }
  // The planes go to their own buffer first, because the hexadecimal text is made from them.
  SplitPlanes(planes_, rows, count, orderFlag, greyRows);
  const int64_t capacity = HexTextCapacity(bytes);
  // Claims the worst case, since the text length is known only after encoding, and commits just
  // the characters produced.
  if (uint8_t* room = writer_.Claim(capacity)) {
    return writer_.Commit(EncodeHexText(setup_.hexLineCount, reinterpret_cast<char*>(room), planes_, bytes, 0));
  }
  const int64_t length = EncodeHexText(setup_.hexLineCount, text_, planes_, bytes, 0);
  return writer_.Write(text_, length);
}

int EpsStream::WriteRows(const uint8_t* rows, int32_t count, int orderFlag, const uint8_t* greyRows) {
  // Comparing with the rows that remain avoids the overflow that adding count to rowsWritten_
  // could cause. A refused call fails the writer, so Finish fails as well.
  if (!begun_ || writer_.Failed() || !rows || count < 0 || count > setup_.height - rowsWritten_) {
    writer_.Fail();
    return 0;
  }
  const int64_t rowBytes = static_cast<int64_t>(setup_.width) * setup_.channels;
  for (int32_t done = 0; done < count;) {
    // With 8 rows per band, 20 rows go out as 8, 8 and 4.
    const int32_t n = count - done < setup_.rowsPerBand ? count - done : setup_.rowsPerBand;
    const uint8_t* grey = greyRows ? greyRows + static_cast<int64_t>(done) * setup_.width : nullptr;
    if (!WriteBand(rows + done * rowBytes, n, orderFlag, grey)) {
      writer_.Fail();
      return 0;
    }
    rowsWritten_ += n;
    done += n;
  }
  return writer_.Failed() ? 0 : 1;
}

uint8_t* EpsStream::ClaimGreyRows(int32_t count) {
  // Only binary grey rows are identical to the file's bytes and can be filled in place. A refusal
  // here does not fail the writer, so the caller can still use WriteRows.
  if (!begun_ || writer_.Failed() || setup_.channels != 1 || setup_.hexFlag || IsJpeg(setup_) || count < 0 ||
      count > setup_.height - rowsWritten_) {
    return nullptr;
  }
  return writer_.Claim(static_cast<int64_t>(count) * setup_.width);
}

int EpsStream::CommitGreyRows(int32_t count) {
  if (!writer_.Commit(static_cast<int64_t>(count) * setup_.width)) return 0;
  // Rows count only once committed; claiming alone does not bring the stream nearer to the full
  // height Finish requires.
  rowsWritten_ += count;
  return 1;
}

int EpsStream::Finish() {
  if (!begun_ || rowsWritten_ != setup_.height) {
    Abandon();
    writer_.Fail();
    return 0;
  }
  // Taken before the trailer is written, so that the count covers the image data alone.
  const int64_t dataBytes = writer_.Position() - dataStart_;
  writer_.Write(kTrailer, kTrailerLength);
  if (countPosition_ >= 0) {
    char count[32];
    // Padded on the left to the width of the blanks: 1234 becomes six blanks and four digits. The
    // NUL is not written to the file.
    std::snprintf(count, sizeof count, "%10lld", static_cast<long long>(dataBytes));
    writer_.WriteAt(countPosition_, count, kCountWidth);
  }
  Abandon();
  // Later WriteRows calls are refused, while the writer stays usable for what the caller appends
  // after the body.
  begun_ = false;
  return writer_.Failed() ? 0 : 1;
}
