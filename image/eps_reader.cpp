// The single-image part of the EPS reader: the section, the "%ImageData" layout, the
// data start, the decoding of hexadecimal and ASCII85/JPEG text and the pixel import.
#include "eps_reader.h"

#include <cmath>
#include <cstring>

#include "base/input_file_set.h"
#include "base/memory.h"
#include "base/text_helpers.h"
#include "byte_order.h"
#include "eps_encoding.h"
#include "eps_photoshop_comment.h"
#include "eps_reader_internal.h"
#include "eps_text.h"
#include "image_loading.h"
#include "image_record.h"
#include "image_record_target.h"
#include "jpeg_image.h"
#include "raw_import.h"
#include "reader_registry.h"

namespace {

constexpr int64_t kDosHeaderBytes = 30;
// Both the creator names and "BeginBinary" must lie within this much of the section's start; text
// further on is not searched for them.
constexpr int64_t kForeignJpegWindow = 8192;
constexpr int64_t kJpegMarkerScan = 100;
// 16,777,216 pixels a side. Columns and rows within it can be narrowed to int32_t, and a byte
// count for a whole image still fits in 64 bits.
constexpr int64_t kLargestSide = 1 << 24;
constexpr double kLargestResolution = 65535;
const char* const kForeignJpegCreators[] = {"Creator: Storm Technology PicturePress", "Creator: Storm PicturePress",
                                            "Creator: PhotoFlash"};

const char* SectionEnd(const EpsSection& s) { return s.text + s.length; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// "%ImageData": width, height, depth, mode, pad channels, block size, data kind and the
// start string between its quotes.
struct ImageDataLayout {
  // Kept as wide as the parser gives them. They are cast to 32 bits only after LayoutChannels has
  // checked their range.
  int64_t columns, rows, depth, mode, pad, block, kind;
  char start[64];
};

// Reads one integer from *at on and moves *at past it. On failure neither *at nor *value changes.
bool ParseSigned(const char* text, size_t* at, int64_t* value) {
  size_t i = *at;
  while (IsBlank(text[i])) ++i;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  int64_t v = 0;
  size_t used = 0;
  // Leading blanks are already skipped, so a blank here can only follow a sign: "-5" gives -5,
  // while "- 5" fails.
  if (!ParseCount(text + i, std::strlen(text + i), &v, &used) || used == 0 || IsBlank(text[i])) return false;
  *value = negative ? -v : v;
  *at = i + used;
  return true;
}

bool ParseImageData(const EpsSection& s, ImageDataLayout* out) {
  const char* p = FindInSection(s, "%ImageData");
  // The name has 10 characters. The eleventh, its separator, is skipped without a look, so the
  // section must hold at least 11 from here.
  if (!p || SectionEnd(s) - p < 11) return false;
  char line[256];
  // All seven numbers and the start string must stand on this one line, of which 255 characters
  // are kept.
  CopySectionLine(s, p + 11, line);
  int64_t* fields[7] = {&out->columns, &out->rows, &out->depth, &out->mode, &out->pad, &out->block, &out->kind};
  size_t at = 0;
  for (int64_t* field : fields)
    if (!ParseSigned(line, &at, field)) return false;
  while (IsBlank(line[at])) ++at;
  size_t n = 0;
  while (line[at + n] && !IsBlank(line[at + n])) ++n;
  // A token of fewer than two or more than 65 characters leaves this zero-length text, and
  // FindDataStart then answers -1.
  out->start[0] = 0;
  // The token's first and last characters are its quotes.
  if (n >= 2 && n - 2 < sizeof out->start) {
    std::memcpy(out->start, line + at + 1, n - 2);
    out->start[n - 2] = 0;
  }
  return true;
}

// The channels of a layout this reader takes, else 0.
int32_t LayoutChannels(ImageDataLayout* l, bool* lab) {
  *lab = false;
  // Lab is rewritten as mode 3 in the layout itself, so the channel test below treats it like any
  // three-channel image; only *lab keeps the difference.
  if (l->mode == 2) {
    *lab = true;
    l->mode = 3;
  }
  if (l->depth != 8 || l->columns < 1 || l->rows < 1 || l->columns > kLargestSide || l->rows > kLargestSide) return 0;
  if (l->kind != 1 && l->kind != 2 && l->kind != 4 && l->kind != 5) return 0;
  int32_t channels = 0;
  if (l->mode == 1 && l->pad == 0) channels = 1;
  if ((l->mode == 3 || l->mode == 4) && (l->pad == 0 || l->pad == 1)) channels = static_cast<int32_t>(l->mode);
  if (!channels) return 0;
  const bool jpeg = l->kind == 4 || l->kind == 5;
  // Interleaved (block 1) or planar (block = columns) data; planar only with a grey band.
  if (!jpeg && l->block != 1 && l->block != l->columns) return 0;
  // With 100 columns and a pad band the block size must be 100; a block size of 1 is refused.
  if (!jpeg && l->pad == 1 && l->block != l->columns) return 0;
  return channels;
}

// The data start: after the line that holds the start string following "BeginBinary".
int64_t FindDataStart(const EpsSection& s, const char* start) {
  // The second search starts here, so that an earlier mention of the start string, such as the
  // quoted one in "%ImageData", is not taken for the data start.
  const char* binary = FindInSection(s, "BeginBinary");
  if (!binary || !*start) return -1;
  const char* at = FindInSection(s, start, binary);
  if (!at) return -1;
  const char* end = SectionEnd(s);
  const char* p = at;
  while (p < end && *p != '\r' && *p != '\n') ++p;
  if (p == end) return -1;
  const char first = *p++;
  // CR LF counts as one line end. Of two equal bytes only the first is skipped, because the second
  // may already be data.
  if (p < end && (*p == '\r' || *p == '\n') && *p != first) ++p;
  // Counted from the start of the whole data, not of the section, because ReadLayoutImage compares
  // it with dataLength and adds it to s.data.
  return (p - reinterpret_cast<const char*>(s.data));
}

// Does one of two jobs on a decoded JPEG. With a separate black plane it complements every byte of
// both buffers; without one it changes pixels only when they are three-channel Lab.
void InvertPlanes(ImageRecord* image, bool lab) {
  if (!LockImageDib(image, 0)) return;
  const int64_t bytes = PlaneRowBytes(image->width, image->kBits ? 3 : image->channels) * image->height;
  if (image->kBits) {
    for (int64_t i = 0; i < bytes; ++i) image->imageBits[i] = static_cast<uint8_t>(~image->imageBits[i]);
    const int64_t k = PlaneRowBytes(image->width, 1) * image->height;
    for (int64_t i = 0; i < k; ++i) image->kBits[i] = static_cast<uint8_t>(~image->kBits[i]);
  } else if (lab && image->channels == 3) {
    // The loader takes 128 off a and b of this file kind; the coder gave them signed.
    const int64_t stride = PlaneRowBytes(image->width, 3);
    for (int32_t y = 0; y < image->height; ++y) {
      uint8_t* p = image->imageBits + y * stride;
      for (int32_t x = 0; x < image->width; ++x, p += 3) {
        // The sum wraps at 256, which turns a signed byte into an offset one: -3 is stored as 253,
        // and 253 + 128 = 381 leaves 125, that is 128 - 3.
        p[0] = static_cast<uint8_t>(p[0] + 128);
        p[1] = static_cast<uint8_t>(p[1] + 128);
      }
    }
  }
  UnlockImageDib(image);
}

int DecodeJpegData(ImageRecord* image, const uint8_t* jpeg, int64_t length, int32_t channels) {
  if (length < 4 || length > INT32_MAX) return 0;
  ImageRecordTarget target(image);
  int32_t lab = 0;
  if (!DecodeJpegToDib(jpeg, static_cast<int32_t>(length), &target, &lab)) return 0;
  InvertPlanes(image, lab != 0);
  const bool matches = LockImageDib(image, 0) && image->channels == channels;
  UnlockImageDib(image);
  if (matches) return 1;
  // Reached when the JPEG decoded but its channel count is not the one "%ImageData" declares, or
  // its pixels could not be locked. The pixels are released, so that a result of 0 does not come
  // with an image.
  FreeImage(image);
  return 0;
}

// The text is counted first, so that the buffer holds what the data give, however
// many "z" they use.
int DecodeAscii85Jpeg(ImageRecord* image, const char* text, int64_t length, int32_t channels) {
  const int64_t bytesNeeded = DecodeAscii85(nullptr, text, length);
  // Refused before anything is allocated; DecodeJpegData has the same limits.
  if (bytesNeeded < 4 || bytesNeeded > INT32_MAX) return 0;
  uint8_t* bytes = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(bytesNeeded)));
  const int64_t n = DecodeAscii85(bytes, text, length);
  const int result = DecodeJpegData(image, bytes, n, channels);
  MemFree(bytes);
  return result;
}

