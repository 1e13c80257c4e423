/*
 * Adapts the metadata, reader, trailer, encoder and web palette functions to the signatures of the
 * service tables and installs them. The adapters check their pointers, narrow 64-bit lengths to
 * the 32 bits the format functions take, and reduce many results to 1 or 0. The TIFF and JPEG
 * readers deliver their pixels through an ImageRecordTarget, while loading TIFF metadata uses a
 * target without pixels. Encoders append to the caller's GrowBuffer, either by copying a finished
 * block or by growing the buffer and building in place. InstallImageFormatServices ties this
 * together, and its order matters for the metadata table.
 */
#include "format_services.h"

#include <climits>
#include <cstring>

#include "base/grow_buffer.h"
#include "base/input_file_set.h"
#include "base/memory.h"
#include "caption_band_drawing.h"
#include "cube_palette.h"
#include "encoder_services.h"
#include "eps_reader.h"
#include "gif_writer.h"
#include "iim_reader.h"
#include "image_record.h"
#include "image_record_target.h"
#include "info_block.h"
#include "iptc_dataset.h"
#include "iptc_merge.h"
#include "jpeg_image.h"
#include "jpeg_metadata.h"
#include "metadata_carrier.h"
#include "metadata_services.h"
#include "photoshop_resources.h"
#include "reader_registry.h"
#include "side_streams.h"
#include "extra_input_readers.h"
#include "tiff_reader.h"
#include "tiff_writer.h"

namespace {

// The format code takes 32-bit lengths; longer data is none of its business.
bool Fits32(int64_t length) { return length >= 0 && length <= INT32_MAX; }

// ---- Metadata carrier services

int SetIptc(MetadataCarrier* carrier, const uint8_t* iptc, uint32_t length) {
  // A length above INT32_MAX would turn negative in the cast below, so it is refused first.
  if (!carrier || !iptc || length > INT32_MAX) return 0;
  return SetIptcBlock(carrier, iptc, static_cast<int32_t>(length)) > 0 ? 1 : 0;
}

// A block that is there but counts as empty is reported as no IPTC, so a positive length alone is
// not enough.
int HasIptc(const MetadataCarrier* carrier) {
  const int32_t length = carrier ? GetIptcLength(carrier) : 0;
  return length > 0 && !IsEmptyIptcBlock(GetIptcData(carrier), length) ? 1 : 0;
}

int MergeIptc(MetadataCarrier* main, MetadataCarrier* second) {
  return main && second ? MergeIptcIntoPhotoshopResources(main, second) : 0;
}

void FreeCarrier(MetadataCarrier* carrier) {
  if (carrier) FreeMetadataCarrier(carrier);
}

// The answer comes from the carrier's state afterwards, not from the extraction itself: 1 means
// that it now holds IPTC that is not empty.
int ExtractIptc(MetadataCarrier* carrier) {
  if (!carrier) return 0;
  ExtractIptcFromPhotoshopResources(carrier);
  return HasIptc(carrier);
}

int ReadResolution(const MetadataCarrier* carrier, double* dpi) {
  return carrier ? GetPhotoshopResourcesResolution(carrier, dpi) : 0;
}

void FreeResources(MetadataCarrier* carrier) {
  if (carrier) FreePhotoshopResources(carrier);
}

int MergeCaption(MetadataCarrier* carrier, const char* text, uint32_t length) {
  // Text over the limit is refused whole, not cut. The limit also keeps the cast to a signed
  // length in range.
  if (!carrier || !text || length > static_cast<uint32_t>(kMergedValueMax)) return 0;
  AppendCaptionText(carrier, static_cast<int32_t>(length), text);
  return 1;
}

int32_t GetDataset(const MetadataCarrier* carrier, int record, int number, char* out, int32_t capacity) {
  // A carrier without IPTC gives the same -1 as a missing argument or a buffer without room.
  if (!carrier || !out || capacity < 1 || GetIptcLength(carrier) < 1) return -1;
  return GetIptcDataset(GetIptcLength(carrier), record, number, GetIptcData(carrier), reinterpret_cast<uint8_t*>(out),
                        capacity, 0);
}

int ReadJpegMetadata(MetadataCarrier* carrier, const uint8_t* data, int64_t length, const char* fileName) {
  if (!carrier || !data || !Fits32(length)) return 0;
  return ReadMetadataFromJpeg(carrier, data, static_cast<int32_t>(length), fileName);
}

// What the TIFF tag reader needs of an image to load metadata: the carrier and the
// resolution; every pixel call refuses.
class MetadataOnlyTarget : public ImageTarget {
 public:
  MetadataOnlyTarget(MetadataCarrier* carrier, double* dpi) : carrier_(carrier), dpi_(dpi) {}
  MetadataCarrier* MainMetadata() override { return carrier_; }
  bool GetCropRect(ImageCropRect*) override { return false; }
  void RescaleCropRect(int32_t, int32_t) override {}
  bool CreatePlanes(int32_t, int32_t, int32_t, bool) override { return false; }
  uint8_t* MainRow(int32_t) override { return nullptr; }
  uint8_t* KRow(int32_t) override { return nullptr; }
  void FinishPlanes() override {}
  void SetLabFlag(int32_t) override {}
  void SetResolution(double dpi) override {
    // The caller may pass no place for the resolution; the value is then dropped.
    if (dpi_) *dpi_ = dpi;
  }
  void SetIccProfile(const uint8_t*, int32_t) override {}
  bool ImportChunkyRows(const uint8_t*, int64_t, int64_t, int32_t, int32_t, int32_t) override { return false; }
  bool ImportPairRows(const uint8_t*, int64_t, int64_t, int32_t, int32_t) override { return false; }

