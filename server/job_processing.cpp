/*
 * Alters a job's source image in place, step by step, and appends a word to the report's done text
 * for a step that changed it. The settings come mostly from the channel, and job file overrides
 * are looked up through JobOverrideValue. The order counts: the previews are made before resizing,
 * while the stamp and the unsharp mask work on the resized width, and the mask also on the stamped
 * resolution.
 */
#include "server/job_processing.h"

#include <cmath>
#include <cstdint>

#include "base/language_strings.h"
#include "image/image_operations.h"
#include "server/job_colour_passes.h"
#include "server/job_decisions.h"
#include "server/job_record.h"
#include "server/job_report_data.h"
#include "server/job_steps.h"
#include "server/output_routing.h"

namespace {

enum OverrideIndex { kOverrideAutoContrast = 0, kOverrideUnsharpMask = 1, kOverrideResolution = 2 };

void NoteStep(const char* word) { AppendDoneWord(GetJobReportData()->doneText, word); }

void AutoContrastStep(JobRecord* job) {
  const ChannelRecord* c = job->channel;
  const int32_t asked = JobOverrideValue(job, kOverrideAutoContrast);
  // An override of -1 leaves the choice to the channel; 1 turns the step on and any other value
  // turns it off.
  const bool on = asked != -1 ? asked == 1 : c->autoBlackWhitePoint != 0;
  if (on && AutoLevels(&job->source, c->blackClip, c->whiteClip, c->keepColourBalance)) NoteStep("Auto Contrast");
}

void DustFilterStep(JobRecord* job) {
  if (job->channel->dustFilterOn && RunJobDustFilter(&job->source, job->channel)) NoteStep("Dust Filter");
}

// The Lab filter works on Lab pixels: an RGB image goes to Lab and back, unless the
// output is Lab (or CMYK through an ICC profile), where it stays Lab.
void LabFilterStep(JobRecord* job) {
  ImageRecord& image = job->source;
  if (!job->channel->labFilter.on || image.channels != 3 || !JobLabFiltersReady()) return;
  if (!image.labFlag) ConvertJobImageRgbToLab(job);
  // The flag shows whether the conversion worked; without Lab pixels the filter must not run.
  if (!image.labFlag) return;
  // The result decides the done word only: the way back to RGB below is needed whether or not a
  // filter changed pixels.
  const bool ran = RunJobLabFilters(&image, &job->channel->labFilter) != 0;
  const uint32_t r = job->colour.outputMode;
  if (r == kColourModeLab || (r == kColourModeCmyk && job->profileKind == 2)) {
    image.labFlag = 1;
    // The input mode has to follow the pixels, which stay Lab here.
    job->colour.inputMode = kColourModeLab;
  } else {
    ConvertJobImageLabToRgb(job);
  }
  if (ran) NoteStep("Lab Filter");
}

void StampStep(JobRecord* job) {
  const ChannelRecord* c = job->channel;
  double dpi;
  if (!c->stampFixedSize || !JobStampResolution(c->fixedSizeUnit, c->fixedSize, job->source.width, &dpi)) return;
  job->source.resolution = job->source.inputResolution = dpi;
}

void UnsharpMaskStep(JobRecord* job) {
  // Reset before any return, since the record is process-wide and would otherwise still hold the
  // last job's preset.
  GetJobReportData()->sharpenPreset = -1;
  if (!job->sharpenFlag) return;
  const int p = PickSharpenPreset(job->channel, job->source.resolution, job->source.width);
  if (p < 0 || p > 3) return;
  GetJobReportData()->sharpenPreset = p;
  const UnsharpMaskPreset& preset = job->channel->sharpenPresets[p];
  // In tenths, cut and not rounded: 1.25 gives 12. A non-finite radius becomes 0, and the limit of
  // 1000 stands for a radius of 100.0, which keeps the cast below in range.
  const double radius = std::isfinite(preset.radius) ? std::trunc(preset.radius * 10) : 0;
  if (radius < 0 || radius > 1000) return;
  if (SharpenImage(&job->source, preset.amount, static_cast<int32_t>(radius), preset.threshold)) {
    NoteStep("Unsharp Mask");
  }
}

}  // namespace

int32_t JobOverrideValue(const JobRecord* job, int index) {
  const int32_t* values = job->links ? job->links->jobOverride : nullptr;
  return values && index >= 0 && index < static_cast<int>(kJobOverrideValues) ? values[index] : -1;
}

bool ResampleJobImage(JobRecord* job) {
  const ChannelRecord* c = job->channel;
  ImageRecord& image = job->source;
  JobResampleInput in{};
  in.resizeOn = c->resizeOn;
  in.mode = c->resizeUnit;
  in.target = c->resizeTo;
  in.lower = c->resizeBelow;
  in.upper = c->resizeAbove;
  in.widthLimit = c->conditionWidthBelow;
  in.widthUnit = c->conditionWidthUnit;
  in.sizeLimit = c->conditionOutputSizeBelow;
  in.resolutionLimit = c->conditionInputResolutionAbove;
  in.resolutionUnit = c->conditionResolutionUnit;
  in.overrideDpi = JobOverrideValue(job, kOverrideResolution);
  in.width = image.width;
  in.height = image.height;
  in.inputResolution = image.inputResolution;
  in.outputMode = job->colour.outputMode;
  const JobResamplePlan plan = PlanJobResampling(in);
  if (plan.action == kResampleOff) {
    SetImageResolution(&image, 0);
    return false;
  }
  // Must be paired with RestoreJobLabChroma below, also when the resize fails, or the image would
  // leave with its chroma still flipped.
  FlipJobLabChroma(&image);
  bool resized = false;
  if (plan.action == kResampleFitBox) resized = FitImageInBox(&image, plan.value) != 0;
  if (plan.action == kResampleToDpi) resized = ResampleToDpi(&image, plan.value) != 0;
  SetImageResolution(&image, 0);
  RestoreJobLabChroma(&image);
  return resized;
}

void RunJobProcessing(JobRecord* job) {
  NoteStep(LanguageText(IDS_PROCESSDONE));
  AutoContrastStep(job);
  DustFilterStep(job);
  LabFilterStep(job);
  if (!job->printOnly) MakeJobPreviews(job);
  if (ResampleJobImage(job)) NoteStep("Resize");
  StampStep(job);
  UnsharpMaskStep(job);
  EndDoneText(GetJobReportData()->doneText);
}
