// Arbitrary 968-byte profile entries (and Photoshop tables) through the print model and a
// few separations: every result must stay an ink value, whatever the settings.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "colour/print_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The model and the table are set up on the first call and kept for later ones, so both must be
  // filled anew for each input.
  static PrintModel* model = static_cast<PrintModel*>(MemAlloc(sizeof(PrintModel)));
  static std::vector<uint8_t> table(kPhotoshopTableSize);
  ProfileEntry entry;
  std::memset(&entry, 0, sizeof(entry));
  if (size) std::memcpy(&entry, data, size < sizeof(entry) ? size : sizeof(entry));
  // With the top bit set, 0x85 (133) gives type 1; without it the type stays as copied, unknown
  // values included.
  if (size > 0 && data[0] & 0x80) entry.type = data[0] % 3;  // mostly known types
  double gamma = 0;
  // These are raw bits, so gamma can be negative, infinite or not a number; it stays 0 when the
  // input is too short.
  if (size >= sizeof(entry) + 8) std::memcpy(&gamma, data + sizeof(entry), 8);
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i * 31 + size);
  table[0] = 0x01, table[1] = 0x2C, table[2] = 0x01;
  if (size > sizeof(entry) + 8) {
    const size_t extra = size - sizeof(entry) - 8;
    // Steps of 61, taken modulo the table size, scatter the bytes over the table. The first one
    // lands on table[0] and replaces the value set above.
    for (size_t i = 0; i < extra; ++i) table[(i * 61) % table.size()] = data[sizeof(entry) + 8 + i];
  }
  InitPrintModel(model, &entry, table.data(), gamma);
  const int colours[][3] = {{0, 0, 0}, {255, 255, 255}, {128, 128, 128}, {255, 0, 0}, {10, 200, 90}, {1, 2, 254}};
  for (const auto& c : colours) {
    for (int channel = 0; channel <= 4; ++channel) {
      int v[4] = {0, 0, 0, 0};
      SeparateRgbColour(c[0], c[1], c[2], channel, model, &v[0], &v[1], &v[2], &v[3]);
      for (int x : v) {
        if (x < 0 || x > 255) std::abort();
      }
    }
    int r = c[0], g = c[1], b = c[2];
    ApplyColourCorrection(model, &r, &g, &b);
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) std::abort();
  }
  return 0;
}
