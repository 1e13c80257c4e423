/*
 * Builds fixed-size TIFF headers and puts pixel data behind them, either through a ByteSink or in
 * a caller's buffer. For the sink, PlanHeader settles the lengths of the metadata blocks,
 * BuildHeader turns that plan into bytes, and WriteWholeHeader sends the header and the blocks in
 * the planned order. WriteTiffRows must follow the header, because the strip offset assumes that
 * pixels start right after the last block. The in-memory builders share the same directory code
 * but carry no metadata. Headers are composed in Intel order, and a Motorola one is made by a
 * final swap.
 */
#include "tiff_writer.h"

#include <cstring>

#include "base/memory.h"
#include "byte_order.h"
#include "byte_sink.h"
#include "caption_form.h"
#include "iptc_dataset.h"
#include "metadata_carrier.h"
#include "metadata_files.h"
#include "tiff_header_swap.h"

namespace {

constexpr int32_t kIfdOffset = 8;
// The value area starts at 290 = 8 + 2 + 23 x 12 + 4, which leaves room for 23 entries and the
// closing offset. BuildHeader adds at most 18.
constexpr int32_t kXResolutionAt = 290;
constexpr int32_t kYResolutionAt = 298;
constexpr int32_t kBitsPerSampleAt = 306;
constexpr int32_t kCaptionPointerAt = 346;
// 194 = 8 + 2 + 15 x 12 + 4, exactly behind the 15 entries of a small header with a colormap; one
// more entry would run into the resolution.
constexpr int32_t kSmallXResolutionAt = 194;
constexpr int32_t kSmallYResolutionAt = 202;
constexpr int32_t kSmallStripsWithColormap = kSmallTiffHeaderLength + kTiffColormapLength;  // 5122
constexpr int32_t kSmallStripsWithMaskOnly = 3610;
constexpr char kArchiveName[] = "Glimmerdesk";

// Directory entries written in order into an Intel header.
struct Directory {
  uint8_t* header;
  int32_t count = 0;
  // Callers must add tags in ascending order, as TIFF requires, since nothing sorts them here.
  // There is no bound check either: the entries must end before the first value area.
  void Add(uint16_t tag, uint16_t type, uint32_t valueCount, uint32_t value) {
    uint8_t* e = header + kIfdOffset + 2 + 12 * count++;
    WriteLittleEndian16(e, tag);
    WriteLittleEndian16(e + 2, type);
    WriteLittleEndian32(e + 4, valueCount);
    // Clears the upper half of the value field, which a single SHORT does not write.
    WriteLittleEndian32(e + 8, 0);
    if (type == kTiffShort && valueCount == 1)
      WriteLittleEndian16(e + 8, value);
    else
      WriteLittleEndian32(e + 8, value);
  }
  // Call after the last Add: it stores the final count and a zero offset that says no further
  // directory follows.
  void Close() {
    WriteLittleEndian16(header + kIfdOffset, static_cast<uint32_t>(count));
    WriteLittleEndian32(header + kIfdOffset + 2 + 12 * count, 0);
  }
};

void StartHeader(uint8_t* header) {
  header[0] = header[1] = 'I';
  WriteLittleEndian16(header + 2, 42);
  WriteLittleEndian32(header + 4, kIfdOffset);
}

void PutResolution(uint8_t* header, int32_t at, double dpi) {
  // Four decimals are kept and the rest is cut: 72.5 dpi becomes 725000 / 10000.
  WriteLittleEndian32(header + at, static_cast<uint32_t>(static_cast<int64_t>(dpi * 10000)));
  WriteLittleEndian32(header + at + 4, 10000);
}

// The Lab flag matters only for three channels; grey and CMYK ignore it.
uint16_t Photometric(int32_t channels, int32_t lab) {
  if (channels == 1) return 1;
  if (channels == 4) return 5;
  return lab ? 8 : 2;
}

// The thirteen image entries, the resolution values and the bits per sample.
void AddImageEntries(Directory* dir, int32_t width, int32_t height, int32_t channels, int32_t lab, double dpi,
                     uint32_t dataOffset) {
  uint8_t* header = dir->header;
  const uint32_t samples = static_cast<uint32_t>(channels);
  dir->Add(254, kTiffLong, 1, 0);
  dir->Add(256, kTiffLong, 1, static_cast<uint32_t>(width));
  dir->Add(257, kTiffLong, 1, static_cast<uint32_t>(height));
  // One SHORT fits in the value field, so grey stores 8 itself. Three or four take 6 or 8 bytes
  // and need the offset.
  dir->Add(258, kTiffShort, samples, channels == 1 ? 8 : kBitsPerSampleAt);
  dir->Add(259, kTiffShort, 1, 1);
  dir->Add(262, kTiffShort, 1, Photometric(channels, lab));
  dir->Add(273, kTiffLong, 1, dataOffset);
  dir->Add(277, kTiffShort, 1, samples);
  // One strip holds the whole image, so its byte count is width x height x samples.
  dir->Add(279, kTiffLong, 1, static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * samples);
  dir->Add(282, kTiffRational, 1, kXResolutionAt);
  dir->Add(283, kTiffRational, 1, kYResolutionAt);
  dir->Add(284, kTiffShort, 1, 1);
  dir->Add(296, kTiffShort, 1, 2);
  PutResolution(header, kXResolutionAt, dpi);
  PutResolution(header, kYResolutionAt, dpi);
  if (channels > 1) {
    for (int i = 0; i < 3; ++i) WriteLittleEndian16(header + kBitsPerSampleAt + 2 * i, 8);
    // The fourth slot is used by CMYK only; with three channels the entry's count stops before it.
    WriteLittleEndian16(header + kBitsPerSampleAt + 6, channels == 4 ? 8 : 0);
  }
}

// The 3,200-byte private caption block at offset 354.
void PutCaptionBlock(uint8_t* header, const MetadataCarrier* carrier) {
  uint8_t* block = header + kTiffCaptionBlockOffset;
  WriteLittleEndian32(header + kCaptionPointerAt, kTiffCaptionBlockOffset);
  WriteLittleEndian32(header + kCaptionPointerAt + 4, kTiffCaptionBlockLength);
  std::memset(block, ' ', 640);
  // Must come after the blanks: it clears the 33 bytes that receive dataset 2:115, so an absent
  // dataset leaves zeros there.
  std::memset(block, 0, 33);
  GetIptcDataset(carrier->iptcLength, kIptcRecord2, 115, carrier->iptcData, block, 33, 0);
  // Copied without its terminator, so the name runs on into the blanks.
  std::memcpy(block + 128, kArchiveName, sizeof kArchiveName - 1);
  uint8_t form[kCaptionFormLength];
  ReadCaptionFormFromIptc(carrier, form);
  // The pieces adjoin: the fields fill 640 to 979, zeros 980 to 1151, and the caption starts at
  // 1152.
  std::memcpy(block + 640, form + kCaptionFormFieldsOffset, 340);
  std::memset(block + 980, 0, 172);
  std::memcpy(block + 1152, form + kCaptionFormCaptionOffset, kCaptionFormCaptionLength);
}

// What goes into a header and behind it.
struct HeaderPlan {
  int32_t iptcLength;      // n, 0 when the IPTC and Photoshop tags are not written
  int32_t resourceLength;  // m
  bool captionTags;
  const uint8_t* icc;
  int32_t iccLength;       // k, 0 without the ICC tag
  uint32_t dataOffset;
};

HeaderPlan PlanHeader(const TiffWriterState* w, const uint8_t* icc, int32_t iccLength) {
  HeaderPlan plan{0, 0, false, icc, iccLength, 0};
  const MetadataCarrier* c = w->carrier;
  // Photoshop resources and caption tags depend on IPTC: without an IPTC block neither is written,
  // even if the carrier holds resources.
  const bool hasIptc = c && c->iptcLength > 0 && c->iptcData;
  if (hasIptc && !(w->options & kTiffNoIptcTags)) {
    plan.iptcLength = c->iptcLength;
    plan.resourceLength = c->resourceData ? c->resourceLength : 0;
  }
  plan.captionTags = hasIptc && !(w->options & kTiffNoCaptionTags);
  // Pixels follow the header and all blocks: n = 100, m = 50 and no profile give 3682 + 100 + 50 =
  // 3832. `iccLength` must not be negative.
  plan.dataOffset = static_cast<uint32_t>(kTiffHeaderLength) + plan.iptcLength + plan.resourceLength + iccLength;
  return plan;
}

void BuildHeader(const TiffWriterState* w, const HeaderPlan& plan, uint8_t* header) {
  std::memset(header, 0, kTiffHeaderLength);
  StartHeader(header);
  Directory dir{header};
  AddImageEntries(&dir, w->width, w->height, w->channels, w->labFlag, w->resolution, plan.dataOffset);
  if (plan.captionTags) {
    dir.Add(kTiffTagCaptionBlock, kTiffLong, 1, kTiffCaptionBlockOffset);
    dir.Add(kTiffTagCaptionLength, kTiffShort, 1, kTiffCaptionBlockLength);
    PutCaptionBlock(header, w->carrier);
  }
  const uint32_t n = static_cast<uint32_t>(plan.iptcLength), m = static_cast<uint32_t>(plan.resourceLength);
  if (n > 0) {
    // The entry counts LONGs, so the byte length is rounded up: 10 bytes make 3.
    dir.Add(kTiffTagIptc, kTiffLong, (n + 3) / 4, kTiffHeaderLength);
    if (m > 0) dir.Add(kTiffTagPhotoshop, kTiffByte, m, kTiffHeaderLength + n);
  }
  if (plan.iccLength > 0) dir.Add(kTiffTagIcc, kTiffUndefined, static_cast<uint32_t>(plan.iccLength), kTiffHeaderLength + n + m);
  dir.Close();
  // Has to be last, because Directory and the value writers store Intel order only.
  if (!(w->options & kTiffIntelOrder)) SwapTiffHeaderToMotorola(header, kTiffHeaderLength);
}

int WriteWholeHeader(TiffWriterState* w) {
  uint8_t* fileIcc = nullptr;
  const uint8_t* icc = w->iccData;
  int32_t iccLength = w->iccData ? w->iccLength : 0;
  // A profile in memory takes precedence; the file is read only when there is none.
  if (iccLength <= 0 && w->iccProfilePath && w->iccProfilePath[0]) {
    iccLength = ReadWholeMetadataFile(w->iccProfilePath, kMaxIccProfileBytes, &fileIcc);
    icc = fileIcc;
  }
  // A length of 0 or less from the file read means no profile, and the header is still written.
  const HeaderPlan plan = PlanHeader(w, icc, iccLength > 0 ? iccLength : 0);
  uint8_t* header = static_cast<uint8_t*>(MemAlloc(kTiffHeaderLength));
  BuildHeader(w, plan, header);
  int ok = w->output->Write(header, kTiffHeaderLength);
  // The order IPTC, Photoshop, ICC must match the offsets set in BuildHeader. After a failed write
  // the remaining ones are skipped.
  if (ok && plan.iptcLength) ok = w->output->Write(w->carrier->iptcData, plan.iptcLength);
  if (ok && plan.resourceLength) ok = w->output->Write(w->carrier->resourceData, plan.resourceLength);
  if (ok && plan.iccLength) ok = w->output->Write(plan.icc, plan.iccLength);
  MemFree(header);
  // `plan.icc` may point into this buffer, so it is freed only after the last write.
  MemFree(fileIcc);
  return ok ? 1 : 0;
}

// Rows of a bottom-up bitmap, top row first, 3-channel pixels turned to red, green, blue.
void CopyDibRows(uint8_t* out, const uint8_t* bits, int32_t width, int32_t height, int32_t channels) {
  const size_t tight = static_cast<size_t>(width) * channels;
  // Rounds a row up to a multiple of 4: 5 pixels of 3 channels take 15 bytes and are stored in 16.
  const size_t padded = (tight + 3) & ~size_t{3};
  for (int32_t y = 0; y < height; ++y) {
    // The bottom row is stored first, so output row 0 of 10 comes from stored row 9.
    const uint8_t* row = bits + padded * static_cast<size_t>(height - 1 - y);
    uint8_t* to = out + tight * static_cast<size_t>(y);
    if (channels != 3) {
      std::memcpy(to, row, tight);
      continue;
    }
    for (int32_t x = 0; x < width; ++x) {
      to[3 * x] = row[3 * x + 2];
      to[3 * x + 1] = row[3 * x + 1];
      to[3 * x + 2] = row[3 * x];
    }
  }
}

// The state of an in-memory builder: no output, no metadata.
TiffWriterState MemoryState(int32_t width, int32_t height, int32_t channels, double dpi, uint32_t options) {
  // Value initialisation leaves the output, the carrier and the profile null, so PlanHeader finds
  // no metadata and pixels start right at 3682.
  TiffWriterState w{};
  w.width = width;
  w.height = height;
  w.channels = channels;
  w.resolution = dpi;
  w.options = options;
  return w;
}

}  // namespace

