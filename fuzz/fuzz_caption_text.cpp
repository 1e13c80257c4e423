// Caption text files, caption templates and the caption form over any bytes, and over
// texts in which the bytes pick tags, modifiers and placeholders.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/caption_form.h"
#include "image/caption_text.h"
#include "image/metadata_carrier.h"

namespace {

// Puts each input through the caption code twice, once as raw text and once with every byte below
// 40 swapped for a caption fragment. Exercise applies the text to a carrier that already holds
// IPTC data, renders it as a template, then takes the same bytes through the form in both
// directions. All steps share that carrier, so later ones work on whatever earlier ones left in
// it.
std::string ShapeCaption(const uint8_t* d, size_t n) {
  static const char* const shapes[] = {"#CAP", "#KEY", "#025", "#999", "#cwr", "!", "!12", "?\"", "\"", "/t",
                                       "%%INSDATE", "%%INSDATE-3", "%%INSLDATE+99999", "%%INSTIME", "%%INSFILE",
                                       "\r\n", "#", "%%"};
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    // Byte 20 gives shapes[20 % 18], which is #025, while byte 65 stays 'A'.
    if (d[i] < 40) out += shapes[d[i] % (sizeof shapes / sizeof shapes[0])];
    else out += static_cast<char>(d[i]);
  }
  return out;
}

void Exercise(const std::string& text) {
  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  // After the version field come a caption (2:120, "old") and a keyword (2:25, "k"), so the text
  // meets existing values.
  const uint8_t seed[] = {0x1C, 2, 0, 0, 2, 0, 2, 0x1C, 2, 120, 0, 3, 'o', 'l', 'd', 0x1C, 2, 25, 0, 1, 'k'};
  SetIptcBlock(&carrier, seed, sizeof seed);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  // The low two bits of the length pick the flags: length 5 passes 1 and 0, length 6 passes 0 and
  // 1.
  ApplyCaptionText(&carrier, bytes, length, length & 1, length & 2 ? 1 : 0, "file.jpg");
  char out[512];
  RenderCaptionTemplate(&carrier, text.c_str(), out, sizeof out, "file.jpg");
  if (std::strlen(out) >= sizeof out) std::abort();
  // One byte has room for the terminator alone, so the rendered text must be empty.
  char tiny[1];
  RenderCaptionTemplate(&carrier, text.c_str(), tiny, sizeof tiny, nullptr);
  if (tiny[0]) std::abort();
  RenderCaptionTemplate(&carrier, nullptr, out, sizeof out, nullptr);
  std::vector<uint8_t> form(kCaptionFormLength, 0);
  std::memcpy(form.data(), bytes, text.size() < form.size() ? text.size() : form.size());
  BuildIptcFromCaptionForm(&carrier, form.data());
  ReadCaptionFormFromIptc(&carrier, form.data());
  if (form[kCaptionFormLength - 1] != 0) std::abort();
  FreeMetadataCarrier(&carrier);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Exercise(std::string(reinterpret_cast<const char*>(data), size));
  Exercise(ShapeCaption(data, size));
  return 0;
}
