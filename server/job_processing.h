// The image processing of a conversion job: auto contrast, the dust filter, the Lab
// filter, the archive previews, resampling, the fixed-size stamp and the unsharp mask,
// each noted in the job's done text when it changed the image.
#pragma once
#include <cstdint>

struct JobRecord;

// The processing steps, for a job whose use-profile flag is set.
void RunJobProcessing(JobRecord* job);
// Resampling as the channel and the job file ask; true when the image was resized.
bool ResampleJobImage(JobRecord* job);
// The override value of the job file at `index`, -1 when unset or without a job file.
int32_t JobOverrideValue(const JobRecord* job, int index);