// Uncompressed pixels of the layout from `data` (binary, or hexadecimal decoded).
int ImportPixels(ImageRecord* image, const ImageDataLayout& l, int32_t channels, const uint8_t* data, int64_t length) {
  const int32_t columns = static_cast<int32_t>(l.columns), rows = static_cast<int32_t>(l.rows);
  // In a single column, interleaved and planar data have the same byte order, so block size 1 is
  // then handled as planar.
  const bool chunky = channels > 1 && l.pad == 0 && l.block == 1 && l.columns > 1;
  const bool planar = channels > 1 && l.pad == 0 && !chunky;
  const int64_t lines = channels == 1 ? 1 : planar ? channels : channels + 1;
  if (length / rows < static_cast<int64_t>(columns) * lines) return 0;
  if (chunky) return ImageFromChunkyBuffer(image, data, length, 0, columns, rows, channels);
  if (planar) return ImageFromPlanarLines(image, data, length, 0, columns, rows, channels);
  return ImageFromPlanarLinesPadded(image, data, length, 0, columns, rows, channels);
}

// Nothing in the image is touched until the layout, the channels and the data start have been
// accepted. A decoding failure after that leaves the new width and height set.
int ReadLayoutImage(ImageRecord* image, const EpsSection& s) {
  ImageDataLayout l{};
  if (!ParseImageData(s, &l)) return 0;
  bool lab = false;
  const int32_t channels = LayoutChannels(&l, &lab);
  if (!channels) return 0;
  const int64_t start = FindDataStart(s, l.start);
  if (start < 0 || start > s.dataLength) return 0;
  image->width = static_cast<int32_t>(l.columns);
  image->height = static_cast<int32_t>(l.rows);
  RescaleCropRect(image, image->width, image->height);
  const uint8_t* data = s.data + start;
  const int64_t remaining = s.dataLength - start;
  const char* text = reinterpret_cast<const char*>(data);
  int ok = 0;
  if (l.kind == 4 || l.kind == 5) {
    ok = DecodeAscii85Jpeg(image, text, remaining, channels);
  } else if (l.kind == 2) {
    // Two digits make one byte, so half the text length is enough even without any white space;
    // the extra byte covers an odd count and keeps the request above zero.
    uint8_t* decoded = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(remaining / 2 + 1)));
    const int64_t n = DecodeHexText(decoded, text, remaining);
    ok = ImportPixels(image, l, channels, decoded, n);
    MemFree(decoded);
  } else {
    ok = ImportPixels(image, l, channels, data, remaining);
  }
  if (!ok) return 0;
  image->labFlag = lab && channels == 3 ? 1 : 0;
  const double dpi = ReadEpsResolution(s, l.columns);
  // Without a usable bounding box one pixel is taken as one point.
  image->resolution = dpi > 0 ? dpi : 72;
  ReadEpsResources(image, s);
  image->fileKind = kFileKindOwnRaw;
  return 1;
}

