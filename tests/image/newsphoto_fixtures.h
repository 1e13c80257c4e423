// Newsphoto files for the tests, built from the documented dataset layout (1C, record,
// number, a 2-byte length or 80 0N and N length bytes, the value), a walker that reads
// written files back the same way, and input file sets over bytes in memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/input_file_set.h"
#include "image_test_support.h"

namespace newsphoto {

Bytes Dataset(int record, int number, const Bytes& value);
Bytes TextDataset(int record, int number, const std::string& text);
// An 8:10 dataset with an extended length of 4 bytes.
Bytes ExtendedSubfile(const Bytes& value);
Bytes Be16Value(uint32_t v);

// What a test file holds; the defaults make a raw grey picture.
struct Picture {
  size_t lead = 0;                 // bytes of 'w' before the envelope
  std::string service = "TESTWIRE";  // 1:30
  Bytes record2;                   // datasets of record 2
  bool record3 = true;
  uint32_t width = 0, height = 0;  // 3:20, 3:30
  Bytes colour = {1, 0};           // 3:60
  Bytes sequence;                  // 3:65, none when empty
  Bytes compression = {0, 0, 0, 0};  // 3:110 (raw)
  uint32_t pixelSize40 = 1, pixelSize50 = 1;
  int scanDirection = 0;
  Bytes bits = {8};                // 3:135
  std::vector<Bytes> subfiles;     // each one 8:10 dataset
  Bytes tail;                      // datasets after record 9
};
Bytes Build(const Picture& picture);
// Standard 8:10 datasets of at most `size` bytes each holding the data.
std::vector<Bytes> CutIntoSubfiles(const Bytes& data, size_t size);
const Bytes& JpegCompression();

// One dataset of a file as the walker found it.
struct Found {
  int record = 0, number = 0;
  size_t headerLength = 0;
  Bytes value;
  Bytes header;
};
// Every dataset from the first byte to the end; false when a byte other than 1C stands
// where a dataset should begin, or a length runs past the end.
bool Walk(const Bytes& file, std::vector<Found>* datasets);
// The first value of record:number, or empty.
Bytes ValueOf(const std::vector<Found>& datasets, int record, int number);
int CountOf(const std::vector<Found>& datasets, int record, int number);
// The object data of all 8:10 datasets joined.
Bytes ObjectData(const std::vector<Found>& datasets);

// A set of one file as the input file set layer would open it (its data offset found
// from the bytes), or of several files with offset 0. The bytes must outlive the set.
InputFileSet OneFileSet(const Bytes& file);
InputFileSet FileSet(const std::vector<const Bytes*>& files);

// Takes back what InstallImageFormatServices installed (every service and reader).
void RemoveFormatServices();

// A baseline JPEG of one colour (grey or R, G, B), by our encoder.
Bytes UniformJpeg(int32_t width, int32_t height, int32_t channels, const uint8_t value[3]);

}  // namespace newsphoto
