// IPTC for the reader tests: a valid record-2 run holding a caption, and the caption a
// carrier holds.
#pragma once
#include <cstring>
#include <string>

#include "image/metadata_carrier.h"
#include "image_test_support.h"

inline Bytes CaptionIptcRun(const char* caption) {
  Bytes b = {0x1C, 0x02, 0x00, 0x00, 0x02, 0x00, 0x02, 0x1C, 0x02, 0x78};
  AppendBe16(b, static_cast<uint32_t>(std::strlen(caption)));
  b.insert(b.end(), caption, caption + std::strlen(caption));
  return b;
}

inline std::string CarrierCaption(const MetadataCarrier* carrier) {
  char text[64] = {};
  GetIptcDatasetText(carrier, 120, text, sizeof text);
  return text;
}