int WriteTiffFileHeader(TiffWriterState* writer) { return WriteTiffHeader(writer, nullptr) ? 1 : 0; }

// The two modes answer differently: 3682 with a buffer, 1 or 0 without one. In buffer mode a
// carrier's IPTC and Photoshop lengths still count in the offsets, so the caller has to place
// those blocks behind the header itself.
int32_t WriteTiffHeader(TiffWriterState* writer, uint8_t* buffer) {
  if (!buffer) return writer->output ? WriteWholeHeader(writer) : 0;
  BuildHeader(writer, PlanHeader(writer, nullptr, 0), buffer);
  return kTiffHeaderLength;
}

int WriteTiffRows(TiffWriterState* writer, const uint8_t* rows, int32_t count) {
  const int32_t c = writer->channels;
  if (c != 1 && c != 3 && c != 4) return 0;
  const int64_t bytes = static_cast<int64_t>(writer->width) * c * count;
  // No rows is a success; an empty or negative size for any other count is a failure.
  if (bytes <= 0) return count == 0 ? 1 : 0;
  // The sink takes a 32-bit length, so larger amounts must be passed in several calls.
  if (bytes > 0x7FFFFFFF) return 0;
  return writer->output->Write(rows, static_cast<int32_t>(bytes)) ? 1 : 0;
}

