/*
 * Takes over pixel data and metadata from a TIFF in memory into an ImageTarget. ReadTiffImage
 * picks a layout from the tags, checks size and strips, and only then imports the rows.
 * ReadTiffTag is independent of the layout and serves one tag per call. Both parse the header
 * anew, so no state is kept between calls.
 */
#include "tiff_reader.h"

#include "caption_form.h"
#include "image_target.h"
#include "metadata_carrier.h"
#include "tiff_directory.h"
#include "tiff_header_swap.h"

namespace {

constexpr uint32_t kMaxOwnSide = 32768;
constexpr int32_t kCaptionFormInBlock = 128;

enum Layout { kNotMine, kCmyk, kLab, kGreyAlpha };

// The fallback also replaces a value that is present but unreadable, such as one of an unsupported
// type.
uint32_t ValueOr(const TiffFile* t, uint16_t tag, uint32_t fallback) {
  uint32_t v = 0;
  return GetTiffTagValue(t, tag, &v) ? v : fallback;
}

bool AllBitsAre8(const TiffFile* t, uint32_t samples) {
  TiffEntry bits;
  if (!FindTiffEntry(t, 258, &bits)) return false;
  for (uint32_t i = 0; i < samples; ++i) {
    uint32_t v = 0;
    // A single stored value stands for all samples. Otherwise each sample needs its own, so 3
    // values for 4 samples fail at index 3.
    if (!GetTiffValue(t, bits, bits.count == 1 ? 0 : i, &v) || v != 8) return false;
  }
  return true;
}

Layout ChooseLayout(const TiffFile* t) {
  TiffEntry extra;
  const uint32_t photometric = ValueOr(t, 262, 0xFFFF), samples = ValueOr(t, 277, 1);
  // Absent tags count as 1, meaning chunky samples and no compression; any other value leaves the
  // file to the caller.
  if (ValueOr(t, 284, 1) != 1 || ValueOr(t, 259, 1) != 1) return kNotMine;
  Layout layout = kNotMine;
  if (photometric == 5 && samples == 4) layout = kCmyk;
  else if (photometric == 8 && samples == 3) layout = kLab;
  else if (FindTiffEntry(t, 338, &extra) && samples == 2) layout = kGreyAlpha;
  return layout != kNotMine && AllBitsAre8(t, samples) ? layout : kNotMine;
}

// The offset of the pixel data when every strip follows the one before it, lies in the
// file and together they hold `needed` bytes; -1 otherwise.
int64_t ContiguousStrips(const TiffFile* t, int64_t needed) {
  TiffEntry offsets, counts;
  if (!FindTiffEntry(t, 273, &offsets) || !FindTiffEntry(t, 279, &counts) || offsets.count != counts.count ||
      offsets.count == 0)
    return -1;
  uint32_t first = 0;
  if (!GetTiffValue(t, offsets, 0, &first)) return -1;
  const int64_t start = t->base + static_cast<int64_t>(first);
  // `next` is where the coming strip must start. Offsets 100 and 300 with counts 200 and 50 move
  // it from 100 to 300 to 350, and 100 is returned if 250 bytes suffice.
  int64_t next = start, total = 0;
  for (uint32_t i = 0; i < offsets.count; ++i) {
    uint32_t offset = 0, count = 0;
    if (!GetTiffValue(t, offsets, i, &offset) || !GetTiffValue(t, counts, i, &count)) return -1;
    if (t->base + static_cast<int64_t>(offset) != next) return -1;
    next += count;
    total += count;
    if (next > t->length) return -1;
  }
  // Surplus bytes after the last row are accepted; too few are not.
  return total >= needed ? start : -1;
}

int LoadIcc(ImageTarget* image, const TiffFile* t) {
  TiffEntry entry;
  const uint8_t* bytes = nullptr;
  int32_t length = 0;
  if (!FindTiffEntry(t, kTiffTagIcc, &entry) || !GetTiffEntryData(t, entry, &bytes, &length) || length < 1) return 0;
  image->SetIccProfile(bytes, length);
  return 1;
}

// An entry without data counts as absent, so callers never store an empty block.
int LoadBlock(const TiffFile* t, uint16_t tag, const uint8_t** bytes, int32_t* length) {
  TiffEntry entry;
  return FindTiffEntry(t, tag, &entry) && GetTiffEntryData(t, entry, bytes, length) && *length > 0;
}

int LoadCaptionBlock(ImageTarget* image, const TiffFile* t) {
  MetadataCarrier* carrier = image->MainMetadata();
  uint32_t offset = 0;
  if (!carrier || !GetTiffTagValue(t, kTiffTagCaptionBlock, &offset)) return 0;
  // The tag's value is itself an offset from the TIFF header, and the form starts 128 bytes into
  // the block found there.
  const int64_t at = t->base + static_cast<int64_t>(offset) + kCaptionFormInBlock;
  if (at < 0 || at + kCaptionFormLength > t->length) return 0;
  BuildIptcFromCaptionForm(carrier, t->data + at);
  return 1;
}

int LoadPhotoshop(ImageTarget* image, const TiffFile* t) {
  MetadataCarrier* carrier = image->MainMetadata();
  const uint8_t* bytes = nullptr;
  int32_t length = 0;
  if (!carrier || !LoadBlock(t, kTiffTagPhotoshop, &bytes, &length)) return 0;
  SetPhotoshopResources(carrier, bytes, length);
  return 1;
}

int LoadIptc(ImageTarget* image, const TiffFile* t) {
  MetadataCarrier* carrier = image->MainMetadata();
  const uint8_t* bytes = nullptr;
  int32_t length = 0;
  if (!carrier) return 0;
  const int iptc = LoadBlock(t, kTiffTagIptc, &bytes, &length);
  if (iptc) SetIptcBlock(carrier, bytes, length);
  // Kept in a variable so that the Photoshop block is loaded even when IPTC was found; `iptc ||
  // LoadPhotoshop(...)` would skip it.
  const int photoshop = LoadPhotoshop(image, t);
  if (iptc || photoshop) return 1;
  return LoadCaptionBlock(image, t);
}

int LoadResolution(ImageTarget* image, const TiffFile* t) {
  TiffEntry entry;
  uint32_t numerator = 0, denominator = 0;
  if (!FindTiffEntry(t, 282, &entry) || !GetTiffRational(t, entry, &numerator, &denominator) || denominator == 0)
    return 0;
  // Without tag 296 the unit is unknown here and nothing is stored.
  const uint32_t unit = ValueOr(t, 296, 0);
  const double dpi = static_cast<double>(numerator) / denominator;
  if (unit == 2) image->SetResolution(dpi);
  else if (unit == 3) image->SetResolution(dpi * 2.54);
  else return 0;
  return 1;
}

}  // namespace

