// The job steps over the image code that does them.
#include "server/job_steps.h"

#include <cmath>

#include "image/caption_band.h"
#include "image/lab_filters.h"
#include "image/photo_cd_reader.h"
#include "image/rank_filter.h"

int RunJobDustFilter(ImageRecord* image, const ChannelRecord* channel) {
  const double radius = channel->dustRadius;
  // A radius from a damaged record (not finite, below half a pixel, absurdly large)
  // changes nothing; the filter itself caps the window.
  if (!std::isfinite(radius) || radius < 0.5 || radius > 1.0e6) return 0;
  return ApplyRankFilter(image, static_cast<int32_t>(radius), channel->dustThreshold, channel->removeBlackDust,
                         channel->removeWhiteDust);
}

int JobLabFiltersReady() { return 1; }

int RunJobLabFilters(ImageRecord* image, const LabFilterSet* settings) { return ApplyLabFilters(image, settings); }

void FlipJobLabChroma(ImageRecord* image) { FlipLabChromaOffset(image); }

void RestoreJobLabChroma(ImageRecord* image) { RestoreLabChromaOffset(image); }

int AddJobCaptionBand(ImageRecord* image, const ChannelRecord* channel, MetadataCarrier*) {
  CaptionBandSettings settings;
  CaptionBandSettingsFromChannel(channel, &settings);
  return AddCaptionBand(image, &settings);
}

void SetJobPhotoCdLabMode(int on) { SetPhotoCdLabMode(on); }
