// The routing rules that measure the image: its histogram quality, its resolution or
// width, and its colour type.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/language_strings.h"
#include "image/image_operations.h"
#include "image/iptc_merge.h"
#include "image/metadata_carrier.h"
#include "image/photoshop_resources.h"
#include "server/routing_blocks.h"
#include "server/routing_rules.h"

namespace {

constexpr double kInchPerCm = 0.3937;
constexpr double kCmPerInch = 2.54;
constexpr size_t kAnalysisRoom = 4096;

// The measured shares and the limits, in the caption's order.
void AppendQualityAnalysis(MetadataCarrier* carrier, const QualityRouting& rule, const uint32_t shares[4]) {
  const char* below = LanguageText(IDS_ISBELOW);
  const char* above = LanguageText(IDS_ISABOVE);
  char text[kAnalysisRoom];
  const int written =
      std::snprintf(text, sizeof text, "\r\n%s: %i(%i) %s %i\r\n%i(%i) %s %i\r\n%i(%i) %s %i\r\n%i(%i) %s %i\r\n",
                    LanguageText(IDS_ROUTETYPE6), static_cast<int>(shares[0]), rule.darkPercent, below, rule.darkLevel,
                    static_cast<int>(shares[1]), rule.percent2, above, rule.level2, static_cast<int>(shares[2]),
                    rule.lightPercent, above, rule.lightLevel, static_cast<int>(shares[3]), rule.percent4, below,
                    rule.level4);
  if (written <= 0) return;
  // The caption is taken from the resources' IPTC where there are resources, so that
  // both forms end up with the same text.
  MetadataCarrier caption;
  InitMetadataCarrier(&caption, carrier->conversionDirection, carrier->characterTable);
  CopyMetadataCarrier(&caption, carrier);
  if (caption.resourceLength > 0) ExtractIptcFromPhotoshopResources(&caption);
  FreePhotoshopResources(&caption);
  AppendCaptionText(&caption, static_cast<int32_t>(std::strlen(text)), text);
  MergeIptcIntoPhotoshopResources(carrier, &caption);
  FreeMetadataCarrier(&caption);
}

// The measure of the processed image, rounded to one decimal; false when it cannot be
// had (an unknown measure, a resolution that is not a positive finite number).
bool MeasureImage(int32_t measure, const RoutingFacts& facts, double* value) {
  const double resolution = facts.resolution;
  const bool resolutionKnown = std::isfinite(resolution) && resolution > 0;
  double v = 0;
  switch (measure) {
    case kMeasureDpi:
      v = resolution;
      break;
    case kMeasurePixelsPerCm:
      v = resolution * kInchPerCm;
      break;
    case kMeasureWidthPixels:
      v = facts.width;
      break;
    case kMeasureWidthInch:
      if (!resolutionKnown) return false;
      v = facts.width / resolution;
      break;
    case kMeasureWidthCm:
      if (!resolutionKnown) return false;
      v = facts.width / resolution * kCmPerInch;
      break;
    default:
      return false;
  }
  if (!std::isfinite(v)) return false;
  // Divided rather than multiplied by 0.1, so that a value on an interval's bound
  // compares equal to it.
  *value = std::trunc(v * 10 + 0.5) / 10;
  return true;
}

}  // namespace

void RouteByQuality(RouteContext& context, RouteDecision* decision) {
  const QualityRouting& rule = *reinterpret_cast<const QualityRouting*>(context.block);
  uint32_t shares[4] = {0, 0, 0, 0};
  int failed = 0;
  if (context.facts.image) {
    failed = CheckHistogramLimits(context.facts.image, rule.darkPercent, rule.darkLevel, rule.percent2, rule.level2,
                                  rule.lightPercent, rule.lightLevel, rule.percent4, rule.level4, 0, shares);
  }
  if (rule.addToCaption && context.facts.carrier) AppendQualityAnalysis(context.facts.carrier, rule, shares);
  AppendRoutingFolder(decision->finalFolder, failed ? rule.lowQualityFolder : rule.passFolder);
}

void RouteBySize(RouteContext& context, RouteDecision* decision) {
  SizeRouting rule;
  std::memcpy(&rule, context.block, sizeof rule);  // the doubles may stand unaligned
  double value = 0;
  if (!MeasureImage(rule.measure, context.facts, &value)) {
    decision->keepPath = true;
    return;
  }
  for (int i = 0; i < kSizeIntervals; ++i) {
    const double lower = rule.bounds[i][0], upper = rule.bounds[i][1];
    if (upper == 0) break;
    if (lower < value && value <= upper) {
      AppendRoutingFolder(decision->finalFolder, rule.folders[i]);
      return;
    }
  }
  decision->keepPath = true;
}

void RouteByColourType(RouteContext& context, RouteDecision* decision) {
  const ColourTypeRouting& rule = *reinterpret_cast<const ColourTypeRouting*>(context.block);
  struct Slot {
    int32_t mode;
    int slot;
  };
  static const Slot kSlots[] = {{0, 0}, {1, 1}, {7, 2}, {2, 3}};
  for (const Slot& s : kSlots) {
    if (s.mode == context.facts.outputColourMode) {
      AppendRoutingFolder(decision->finalFolder, rule.folders[s.slot]);
      return;
    }
  }
}
