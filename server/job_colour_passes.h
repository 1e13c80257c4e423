// Whole-image colour passes of a conversion job: steps that need an image converted
// before the strip pass (Lab around the Lab filter, grey for B/W targets, Photo CD,
// the composites of EPS and DCS outputs), the previews made from a shrunk working copy,
// and the CMYK samples the colour engine needs before a CMYK input is converted.
//
// A pass whose transform cannot be opened, or whose result image cannot be made,
// leaves the images as they were; none fails the job.
#pragma once
#include <cstdint>

#include "colour/colour_transform_record.h"
#include "image/image_record.h"

struct JobRecord;

// The job's progress callback as the colour engine's table progress; `user` is the job.
int JobTableProgress(void* user, int percent);

void ConvertJobImageGreyToGrey(JobRecord* job, ImageRecord* image);
void ConvertJobImageRgbToGrey(JobRecord* job, int use);
void ConvertJobImageRgb(JobRecord* job, uint32_t mode);
void ConvertJobImageLabToRgb(JobRecord* job);
void ConvertJobImageRgbToLab(JobRecord* job);
// A Lab or CMYK image becomes RGB; any other image is left alone.
void ConvertJobImageToRgb(JobRecord* job, ImageRecord* image);
// The composites of a DCS output, from a copy of the job image resampled to the
// channel's proof resolution, through the separation profile `name` (beside the job's
// profile). `image` stays empty when the composite cannot be made.
void MakeCompositeCmyk(JobRecord* job, ImageRecord* image, const char* name);
void MakeCompositeGrey(JobRecord* job, ImageRecord* image, const char* name);

// Hands CMYK samples of the image to the open transform of `settings` when its profile
// is of the standard kind.
void FeedJobImageSamples(ImageRecord* image, ColourTransformSettings* settings);

// The EPS preview of the source image and, with image-archive data on, the archive
// preview and thumbnail JPEG data of the job.
void MakeJobPreviews(JobRecord* job);

// A copy of the image's planes without its data blocks; false when it cannot be made.
bool CopyJobImage(const ImageRecord* source, ImageRecord* copy);

// The path parts of the composite profile: "<folder of base>\<name><suffix>" into
// `out` (capacity bytes); false when it does not fit.
bool ComposeSiblingPath(char* out, int capacity, const char* base, const char* name, const char* suffix);