// JPEG-in-EPS of the two other programs: the JPEG right after "BeginBinary". -1 when
// the file is none of theirs.
int ReadForeignJpegEps(ImageRecord* image, const EpsSection& s) {
  // A section shorter than the window is searched only up to its own end.
  const size_t window = static_cast<size_t>(s.length < kForeignJpegWindow ? s.length : kForeignJpegWindow);
  bool known = false;
  for (const char* creator : kForeignJpegCreators) known = known || FindInBuffer(s.text, creator, window);
  // -1 lets ReadEpsImage go on to the DCS and "%ImageData" paths, while 0 or 1 ends the reading
  // there.
  if (!known) return -1;
  const char* binary = FindInBuffer(s.text, "BeginBinary", window);
  if (!binary) return -1;
  const uint8_t* end = s.data + s.dataLength;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(binary);
  // The scan counts from the "B" of "BeginBinary", so the word itself uses up 11 of the 100
  // places. It may run past the search window but not past the data.
  for (int64_t i = 0; i < kJpegMarkerScan && p + i + 1 < end; ++i) {
    if (p[i] != 0xFF || p[i + 1] != 0xD8) continue;
    // The JPEG's end is not looked for: the decoder is given everything up to the end of the data.
    const int64_t length = end - (p + i);
    if (length > INT32_MAX) return 0;
    ImageRecordTarget target(image);
    int32_t lab = 0;
    return DecodeJpegToDib(p + i, static_cast<int32_t>(length), &target, &lab) ? 1 : 0;
  }
  return -1;
}

// NaN fails the first comparison, so it gives 0 like a negative, infinite or too large value.
double UsableResolution(double dpi) { return dpi > 0 && std::isfinite(dpi) && dpi <= kLargestResolution ? dpi : 0; }

// The resolution the box after `keyword` gives: columns x 72 / (urx - llx).
double BoxResolution(const EpsSection& s, const char* keyword, int64_t columns) {
  const char* p = FindInSection(s, keyword);
  if (!p) return 0;
  char line[256];
  CopySectionLine(s, p + std::strlen(keyword) > SectionEnd(s) ? SectionEnd(s) : p + std::strlen(keyword), line);
  double box[4];
  size_t at = 0, used = 0;
  // All four numbers must be readable, although only the first and third are used.
  for (double& v : box) {
    if (!ParseDecimal(line + at, std::strlen(line + at), &v, &used)) return 0;
    at += used;
  }
  const double width = box[2] - box[0];
  // 600 columns across a box from 0 to 144 points give 600 x 72 / 144 = 300 dpi. The width test
  // also keeps a zero-width box from reaching the division.
  return width > 0 ? UsableResolution(static_cast<double>(columns) * 72.0 / width) : 0;
}

}  // namespace

