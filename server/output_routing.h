// Auto routing: moves an output into a sub-folder of its output folder by the
// channel's routing rule, and the category translation and sharpening preset choice
// that the conversion job applies on the way.
#pragma once
#include <cstdint>

#include "base/channel_record.h"
#include "base/civil_time.h"
#include "base/directory_lister.h"

struct MetadataCarrier;
struct ImageRecord;

// What the routing rules look at of the job.
struct RoutingFacts {
  int32_t width;
  int32_t height;
  double resolution;        // dpi
  int32_t outputColourMode; // 0 grey, 1 RGB, 2 CMYK, 7 Lab
  int32_t qualityValue;     // JPEG quality, 0 when not JPEG-coded
  int32_t outputFormat;
  MetadataCarrier* carrier;
  ImageRecord* image;       // the processed image, for the quality rule; may be null
};

// Rewrites `outputPath` (350 bytes) into the routed sub-folder, creating it; nothing
// when the channel's routing is off. 1, or 0 when the path cannot be routed (it then
// stays as it was).
// `channel` must be the record of a ChannelCopy (as GetChannelPointer gives it): the
// rule data sits beside the record.
int RouteOutputFile(char* outputPath, ChannelRecord* channel, const RoutingFacts& facts);
// Category translation of the carrier's IPTC categories, when the channel has it on.
// A read-only record is not taught new codes; the form below is.
void TranslateIptcCategory(MetadataCarrier* carrier, const ChannelRecord* channel);
void TranslateIptcCategory(MetadataCarrier* carrier, ChannelRecord* channel);
// The unsharp-mask preset (0..3) for an image of this resolution and width, or -1 when
// preset 0 is not in use (or the chosen preset's radius is not a finite 0..100).
int PickSharpenPreset(const ChannelRecord* channel, double resolution, int32_t width);

// What routing needs of the system: the folders, an information box that does not
// hold the processing thread, and the local date.
class RoutingServices {
 public:
  virtual ~RoutingServices() = default;
  virtual DirectoryLister& Folders() = 0;
  // Shows the text in an information box on a thread of its own (ShowInfoBoxAsync).
  virtual void ShowInfo(const char* text) = 0;
  virtual CivilTime LocalNow() = 0;
};
// The product's services; in the native build, which has no folder services, every
// folder counts as unreachable and routing leaves paths as they are.
RoutingServices& SystemRoutingServices();

// RouteOutputFile over a channel with its rule data and the given services. The rules
// change the channel's rule data where they keep state (the folder in use of a folder
// series, categories learnt); the requests to the engine go through engine_requests.h.
int RouteOutputFileWith(char* outputPath, ChannelCopy* channel, const RoutingFacts& facts, RoutingServices& services);
