/*
 * Builds the framing datasets of an object file in a growing buffer and reads the colour layout
 * back from such data. The four builders check sizes and types first, then run their puts inside
 * Appended, which returns the bytes added or takes back a partial append. A caller needs them in
 * file order: envelope, record 7, an 8:10 header followed by that many data bytes from the caller,
 * and record 9. The clock and sequence number come in as arguments, so records 1 and 3 of one
 * envelope agree.
 */
#include "iim_records.h"

#include <cstring>
#include <initializer_list>

#include "iptc_dataset.h"
#include "metadata_carrier.h"

namespace {

// One dataset with a 2-byte length (values here are all short).
bool PutDataset(GrowBuffer* out, int record, int number, const void* value, size_t length) {
  // The length goes high byte first and must stay below 0x8000, because its top bit would announce
  // an extended length. A 16-byte value gets 00 10.
  const uint8_t head[5] = {0x1C, static_cast<uint8_t>(record), static_cast<uint8_t>(number),
                           static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF)};
  return AppendGrowBuffer(out, head, sizeof head) && AppendGrowBuffer(out, value, length);
}

bool PutText(GrowBuffer* out, int record, int number, const char* text) {
  return PutDataset(out, record, number, text, std::strlen(text));
}

bool PutBytes(GrowBuffer* out, int record, int number, std::initializer_list<uint8_t> bytes) {
  return PutDataset(out, record, number, bytes.begin(), bytes.size());
}

void PutBig32(uint8_t* p, int64_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((v >> (24 - 8 * i)) & 0xFF);
}

bool PutSize(GrowBuffer* out, int record, int number, int64_t size) {
  uint8_t value[4];
  PutBig32(value, size);
  return PutDataset(out, record, number, value, 4);
}

bool SizeFits(int64_t size) { return size >= 0 && size <= kIimMaxObjectBytes; }