// Four channels are refused. The total length must fit in int32_t, as the return value is computed
// in it.
int32_t BuildTiffFromDib(uint8_t* out, const uint8_t* bits, int32_t width, int32_t height, int32_t channels,
                         double dpi) {
  if ((channels != 1 && channels != 3) || width < 1 || height < 1) return 0;
  TiffWriterState w = MemoryState(width, height, channels, dpi, kTiffIntelOrder);
  WriteTiffHeader(&w, out);
  CopyDibRows(out + kTiffHeaderLength, bits, width, height, channels);
  return kTiffHeaderLength + width * height * channels;
}

// The result is in Intel order whatever the writer's options say, as no swap follows.
int32_t WriteSmallTiffHeader(const TiffWriterState* writer, uint8_t* buffer, const uint8_t* mask,
                             const uint8_t* colormap) {
  std::memset(buffer, 0, kSmallTiffHeaderLength);
  StartHeader(buffer);
  Directory dir{buffer};
  const uint32_t width = static_cast<uint32_t>(writer->width), height = static_cast<uint32_t>(writer->height);
  const uint32_t strips = colormap ? kSmallStripsWithColormap : mask ? kSmallStripsWithMaskOnly : 0;
  dir.Add(254, kTiffLong, 1, 0);
  dir.Add(256, kTiffLong, 1, width);
  dir.Add(257, kTiffLong, 1, height);
  // Two SHORTs fit in the value field, so both 8s are packed into one number, 0x00080008, stored
  // as the bytes 08 00 08 00.
  dir.Add(258, kTiffShort, 2, 8 | 8u << 16);
  dir.Add(259, kTiffShort, 1, 1);
  dir.Add(262, kTiffShort, 1, 3);
  dir.Add(273, kTiffLong, 1, strips);
  dir.Add(277, kTiffShort, 1, 2);
  dir.Add(279, kTiffLong, 1, width * height * 2);
  dir.Add(282, kTiffRational, 1, kSmallXResolutionAt);
  dir.Add(283, kTiffRational, 1, kSmallYResolutionAt);
  dir.Add(284, kTiffShort, 1, 1);
  dir.Add(296, kTiffShort, 1, 2);
  // 768 SHORTs are 256 each for red, green and blue, 1,536 bytes directly behind the header.
  if (colormap) dir.Add(320, kTiffShort, 768, kSmallTiffHeaderLength);
  dir.Add(338, kTiffShort, 1, 1);
  dir.Close();
  PutResolution(buffer, kSmallXResolutionAt, writer->resolution);
  PutResolution(buffer, kSmallYResolutionAt, writer->resolution);
  return kSmallTiffHeaderLength;
}

