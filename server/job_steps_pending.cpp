// Bodies of the job steps whose image code has not landed yet (job_steps.h). Each does
// nothing and says so, except the Lab chroma offset, which is small enough to do here
// the way the Lab filter code will.
#include "server/job_steps.h"

#include "image/image_operations.h"

int RunJobDustFilter(ImageRecord*, const ChannelRecord*) { return 0; }

int JobLabFiltersReady() { return 0; }

int RunJobLabFilters(ImageRecord*, const LabFilterSet*) { return 0; }

void FlipJobLabChroma(ImageRecord* image) {
  if (!image || !image->labFlag || image->channels != 3 || !image->imageBits) return;
  for (int32_t y = 0; y < image->height; ++y) {
    uint8_t* row = PlaneRow(image->imageBits, image->width, image->height, 3, y);
    for (int32_t x = 0; x < image->width; ++x, row += 3) {
      row[0] = static_cast<uint8_t>(row[0] + 128);
      row[1] = static_cast<uint8_t>(row[1] + 128);
    }
  }
}

void RestoreJobLabChroma(ImageRecord* image) { FlipJobLabChroma(image); }

void AddJobCaptionBand(ImageRecord*, const ChannelRecord*, MetadataCarrier*) {}

void SetJobPhotoCdLabMode(int) {}

int PrepareJobClippingPath(JobRecord*) { return 0; }

int RasterizeJobClippingPath(uint8_t** mask, int32_t, int32_t, const uint8_t*, int32_t) {
  *mask = nullptr;
  return 0;
}

int JobAutoPrintReady() { return 0; }

void PrintJobReport(JobRequest*, JobRequestLinks*) {}
