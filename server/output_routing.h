// Auto routing: moves an output into a sub-folder of its output folder by the
// channel's routing rule, and the category translation and sharpening preset choice
// that the conversion job applies on the way.
#pragma once
#include <cstdint>

#include "base/channel_record.h"

struct MetadataCarrier;

// What the routing rules look at of the job.
struct RoutingFacts {
  int32_t width;
  int32_t height;
  double resolution;        // dpi
  int32_t outputColourMode; // 0 grey, 1 RGB, 2 CMYK, 7 Lab
  int32_t qualityValue;     // JPEG quality, 0 when not JPEG-coded
  int32_t outputFormat;
  MetadataCarrier* carrier;
};

// Rewrites `outputPath` (350 bytes) into the routed sub-folder, creating it; nothing
// when the channel's routing is off. 1, or 0 when the path cannot be routed (it then
// stays as it was).
int RouteOutputFile(char* outputPath, ChannelRecord* channel, const RoutingFacts& facts);
// Category translation of the carrier's IPTC categories, when the channel has it on.
void TranslateIptcCategory(MetadataCarrier* carrier, const ChannelRecord* channel);
// The unsharp-mask preset (0..3) for an image of this resolution and width, or -1 when
// preset 0 is not in use.
int PickSharpenPreset(const ChannelRecord* channel, double resolution, int32_t width);
