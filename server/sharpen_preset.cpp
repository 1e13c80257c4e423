// Which of the channel's four unsharp-mask presets fits the output size: preset 0 for
// the largest images, each further preset in use for smaller ones.
#include <cmath>

#include "server/output_routing.h"

namespace {

constexpr int kPresets = 4;
constexpr double kCmPerInch = 2.54;
constexpr double kLargestSize = 1e9;  // inches or cm; keeps the rounding in range
constexpr double kLargestRadius = 100;

// The output size in whole inches (or cm with preset 0's unit), 0 when the
// resolution is not a positive finite number.
double RoundedSize(const ChannelRecord* channel, double resolution, int32_t width) {
  if (!std::isfinite(resolution) || resolution <= 0) return 0;
  double size = width / resolution;
  if (channel->sharpenPresets[0].sizeLimitUnit == 1) size *= kCmPerInch;
  if (!(size < kLargestSize)) size = kLargestSize;
  return std::trunc(size + 0.5);
}

}  // namespace

int PickSharpenPreset(const ChannelRecord* channel, double resolution, int32_t width) {
  if (!channel) return -1;
  int inUse = 0;
  while (inUse < kPresets && channel->sharpenPresets[inUse].on) ++inUse;
  if (inUse == 0) return -1;
  const double size = RoundedSize(channel, resolution, width);
  int preset = 0;
  while (preset < inUse - 1 && !(size >= channel->sharpenPresets[preset].sizeLimit)) ++preset;
  const double radius = channel->sharpenPresets[preset].radius;
  if (!std::isfinite(radius) || radius < 0 || radius > kLargestRadius) return -1;
  return preset;
}