// `count` decimal digits of the value (its low digits; negative values as 0).
char* PutDigits(char* out, int32_t value, int count) {
  // Filling runs from the right, so excess high digits drop off: 2024 in two digits gives "24". No
  // terminating zero is written; the returned end lets calls chain, and the caller closes the
  // text.
  if (value < 0) value = 0;
  for (int i = count - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
  return out + count;
}

// CCYYMMDD of the clock.
void DateText(const IimClock& c, char out[9]) {
  char* p = PutDigits(out, c.year, 4);
  p = PutDigits(p, c.month, 2);
  p = PutDigits(p, c.day, 2);
  *p = 0;
}

// HHMMSS and the UTC offset as +HHMM or -HHMM.
void TimeText(const IimClock& c, char out[12]) {
  // The sign is split off first because PutDigits turns negative values into 0. An offset of -210
  // minutes becomes 210 and prints as "-0330". The text takes 11 characters, which with the zero
  // fills the 12 bytes.
  const int32_t offset = c.utcOffsetMinutes < 0 ? -c.utcOffsetMinutes : c.utcOffsetMinutes;
  char* p = PutDigits(out, c.hour, 2);
  p = PutDigits(p, c.minute, 2);
  p = PutDigits(p, c.second, 2);
  *p++ = c.utcOffsetMinutes < 0 ? '-' : '+';
  p = PutDigits(p, offset / 60, 2);
  p = PutDigits(p, offset % 60, 2);
  *p = 0;
}

bool PutRecord1(GrowBuffer* out, int32_t sequence, const IimClock& clock) {
  char envelope[9] = "04000";
  // The digits overwrite positions 5 to 7 after the fixed "04000": sequence 7 gives "04000007".
  PutDigits(envelope + 5, sequence % 1000, 3);
  envelope[8] = 0;
  char date[9], time[12];
  DateText(clock, date);
  TimeText(clock, time);
  return PutBytes(out, 1, 0, {0x00, 0x01}) && PutBytes(out, 1, 20, {0x00, 0x00}) && PutBytes(out, 1, 22, {0x00, 0x00}) &&
         PutText(out, 1, 30, "Vellastor") && PutText(out, 1, 40, envelope) && PutText(out, 1, 50, "Marlinex Notewright") &&
         PutText(out, 1, 70, date) && PutText(out, 1, 80, time);
}

// The carrier's record-2 datasets without its 2:130, led by a 2:00 when it has none.
bool PutRecord2(GrowBuffer* out, const MetadataCarrier* carrier) {
  const uint8_t* block = carrier ? GetIptcData(carrier) : nullptr;
  const int32_t length = carrier && block ? GetIptcLength(carrier) : 0;
  bool hasVersion = false;
  IptcDatasetView view;
  int32_t next = 0;
  // This first pass only looks for a 2:00, since a missing one has to be written before any other
  // record-2 dataset is copied.
  for (int32_t at = 0; ReadIptcDataset(block, length, at, &view, &next) == kIptcStepOk; at = next)
    if (view.record == 2 && view.number == 0) hasVersion = true;
  if (!hasVersion && !PutBytes(out, 2, 0, {0x00, 0x02})) return false;
  for (int32_t at = 0; ReadIptcDataset(block, length, at, &view, &next) == kIptcStepOk; at = next) {
    if (view.record != 2 || view.number == 130) continue;
    // Header and value are copied as one run of bytes, so a dataset keeps the length form it came
    // with.
    if (!AppendGrowBuffer(out, block + view.offset, static_cast<size_t>(next - view.offset))) return false;
  }
  return true;
}

bool PutImageType(GrowBuffer* out, int imageType, int planeNumber) {
  // The row is the image type, which BuildIimEnvelope has limited to 0..2; the second column is
  // for an object holding a single plane.
  static const char* const kTypes[3][2] = {{"1W", "1W"}, {"3P", "3F"}, {"4P", "4F"}};
  return PutText(out, 2, 130, kTypes[imageType][planeNumber ? 1 : 0]);
}

bool PutRecord3(GrowBuffer* out, int32_t width, int32_t height, int imageType, int planeNumber, int32_t sequence,
                const IimClock& clock) {
  static const uint8_t kComponents[3] = {1, 3, 4};
  const uint8_t components = kComponents[imageType];
  // The 16 bytes are a fixed six-byte start, the date in bytes 6 to 13 without its terminating
  // zero, and the sequence number high byte first: 999 ends in 03 E7.
  uint8_t picture[16] = {0, 0, 0, 0, 0, 1};
  char date[9];
  DateText(clock, date);
  std::memcpy(picture + 6, date, 8);
  picture[14] = static_cast<uint8_t>((sequence >> 8) & 0xFF);
  picture[15] = static_cast<uint8_t>(sequence & 0xFF);
  // Two bytes suffice because sides are at most 65,500, which is FF DC.
  const uint8_t w[2] = {static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width & 0xFF)};
  const uint8_t h[2] = {static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height & 0xFF)};
  // Grey gives 1, 0; RGB gives 3, 4 with all components together and 3, 1 for one plane.
  // GetIimColourInfo relies on that second byte to tell the layouts apart.
  const uint8_t colour[2] = {imageType == kIimGrey ? uint8_t{1} : components,
                             static_cast<uint8_t>(imageType == kIimGrey ? 0 : (planeNumber ? 1 : 4))};
  const uint8_t bits[4] = {8, 8, 8, 8};
  bool ok = PutBytes(out, 3, 0, {0x00, 0x01}) && PutDataset(out, 3, 10, picture, 16) && PutDataset(out, 3, 20, w, 2) &&
            PutDataset(out, 3, 30, h, 2) && PutBytes(out, 3, 40, {0x00, 0x01}) && PutBytes(out, 3, 50, {0x00, 0x01}) &&
            PutDataset(out, 3, 60, colour, 2);
  if (ok && imageType != kIimGrey) ok = PutBytes(out, 3, 64, {static_cast<uint8_t>(imageType == kIimRgb ? 4 : 5)});
  // One 8 per component of the whole picture, so a single RGB plane still gets three.
  ok = ok && PutDataset(out, 3, 135, bits, components);
  if (ok && imageType != kIimGrey) {
    const uint8_t sequenceOrder[4] = {1, 2, 3, 4};
    const uint8_t plane = static_cast<uint8_t>(planeNumber);
    // A one-plane object stores its 1-based plane, which GetIimColourInfo turns into a 0-based
    // index; a full RGB object stores 1, 2, 3.
    ok = planeNumber ? PutDataset(out, 3, 65, &plane, 1) : PutDataset(out, 3, 65, sequenceOrder, components);
  }
  // The reader takes this 3:110 pattern as JPEG data, and the 0 in 3:100 keeps it from mirroring
  // the picture.
  return ok && PutBytes(out, 3, 90, {0x00}) && PutBytes(out, 3, 100, {0x00}) &&
         PutBytes(out, 3, 110, {0x00, 0x01, 0x02, 0x01}) && PutBytes(out, 3, 120, {0x05}) &&
         PutBytes(out, 3, 125, {0xFF, 0x00}) && PutBytes(out, 3, 130, {0x00});
}