bool OpenEpsSection(const uint8_t* data, int64_t length, EpsSection* out) {
  if (!data || length < 4) return false;
  int64_t start = 0, size = length;
  if (data[0] == 0xC5 && data[1] == 0xD0 && data[2] == 0xD3 && data[3] == 0xC6) {
    if (length < kDosHeaderBytes) return false;
    // The section's start stands at byte 4 of the header and its length at byte 8, both
    // little-endian.
    const int64_t at = ReadLittleEndian32(data + 4), bytes = ReadLittleEndian32(data + 8);
    // The length is held against what follows the start: in 1,000 bytes of data, a section
    // starting at 30 may have at most 970.
    if (at < kDosHeaderBytes || at > length || bytes > length - at) return false;
    start = at;
    size = bytes;
  }
  // The size test must come first, as a header can declare a section shorter than the four bytes
  // compared.
  if (size < 4 || std::memcmp(data + start, "%!PS", 4) != 0) return false;
  *out = EpsSection{data, length, reinterpret_cast<const char*>(data + start), size};
  return true;
}

const char* FindInSection(const EpsSection& s, const char* needle, const char* from) {
  if (!from) from = s.text;
  // A start exactly at the section's end is accepted and leaves zero bytes to search.
  if (from < s.text || from > SectionEnd(s)) return nullptr;
  return FindInBuffer(from, needle, static_cast<size_t>(SectionEnd(s) - from));
}

void CopySectionLine(const EpsSection& s, const char* at, char out[256]) {
  const char* end = SectionEnd(s);
  size_t n = 0;
  // Stopping at a NUL too makes strlen of the copy equal to what was copied. A start at or past
  // the section's end gives zero-length text.
  while (at + n < end && n < 255 && at[n] != '\r' && at[n] != '\n' && at[n] != 0) {
    out[n] = at[n];
    ++n;
  }
  out[n] = 0;
}

double ReadEpsResolution(const EpsSection& s, int64_t columns) {
  double dpi = BoxResolution(s, "%%BoundingBox:", columns);
  const double fine = BoxResolution(s, "%%HiResBoundingBox:", columns);
  // The finer box wins only when it gives a usable value; otherwise the result of the plain box
  // stays, which may be 0.
  if (fine > 0) dpi = fine;
  return dpi;
}

void ReadEpsResources(ImageRecord* image, const EpsSection& s) {
  if (!image->mainMetadata) return;
  const char* begin = FindInSection(s, "%BeginPhotoshop");
  if (!begin) return;
  const char* end = FindInSection(s, "%EndPhotosh", begin);
  if (!end) return;
  const char* last = SectionEnd(s);
  while (end < last && *end != '\r' && *end != '\n') ++end;
  while (end < last && (*end == '\r' || *end == '\n')) ++end;
  // The block handed on starts after the "%" of the begin marker and runs through the line breaks
  // that follow the end marker's line.
  const int64_t length = end - (begin + 1);
  if (length > 0 && length <= INT32_MAX)
    ReadEpsPhotoshopComment(image->mainMetadata, begin + 1, static_cast<int32_t>(length));
}

// Tries the readers in a fixed order: foreign JPEG, then DCS, then "%ImageData". With `plate` set
// the foreign check is skipped, so a plate is read only through its "%ImageData" layout.
int ReadEpsImage(ImageRecord* image, const uint8_t* data, int64_t length, const char* path, bool plate) {
  EpsSection s;
  if (!OpenEpsSection(data, length, &s)) return 0;
  if (!plate) {
    const int foreign = ReadForeignJpegEps(image, s);
    if (foreign >= 0) return foreign;
  }
  if (FindInSection(s, "%PlateFile:") || FindInSection(s, "%CyanPlate:")) {
    // A plate that names plates of its own is refused, which keeps a DCS read from starting
    // another one inside itself.
    return plate ? 0 : ReadDcsImage(image, s, path);
  }
  return ReadLayoutImage(image, s);
}

int ReadEpsFile(ImageRecord* image, InputFileSet* set) {
  // Comes before the argument check, so that a refused call does not leave the paths of an earlier
  // file either.
  ClearLastDcsPlatePaths();
  if (!image || !set || set->count < 1 || !set->data[0] || set->sizes[0] < 1) return 0;
  return ReadEpsImage(image, set->data[0], set->sizes[0], set->paths[0], false);
}

int ReadEpsSpecial(ImageRecord* image, InputFileSet* set, const SpecialReadRequest*) {
  // Success also needs a valid image handle here, which ReadEpsFile alone does not check.
  return ReadEpsFile(image, set) && image->imageHandle >= 0 ? 1 : 0;
}
