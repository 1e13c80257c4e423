// Resource-fork heuristics, the fork's own resource layout and the TEXT stream forms
// over any bytes, and over forks in which the bytes place the shapes searched for.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_shapes.h"
#include "image/metadata_carrier.h"
#include "image/side_streams.h"

namespace {

// Runs the side-stream readers on three views of one input: the raw bytes, a mostly zero fork with
// known shapes planted in it, and text in which low bytes become line starts. Each view goes
// through the same exercise with a fresh metadata carrier, and a reported value outside the buffer
// aborts.
std::vector<uint8_t> ShapeFork(const uint8_t* d, size_t n) {
  // 256 to 767 bytes, so the modulo that places a shape never divides by zero.
  std::vector<uint8_t> fork(256 + n % 512, 0);
  static const std::vector<std::vector<uint8_t>> shapes = {
      {0x1C, 2, 0, 0, 2}, {0x1C, 2, 0x78, 0, 3, 'c', 'a', 'p'}, {'A', 'N', 'P', 'A', 0x1C},
      {'A', 'd', 'o', 'b', 'e', ' ', 'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p'}, {0, 0, 0, 9}, {0x1C, 2, 5, 0, 1, 'o'},
      {0, 0, 0, 0, 2, 0x69, 0, 0, 0, 0, 0, 4}};
  for (size_t i = 0; i + 2 < n; i += 3) {
    const std::vector<uint8_t>& shape = shapes[d[i] % shapes.size()];
    // With six input bytes the fork has 262 bytes, and position bytes 1 and 2 give 258; a longer
    // shape is cut at the end.
    const size_t at = (static_cast<size_t>(d[i + 1]) << 8 | d[i + 2]) % fork.size();
    for (size_t k = 0; k < shape.size() && at + k < fork.size(); ++k) fork[at + k] = shape[k];
    if (at >= 2 && (d[i] & 0x80)) fork[at - 1] = d[i + 2];
  }
  return fork;
}

void Exercise(const std::vector<uint8_t>& bytes) {
  const int32_t length = static_cast<int32_t>(bytes.size());
  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  ReadIptcFromFork(&carrier, bytes.data(), length);
  ReadIptcFromResourceData(&carrier, bytes.data(), length);
  ReadIptcFromTextStream(&carrier, bytes.data(), length, "C:\\in\\x.jpg:TEXT");
  const char* text = reinterpret_cast<const char*>(bytes.data());
  int32_t valueLength = 0, valueOffset = 0;
  for (int number : {5, 90, 120}) {
    // Offset and length are checked only on a return of 1, when the value must lie wholly inside
    // the text.
    if (FindIptcTextLine(length, text, 2, number, &valueLength, &valueOffset) == 1 &&
        (valueOffset < 0 || valueLength < 0 || valueOffset + valueLength > length))
      std::abort();
    if (FindIptcColonLine(length, text, 2, number, &valueLength, &valueOffset) == 1 &&
        (valueOffset < 0 || valueLength < 0 || valueOffset + valueLength > length))
      std::abort();
  }
  FreeMetadataCarrier(&carrier);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Exercise(std::vector<uint8_t>(data, data + size));
  Exercise(ShapeFork(data, size));
  std::vector<uint8_t> lines;
  static const char* const starts[] = {"IPTC 2:", "2:", "\r2:", "  ", "    "};
  for (size_t i = 0; i < size; ++i) {
    // Byte 13 gives 13 % 5 = 3, two spaces, so a carriage return gets in only through the third
    // start.
    if (data[i] < 20) {
      const char* s = starts[data[i] % 5];
      lines.insert(lines.end(), s, s + std::strlen(s));
    } else {
      lines.push_back(data[i]);
    }
  }
  Exercise(lines);
  return 0;
}