int32_t BuildIndexedTiffData(uint8_t* out, const uint8_t* bits, const uint8_t* mask, const uint8_t* palette,
                             int32_t width, int32_t height, int32_t channels, double dpi) {
  if (width < 1 || height < 1) return 0;
  const TiffWriterState w = MemoryState(width, height, channels, dpi, kTiffIntelOrder);
  uint8_t* colormap = out + kSmallTiffHeaderLength;
  WriteSmallTiffHeader(&w, out, mask, colormap);
  // The palette holds blue, green, red, 0 per entry, while the colormap wants all reds, then all
  // greens, then all blues, each run 512 bytes long. A byte of 255 becomes 65280.
  for (int i = 0; i < 256; ++i) {
    WriteLittleEndian16(colormap + 2 * i, palette[4 * i + 2] * 256u);
    WriteLittleEndian16(colormap + 512 + 2 * i, palette[4 * i + 1] * 256u);
    WriteLittleEndian16(colormap + 1024 + 2 * i, palette[4 * i] * 256u);
  }
  const size_t padded = (static_cast<size_t>(width) + 3) & ~size_t{3};
  uint8_t* pixel = out + kSmallStripsWithColormap;
  for (int32_t y = 0; y < height; ++y) {
    const size_t row = padded * static_cast<size_t>(height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      // The mask shares the bitmap's row padding and bottom-up order, so one index serves both; a
      // null mask leaves every pixel opaque.
      const bool masked = mask && mask[row + x];
      *pixel++ = masked ? 255 : bits[row + x];
      *pixel++ = masked ? 0 : 255;
    }
  }
  return kSmallStripsWithColormap + 2 * width * height;
}
