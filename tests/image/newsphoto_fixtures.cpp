/*
 * Assembles IPTC newsphoto files from single datasets and takes such files apart again, so tests
 * can feed readers and check writers with the same helpers. Build joins encoded datasets in
 * ascending record order around the picture's subfiles. Walk goes the other way, turning bytes
 * into a list of Found entries that ValueOf, CountOf and ObjectData then query. The remaining
 * helpers wrap bytes as input file sets, clear installed services and encode plain JPEGs for use
 * as picture data.
 */
#include "newsphoto_fixtures.h"

#include <cstring>

#include "base/memory.h"
#include "image/encoder_services.h"
#include "image/jpeg_image.h"
#include "image/load_file_set.h"
#include "image/metadata_files.h"
#include "image/metadata_services.h"
#include "image/metadata_text_services.h"
#include "image/reader_registry.h"

namespace newsphoto {

// Writes the marker 0x1C, record, number, a two-byte big-endian length and the value: record 3,
// number 20 with 02 80 gives 1C 03 14 00 02 02 80. Keep values below 0x8000 bytes, because Walk
// reads the top length bit as the sign of an extended length.
Bytes Dataset(int record, int number, const Bytes& value) {
  Bytes d = {0x1C, static_cast<uint8_t>(record), static_cast<uint8_t>(number)};
  AppendBe16(d, static_cast<uint32_t>(value.size()));
  d.insert(d.end(), value.begin(), value.end());
  return d;
}

Bytes TextDataset(int record, int number, const std::string& text) {
  return Dataset(record, number, Bytes(text.begin(), text.end()));
}

Bytes ExtendedSubfile(const Bytes& value) {
  // The length field 0x8004 says that the real length follows in the next four bytes.
  Bytes d = {0x1C, 0x08, 0x0A, 0x80, 0x04};
  AppendBe32(d, static_cast<uint32_t>(value.size()));
  d.insert(d.end(), value.begin(), value.end());
  return d;
}

Bytes Be16Value(uint32_t v) { return Bytes{static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }

const Bytes& JpegCompression() {
  static const Bytes pattern = {0x00, 0x01, 0x02, 0x01};
  return pattern;
}

Bytes Build(const Picture& p) {
  // The lead bytes come before the first marker. Walk expects a marker at offset 0, so it returns
  // false for a file built with a lead.
  Bytes f(p.lead, 'w');
  auto add = [&f](const Bytes& d) { f.insert(f.end(), d.begin(), d.end()); };
  add(Dataset(1, 0, {0x00, 0x02}));
  add(TextDataset(1, 30, p.service));
  add(p.record2);
  if (p.record3) {
    add(Dataset(3, 0, {0x00, 0x01}));
    add(Dataset(3, 20, Be16Value(p.width)));
    add(Dataset(3, 30, Be16Value(p.height)));
    add(Dataset(3, 40, Be16Value(p.pixelSize40)));
    add(Dataset(3, 50, Be16Value(p.pixelSize50)));
    add(Dataset(3, 60, p.colour));
    // An empty sequence leaves the dataset out altogether instead of writing one of length zero.
    if (!p.sequence.empty()) add(Dataset(3, 65, p.sequence));
    add(Dataset(3, 100, {static_cast<uint8_t>(p.scanDirection)}));
    add(Dataset(3, 110, p.compression));
    add(Dataset(3, 135, p.bits));
  }
  add(Dataset(7, 10, {0x01}));
  size_t total = 0;
  for (const Bytes& s : p.subfiles) {
    add(s);
    // Subfiles arrive as complete datasets, so the total includes their headers: two plain ones
    // with 100-byte values count 210.
    total += s.size();
  }
  Bytes size;
  AppendBe32(size, static_cast<uint32_t>(total));
  add(Dataset(9, 10, size));
  add(p.tail);
  return f;
}

std::vector<Bytes> CutIntoSubfiles(const Bytes& data, size_t size) {
  std::vector<Bytes> out;
  // The size must not be zero, or the loop would never advance. 2500 bytes cut at 1000 give pieces
  // of 1000, 1000 and 500, and empty data gives none.
  for (size_t at = 0; at < data.size(); at += size) {
    const size_t n = data.size() - at < size ? data.size() - at : size;
    out.push_back(Dataset(8, 10, Bytes(data.begin() + at, data.begin() + at + n)));
  }
  return out;
}

// On false, the list still holds the datasets read before the bad one.
bool Walk(const Bytes& file, std::vector<Found>* datasets) {
  datasets->clear();
  size_t at = 0;
  while (at < file.size()) {
    if (file[at] != 0x1C || file.size() - at < 5) return false;
    Found d;
    d.record = file[at + 1];
    d.number = file[at + 2];
    uint64_t length = (file[at + 3] << 8) | file[at + 4];
    d.headerLength = 5;
    // For the length bytes 80 04 00 00 9C 40, four bytes follow the field, the length is 40000 and
    // the header takes 9 bytes.
    if (length & 0x8000) {
      const size_t bytes = length & 0x7FFF;
      if (bytes < 1 || bytes > 4 || file.size() - at < 5 + bytes) return false;
      length = 0;
      for (size_t i = 0; i < bytes; ++i) length = length << 8 | file[at + 5 + i];
      d.headerLength += bytes;
    }
    // The header is already known to fit, so the subtraction cannot wrap, and no sum with an
    // untested length is formed.
    if (file.size() - at - d.headerLength < length) return false;
    d.header.assign(file.begin() + at, file.begin() + at + d.headerLength);
    d.value.assign(file.begin() + at + d.headerLength, file.begin() + at + d.headerLength + length);
    at += d.headerLength + length;
    datasets->push_back(std::move(d));
  }
  return true;
}

// Returns the first match. A missing dataset and an empty one look alike here; CountOf tells them
// apart.
Bytes ValueOf(const std::vector<Found>& datasets, int record, int number) {
  for (const Found& d : datasets)
    if (d.record == record && d.number == number) return d.value;
  return {};
}

int CountOf(const std::vector<Found>& datasets, int record, int number) {
  int n = 0;
  for (const Found& d : datasets) n += d.record == record && d.number == number;
  return n;
}

// Joins the subfile values in file order, which undoes CutIntoSubfiles.
Bytes ObjectData(const std::vector<Found>& datasets) {
  Bytes data;
  for (const Found& d : datasets)
    if (d.record == 8 && d.number == 10) data.insert(data.end(), d.value.begin(), d.value.end());
  return data;
}

InputFileSet OneFileSet(const Bytes& file) {
  InputFileSet set;
  static char path[] = "memory.iim";
  OpenMemoryFileSet(&set, file.data(), static_cast<int32_t>(file.size()), path);
  return set;
}

// The set points into the given buffers and copies nothing, so they must outlive it unchanged.
// Entries past kMaxSetFiles are ignored, and an empty list leaves the count at 0.
InputFileSet FileSet(const std::vector<const Bytes*>& files) {
  InputFileSet set;
  std::memset(&set, 0, sizeof set);
  for (size_t i = 0; i < files.size() && i < static_cast<size_t>(kMaxSetFiles); ++i) {
    set.bytes[i] = set.data[i] = files[i]->data();
    set.sizes[i] = static_cast<int32_t>(files[i]->size());
    set.count = static_cast<int32_t>(i + 1);
  }
  return set;
}

void RemoveFormatServices() {
  SetMetadataServices(nullptr);
  SetTrailerServices(nullptr);
  SetEncoderServices(nullptr);
  SetMetadataTextServices(nullptr);
  SetMetadataFileReader(nullptr);
  for (int s = 0; s < kSpecialReaderSlots; ++s) SetSpecialReader(static_cast<SpecialReaderSlot>(s), nullptr);
}

Bytes UniformJpeg(int32_t width, int32_t height, int32_t channels, const uint8_t value[3]) {
  // Rows are packed without padding, which the repeating three-byte fill relies on.
  Bytes rows(static_cast<size_t>(width) * height * channels);
  // Our encoder takes three-byte rows in blue, green, red order.
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = channels == 1 ? value[0] : value[2 - i % 3];
  uint8_t* block = nullptr;
  const int32_t n = EncodeJpegDib(&block, rows.data(), width, height, channels, 300, 95);
  // A result of zero or less gives an empty JPEG. The bytes are copied before the encoder's block
  // is freed.
  Bytes jpeg(block, block + (n > 0 ? n : 0));
  MemFree(block);
  return jpeg;
}

}  // namespace newsphoto