 private:
  MetadataCarrier* carrier_;
  double* dpi_;
};

// Tag 33579 is tried only when 33723 (IPTC) gave nothing, so the two do not compete for the
// caption. Tag 282, the horizontal resolution, can reach `dpi` only through the target's
// SetResolution. Its result is left out of the answer: a file with a resolution but no other
// metadata gives 0.
int ReadTiffMetadata(MetadataCarrier* carrier, const uint8_t* data, int64_t length, double* dpi) {
  if (!carrier || !data || !Fits32(length)) return 0;
  MetadataOnlyTarget target(carrier, dpi);
  const int32_t n = static_cast<int32_t>(length);
  const int32_t iptc = ReadTiffTag(&target, data, n, 33723);
  const int32_t caption = iptc ? 0 : ReadTiffTag(&target, data, n, 33579);
  const int32_t resources = ReadTiffTag(&target, data, n, 34377);
  ReadTiffTag(&target, data, n, 282);
  return iptc || caption || resources ? 1 : 0;
}

int ReadStreams(MetadataCarrier* carrier, const char* path) {
  return carrier && path ? ReadMetadataFromStreams(carrier, path) : 0;
}

// The caller owns the new carrier and must end it with DeleteCarrier. Without a model it starts
// with conversion direction 0 and no character table.
MetadataCarrier* NewCarrierLike(const MetadataCarrier* like) {
  auto* carrier = static_cast<MetadataCarrier*>(MemAlloc(sizeof(MetadataCarrier)));
  if (!carrier) return nullptr;
  InitMetadataCarrier(carrier, like ? like->conversionDirection : 0, like ? like->characterTable : nullptr);
  return carrier;
}

// The contents go first, because the carrier's own memory holds the pointers to them. FreeCarrier
// does just that first step and leaves the carrier itself allocated.
void DeleteCarrier(MetadataCarrier* carrier) {
  if (!carrier) return;
  FreeMetadataCarrier(carrier);
  MemFree(carrier);
}

// ---- The own readers

bool FirstFile(const InputFileSet* set, const uint8_t** data, int32_t* length) {
  // The outputs are set only on success; callers leave them uninitialised and must test the answer
  // before using them.
  if (!set || set->count < 1 || !set->data[0] || set->sizes[0] < 1) return false;
  *data = set->data[0];
  *length = set->sizes[0];
  return true;
}

// Success takes two things: the reader's answer 1 and an image handle of 0 or more. A file of
// another kind is declined before its data is looked at.
int ReadTiffSlot(ImageRecord* image, InputFileSet* set, const SpecialReadRequest*) {
  const uint8_t* data;
  int32_t length;
  if (image->fileKind != kFileKindTiff || !FirstFile(set, &data, &length)) return 0;
  ImageRecordTarget target(image);
  return ReadTiffImage(&target, data, length) == 1 && image->imageHandle >= 0 ? 1 : 0;
}

int ReadNewsphotoSlot(ImageRecord* image, InputFileSet* set, const SpecialReadRequest* request) {
  return image && set ? ReadIptcNewsphoto(image, set, request ? request->keepJpegCopy : 0) : 0;
}

int ReadJpegSlot(ImageRecord* image, InputFileSet* set, const SpecialReadRequest*) {
  const uint8_t* data;
  int32_t length;
  if (image->fileKind != kFileKindJpeg || !FirstFile(set, &data, &length)) return 0;
  ImageRecordTarget target(image);
  return ReadJpegWithOwnDecoder(&target, data, length) == 1 && image->imageHandle >= 0 ? 1 : 0;
}

// ---- Info-block trailer

int ReadTrailer(const uint8_t* data, int64_t length, InfoBlockTrailer* out) {
  if (!data || !out || !Fits32(length)) return 0;
  const int32_t n = static_cast<int32_t>(length);
  *out = InfoBlockTrailer{};
  // These values stand when the file has no usable crop block, so the last two fields then read
  // 100 rather than 0. `hasCrop` tells the two cases apart.
  out->crop = TrailerCropRecord{0, 0, 0, 0, 0, 0, 0, 100, 100};
  const uint8_t* payload = nullptr;
  int32_t payloadLength = 0;
  bool found = false;
  if (FindInfoBlock(data, n, kInfoBlockMonitor, &payload, &payloadLength) == 1 && payloadLength > 0) {
    // The record takes the payload pointer itself, not a copy, and nothing here frees it; keep
    // `data` in place while the record is in use. The same holds for the IPTC block.
    out->monitorData = payload;
    out->monitorLength = static_cast<uint32_t>(payloadLength);
    found = true;
  }
  if (FindInfoBlock(data, n, kInfoBlockIptc, &payload, &payloadLength) == 1 && payloadLength > 0) {
    out->iptc = payload;
    out->iptcLength = static_cast<uint32_t>(payloadLength);
    found = true;
  }
  // A crop payload shorter than the full record counts as absent, which leaves the defaults above
  // untouched. The block is found here just to check its length; ReadCropInfoBlock gets the whole
  // data again.
  if (FindInfoBlock(data, n, kInfoBlockCrop, &payload, &payloadLength) == 1 &&
      payloadLength >= kCropInfoPayloadLength) {
    ReadCropInfoBlock(data, n, &out->crop, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    out->hasCrop = 1;
    found = true;
  }
  return found ? 1 : 0;
}

int64_t LengthWithoutTrailers(const uint8_t* data, int64_t length) {
  // Data that cannot be examined counts as having no trailer, so its full length comes back
  // unchanged.
  if (!data || !Fits32(length)) return length;
  return GetDataLengthWithoutTrailer(data, static_cast<int32_t>(length));
}

// ---- Encoders

// Appends a counted block of `length` bytes to `out` and frees it; the bytes, 0 when
// the block is empty or cannot be appended.
int64_t AppendBlock(GrowBuffer* out, uint8_t* block, int32_t length) {
  int64_t result = 0;
  // Encoder results arrive here unchecked: a null block or a length below 1 appends nothing and
  // gives 0. Ownership of the block passes in with the call, so callers must not use it
  // afterwards.
  if (block && length > 0 && AppendGrowBuffer(out, block, static_cast<size_t>(length))) result = length;
  MemFree(block);
  return result;
}

// The common gate of the plane encoders. Four-channel images do not pass and have to go through
// EncodeRowsJpeg, which takes 1 to 4 channels.
bool HasMainPlane(const ImageRecord* image) {
  return image && image->imageBits && image->width > 0 && image->height > 0 &&
         (image->channels == 1 || image->channels == 3);
}

int64_t EncodePlaneJpeg(const ImageRecord* image, GrowBuffer* out, int quality, int32_t dpi) {
  if (!HasMainPlane(image) || !out) return 0;
  uint8_t* block = nullptr;
  const int32_t length = EncodeJpegDibEx(&block, image->imageBits, image->width, image->height, image->channels, dpi,
                                         quality, 1, image->labFlag ? 1 : 0, 0);
  return AppendBlock(out, block, length);
}

int64_t EncodeRowsJpeg(GrowBuffer* out, const uint8_t* rows, int32_t width, int32_t height, int32_t channels,
                       int32_t dpi, int quality) {
  if (!out || !rows || width < 1 || height < 1 || channels < 1 || channels > 4) return 0;
  uint8_t* block = nullptr;
  const int32_t length = EncodeJpegDib(&block, rows, width, height, channels, dpi, quality);
  return AppendBlock(out, block, length);
}

// Makes room for `bytes` more at the end of `out`; their start, or null.
uint8_t* GrowBy(GrowBuffer* out, int64_t bytes) {
  // `bytes` is compared with the maximum by itself before the sum, so the addition cannot wrap
  // around.
  if (bytes < 1 || bytes > static_cast<int64_t>(kMaxGrowBufferBytes) ||
      out->length + static_cast<size_t>(bytes) > kMaxGrowBufferBytes)
    return nullptr;
  // With 100 bytes in the buffer and 50 asked for, 150 are reserved, the length becomes 150 and
  // the result is `data` + 100. The address is taken after the reserve, which may move the data;
  // for the same reason it holds only until the buffer grows again.
  const size_t at = out->length;
  if (!ReserveGrowBuffer(out, at + static_cast<size_t>(bytes))) return nullptr;
  out->length = at + static_cast<size_t>(bytes);
  return out->data + at;
}

int64_t BuildPlaneTiff(const ImageRecord* image, GrowBuffer* out, int32_t dpi) {
  if (!HasMainPlane(image) || !out) return 0;
  // The product is formed in 64 bits: 40000 by 30000 pixels with 3 channels make 3,600,000,000
  // bytes, too many for an int32_t. GrowBy then refuses what exceeds the buffer's maximum.
  const int64_t bytes = kTiffHeaderLength + static_cast<int64_t>(image->width) * image->height * image->channels;
  const size_t before = out->length;
  uint8_t* at = GrowBy(out, bytes);
  if (!at) return 0;
  const int32_t built = BuildTiffFromDib(at, image->imageBits, image->width, image->height, image->channels, dpi);
  // GrowBy has already counted the new bytes, so a failed build must set the length back, or the
  // buffer would end in unfinished data.
  if (built <= 0) out->length = before;
  return built;
}

int64_t BuildPaletteTiff(const ImageRecord* image, GrowBuffer* out, const uint8_t* mask, const uint16_t* colourMap,
                         int32_t dpi) {
  if (!HasMainPlane(image) || image->channels != 1 || !out || !colourMap) return 0;
  // The library's palette entries (blue, green, red, 0) back from the red, green and
  // blue rows of the colour map.
  uint8_t palette[1024] = {};
  // The map holds 256 reds, then 256 greens, then 256 blues, 16 bits each, of which the high byte
  // is kept. For entry 1, a red of 0xFF00 at index 1 becomes 0xFF in palette byte 6, the green at
  // index 257 goes to byte 5 and the blue at index 513 to byte 4. Byte 7 stays 0.
  for (int i = 0; i < 256; ++i) {
    palette[4 * i + 2] = static_cast<uint8_t>(colourMap[i] >> 8);
    palette[4 * i + 1] = static_cast<uint8_t>(colourMap[256 + i] >> 8);
    palette[4 * i] = static_cast<uint8_t>(colourMap[512 + i] >> 8);
  }
  // Two bytes are counted per pixel: an image of 100 by 50 needs 10,000 bytes besides the header
  // and the colour map.
  const int64_t bytes = kSmallTiffHeaderLength + kTiffColormapLength + 2 * static_cast<int64_t>(image->width) * image->height;
  const size_t before = out->length;
  uint8_t* at = GrowBy(out, bytes);
  if (!at) return 0;
  const int32_t built = BuildIndexedTiffData(at, image->imageBits, mask, palette, image->width, image->height, 1, dpi);
  if (built <= 0) out->length = before;
  return built;
}

int64_t App13Length(const MetadataCarrier* carrier) { return carrier ? MeasurePhotoshopApp13(carrier) : 0; }

int64_t BuildApp13(const MetadataCarrier* carrier, uint8_t* buffer, int64_t end, int64_t streamLength) {
  // Refused arguments give -1 here, whereas App13Length answers 0 for a missing carrier.
  if (!carrier || !buffer || !Fits32(end) || !Fits32(streamLength)) return -1;
  return BuildPhotoshopApp13(carrier, buffer, static_cast<int32_t>(end), static_cast<int32_t>(streamLength));
}

// ---- Web palette: the image planes are 24-bit blue, green, red rows.

int DitherPlaneToCube(const uint8_t* bgr, int64_t sourceStride, uint8_t* out, int64_t outStride, int32_t width,
                      int32_t height) {
  // The fixed 3 matches the three-byte pixels of the source rows; rows of another pixel size must
  // not come this way.
  return DitherRowsToCube(bgr, sourceStride, out, outStride, width, height, 3);
}

int MapPlaneToCube(const uint8_t* bgr, int64_t sourceStride, uint8_t* out, int64_t outStride, int32_t width,
                   int32_t height) {
  return MapRowsToCubePalette(bgr, sourceStride, out, outStride, width, height, 3);
}

}  // namespace

void InstallImageFormatServices() {
  // Starts zeroed, so an entry not assigned below stays null. `findPhotoshopResourcesInFile` is
  // one of these until InstallExtraInputReaders fills it.
  MetadataServices metadata{};
  metadata.setIptcBlock = SetIptc;
  metadata.hasIptc = HasIptc;
  metadata.mergeIptcIntoPhotoshopResources = MergeIptc;
  metadata.freeMetadataCarrier = FreeCarrier;
  metadata.extractIptcFromPhotoshopResources = ExtractIptc;
  metadata.readPhotoshopResolution = ReadResolution;
  metadata.freePhotoshopResources = FreeResources;
  metadata.mergeTextIntoCaption = MergeCaption;
  metadata.getIptcDataset = GetDataset;
  metadata.readMetadataFromJpeg = ReadJpegMetadata;
  metadata.readTiffMetadata = ReadTiffMetadata;
  metadata.readMetadataFromStreams = ReadStreams;
  metadata.newCarrierLike = NewCarrierLike;
  metadata.deleteCarrier = DeleteCarrier;
  SetMetadataServices(&metadata);

  SetSpecialReader(kReaderNewsphoto, ReadNewsphotoSlot);
  SetSpecialReader(kReaderEpsDcs, ReadEpsSpecial);
  SetSpecialReader(kReaderTiff, ReadTiffSlot);
  SetSpecialReader(kReaderJpeg, ReadJpegSlot);
  // Has to follow SetMetadataServices above, because it reads the installed table back and adds an
  // entry to it.
  InstallExtraInputReaders();

  const TrailerServices trailers{ReadTrailer, LengthWithoutTrailers};
  SetTrailerServices(&trailers);

  EncoderServices encoders{};
  encoders.encodeJpegDib = EncodePlaneJpeg;
  encoders.encodeJpegRows = EncodeRowsJpeg;
  encoders.buildTiffInMemory = BuildPlaneTiff;
  encoders.buildIndexedTiff = BuildPaletteTiff;
  encoders.photoshopResourceLength = App13Length;
  encoders.buildPhotoshopApp13 = BuildApp13;
  encoders.encodeGif = GetGifFileEncoder();
  SetEncoderServices(&encoders);

  // The entries are matched by position. Both functions have the same signature, so swapping them
  // would compile without complaint and exchange dithering with plain mapping.
  const IndexedColourServices indexed{DitherPlaneToCube, MapPlaneToCube};
  SetIndexedColourServices(&indexed);

  InstallCaptionBandDrawing();

  InstallImageTextServices();
}