int ReadTiffImage(ImageTarget* image, const uint8_t* data, int32_t length) {
  TiffFile tiff;
  if (!OpenTiffFile(data, length, &tiff)) return 0;
  // Runs before any refusal, so the profile reaches the image even when 0 is returned and another
  // reader loads the pixels.
  LoadIcc(image, &tiff);
  const Layout layout = ChooseLayout(&tiff);
  if (layout == kNotMine) return 0;
  const uint32_t width = ValueOr(&tiff, 256, 0), height = ValueOr(&tiff, 257, 0);
  if (width == 0 || height == 0 || width >= kMaxOwnSide || height >= kMaxOwnSide) return 0;
  const int32_t samples = layout == kCmyk ? 4 : layout == kLab ? 3 : 2;
  // The 64-bit product matters: 32,767 x 32,767 x 4 exceeds 32 bits.
  const int64_t offset = ContiguousStrips(&tiff, static_cast<int64_t>(width) * height * samples);
  if (offset < 0) return 0;
  const int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
  // From here on the image is changed, so every check that can refuse the file has to stand above
  // this line.
  image->RescaleCropRect(w, h);
  bool ok = false;
  if (layout == kGreyAlpha) {
    ok = image->ImportPairRows(data, length, offset, w, h);
  } else {
    ok = image->ImportChunkyRows(data, length, offset, w, h, samples);
    // Set only after a successful import, so a failed one does not mark the image as Lab.
    if (ok && layout == kLab) image->SetLabFlag(1);
  }
  return ok ? 1 : 0;
}

int32_t ReadTiffTag(ImageTarget* image, const uint8_t* data, int32_t length, int tag) {
  TiffFile tiff;
  if (!OpenTiffFile(data, length, &tiff)) return 0;
  TiffEntry entry;
  switch (tag) {
    case 256:
    case 257:
    case 259:
    case 262:
    case 284:
      // An absent tag answers 0 here, unlike ChooseLayout, which assumes 1 for tags 259 and 284.
      return static_cast<int32_t>(ValueOr(&tiff, static_cast<uint16_t>(tag), 0));
    case 338:
      return FindTiffEntry(&tiff, 338, &entry);
    case 282:
      return LoadResolution(image, &tiff);
    case kTiffTagIptc:
      return LoadIptc(image, &tiff);
    case kTiffTagCaptionBlock:
      return LoadCaptionBlock(image, &tiff);
    case kTiffTagPhotoshop:
      return LoadPhotoshop(image, &tiff);
    case kTiffTagIcc:
      return LoadIcc(image, &tiff);
    default:
      return 0;
  }
}
