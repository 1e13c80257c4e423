// Steps of the conversion job that call image code of their own: the dust filter, the
// Lab filters, the Lab chroma offset around resampling, the caption band, the Photo CD
// Lab mode (job_steps.cpp) and clipping paths (job_steps_pending.cpp, until the code
// they stand for lands). Auto print is in auto_print.h.
#pragma once
#include <cstdint>

#include "base/channel_record.h"
#include "image/image_record.h"

struct JobRecord;
struct JobRequest;
struct JobRequestLinks;
struct MetadataCarrier;

// The channel's dust and scratches filter; 1 when the image was filtered.
int RunJobDustFilter(ImageRecord* image, const ChannelRecord* channel);
// 1 when the Lab filter set can run; the job converts an image to Lab for it only then.
int JobLabFiltersReady();
// The Lab filter set on a 3-channel Lab image; 1 when it ran.
int RunJobLabFilters(ImageRecord* image, const LabFilterSet* settings);
// Lab a and b between their signed form and the offset form (plus 128) in which the
// resampler interpolates them; nothing for an image without the Lab flag.
void FlipJobLabChroma(ImageRecord* image);
void RestoreJobLabChroma(ImageRecord* image);
// Joins the caption band below (or beside) the image; 1, or 0 when it could not be made
// (the image unchanged).
int AddJobCaptionBand(ImageRecord* image, const ChannelRecord* channel, MetadataCarrier* carrier);
// The process-wide Photo CD mode: 1 reads YCC packs as Lab.
void SetJobPhotoCdLabMode(int on);
// EPS and DCS outputs: the clipping path of the carrier, re-mapped to the crop, turned
// into the image's PostScript clip code; the raw path data go to the job for the
// previews (job->clipData). 1 when the job has a path.
int PrepareJobClippingPath(JobRecord* job);
// A mask (width x height bytes, 0 inside and 255 outside the path) of clipping path data;
// 1 with *mask set (MemAlloc), 0 when no mask can be made.
int RasterizeJobClippingPath(uint8_t** mask, int32_t width, int32_t height, const uint8_t* data, int32_t length);