// Appends through `build`; on failure the buffer is put back as it was.
template <typename Build>
int64_t Appended(GrowBuffer* out, Build build) {
  // Several puts may succeed before one fails; resetting the length drops their bytes too, so what
  // the buffer held before stays usable.
  const size_t start = out->length;
  if (build()) return static_cast<int64_t>(out->length - start);
  out->length = start;
  return -1;
}

// The first dataset `record`:`number` of the data: its value bytes, or -1.
int32_t FindValue(const uint8_t* data, int32_t length, int number, const uint8_t** value) {
  IptcDatasetView view;
  // Only record 3 is searched. An empty value answers 0, not -1, and the pointer set lies inside
  // `data`, so it lasts no longer than that.
  if (!data || length <= 0 || !FindIptcOccurrence(data, length, 3, number, 0, &view)) return -1;
  *value = data + view.valueOffset;
  return view.valueLength;
}

}  // namespace

int64_t BuildIimEnvelope(const MetadataCarrier* carrier, GrowBuffer* out, int32_t width, int32_t height,
                         int imageType, int planeNumber, int32_t sequenceNumber, const IimClock& clock) {
  if (!out || width < 1 || width > kIimMaxSide || height < 1 || height > kIimMaxSide) return -1;
  if (imageType < kIimGrey || imageType > kIimCmyk || planeNumber < 0 || planeNumber > 4) return -1;
  if (imageType == kIimGrey) planeNumber = 0;
  return Appended(out, [&] {
    return PutRecord1(out, sequenceNumber, clock) && PutRecord2(out, carrier) &&
           PutImageType(out, imageType, planeNumber) &&
           PutRecord3(out, width, height, imageType, planeNumber, sequenceNumber, clock);
  });
}

int64_t BuildIimPreObjectRecord(const MetadataCarrier*, GrowBuffer* out, int64_t subfileSize, int64_t objectSize) {
  if (!out || !SizeFits(subfileSize) || !SizeFits(objectSize)) return -1;
  return Appended(out, [&] {
    return PutBytes(out, 7, 10, {0x01}) && PutSize(out, 7, 20, subfileSize) && PutSize(out, 7, 90, objectSize);
  });
}

int64_t BuildIimObjectHeader(const MetadataCarrier*, GrowBuffer* out, int64_t size) {
  if (!out || !SizeFits(size)) return -1;
  uint8_t head[9] = {0x1C, 0x08, 0x0A};
  size_t n = 5;
  // Sizes up to 0x7FFF fit the plain two-byte length; larger ones need four more bytes. 256 gives
  // 1C 08 0A 01 00, while 70,000 gives 1C 08 0A 80 04 00 01 11 70.
  if (size < 0x8000) {
    head[3] = static_cast<uint8_t>(size >> 8);
    head[4] = static_cast<uint8_t>(size & 0xFF);
  } else {
    head[3] = 0x80;  // extended length of 4 bytes
    head[4] = 0x04;
    PutBig32(head + 5, size);
    n = 9;
  }
  return Appended(out, [&] { return AppendGrowBuffer(out, head, n) != 0; });
}

int64_t BuildIimPostObjectRecord(const MetadataCarrier*, GrowBuffer* out, int64_t objectSize) {
  if (!out || !SizeFits(objectSize)) return -1;
  return Appended(out, [&] { return PutSize(out, 9, 10, objectSize); });
}

int GetIimColourInfo(const uint8_t* data, int32_t length, int32_t* planeIndex, int32_t* components) {
  *planeIndex = 0;
  *components = 1;
  const uint8_t* colour = nullptr;
  if (FindValue(data, length, 60, &colour) < 2) return 0;
  // One or two components count as a single-component picture, with the defaults set above left in
  // place.
  if (colour[0] <= 2) return 1;
  *components = colour[0];
  const uint8_t* sequence = nullptr;
  const int32_t sequenceLength = FindValue(data, length, 65, &sequence);
  // A 3:65 beginning with 3 gives plane index 2; a missing, empty or zero one falls back to plane
  // 0 instead of going negative.
  if (colour[1] == 1) *planeIndex = sequenceLength > 0 && sequence[0] > 0 ? sequence[0] - 1 : 0;
  else *planeIndex = colour[1] == 2 ? 20 : 10;
  return 1;
}
