/*
 * Runs a job's images through colour transforms, one pass at a time, and builds composites and
 * previews with them. A conversion describes its pass in a PassPlan; RunPass opens the transform,
 * makes a new image, converts it row by row and frees the transform again. RunReplacingPass puts
 * the result in place of the old image only after success, so a failed pass leaves the pixels as
 * they were. Composites and previews work on detached copies, so the job image keeps its pixels
 * and data blocks. Row cursors are rewound around each conversion because reading and writing move
 * them.
 */
#include "server/job_colour_passes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/memory.h"
#include "base/path_helpers.h"
#include "colour/colour_transform.h"
#include "image/image_operations.h"
#include "image/image_output.h"
#include "image/jpeg_codec.h"
#include "server/job_decisions.h"
#include "server/job_record.h"
#include "server/job_report_data.h"
#include "server/job_steps.h"

namespace {

// The kind of image made for a pass. kResultCopy serves passes whose output has the same layout as
// the source, such as RGB to Lab; the others create a new image of their own kind.
enum PassResult { kResultCopy, kResultGrey, kResultRgb, kResultCmyk };

// One pass: modes, row flags, use-profile, polarities, and whether the job's two
// transform parameters apply.
struct PassPlan {
  // The plans below are positional lists, so a field moved or inserted here changes the meaning of
  // those lists.
  uint32_t sourceMode;
  uint32_t outputMode;
  int32_t sourceOrder;
  int32_t outputOrder;
  int32_t useProfile;
  int32_t sourceInk;
  int32_t outputInk;
  bool jobParameters;
  bool basic;  // opened without monitor data and embedded profile
  PassResult result;
};

// The profile of a pass: the job's, or the composite profile beside it.
struct PassProfile {
  char tableBase[128];
  char profilePath[128];
  char profileName[40];
};

bool CopyText(char* out, size_t capacity, const char* text) {
  const size_t n = std::strlen(text);
  if (n >= capacity) return false;
  std::memcpy(out, text, n + 1);
  return true;
}

// Copies as many bytes as the target fields hold, so the job's fields must not be smaller.
void JobProfile(const JobRecord* job, PassProfile* p) {
  std::memcpy(p->tableBase, job->colour.tableBasePath, sizeof(p->tableBase));
  std::memcpy(p->profilePath, job->colour.profilePath, sizeof(p->profilePath));
  std::memcpy(p->profileName, job->colour.profileName, sizeof(p->profileName));
}

// With the job's profile in the folder C:\p and the name "Proof" this gives C:\p\Proof.prf and, if
// the table base lies there too, C:\p\ProofProftab. On false the profile may be half filled and
// must not be used.
bool CompositeProfile(const JobRecord* job, const char* name, PassProfile* p) {
  return ComposeSiblingPath(p->profilePath, sizeof(p->profilePath), job->colour.profilePath, name, ".prf") &&
         ComposeSiblingPath(p->tableBase, sizeof(p->tableBase), job->colour.tableBasePath, name, "Proftab") &&
         CopyText(p->profileName, sizeof(p->profileName), name);
}

void FillSettings(const JobRecord* job, const PassPlan& pass, const PassProfile& profile, ColourTransformSettings* s) {
  std::memset(s, 0, sizeof(*s));
  std::memcpy(s->tableBasePath, profile.tableBase, sizeof(s->tableBasePath));
  std::memcpy(s->profilePath, profile.profilePath, sizeof(s->profilePath));
  std::memcpy(s->profileName, profile.profileName, sizeof(s->profileName));
  s->gamma = pass.jobParameters ? job->colour.gamma : 0;
  s->secondTone = pass.jobParameters ? job->colour.secondTone : 0;
  s->inputMode = pass.sourceMode;
  s->outputMode = pass.outputMode;
  s->inputByteOrder = pass.sourceOrder;
  s->outputByteOrder = pass.outputOrder;
  s->useProfile = pass.useProfile;
  s->sourcePolarity = pass.sourceInk;
  s->outputPolarity = pass.outputInk;
  s->heldProfile = job->colour.heldProfile;  // taken only by passes over the job's own profile
}

bool OpenPass(JobRecord* job, const PassPlan& pass, ColourTransformSettings* s) {
  int result;
  if (pass.basic) {
    result = OpenColourTransformBasic(s, JobTableProgress, job);
  } else {
    // Taken from the job's own source image, even when the pass converts another image.
    const ImageDataBlock& icc = job->source.iccProfile;
    const ByteSpan embedded{icc.data, icc.length};
    result = OpenColourTransform(s, JobTableProgress, job, &job->monitor, icc.length ? &embedded : nullptr);
  }
  if (result == 0) return true;
  // Freed here on failure, so callers free the settings only after a successful open.
  FreeColourTransform(s);
  return false;
}

bool MakeResult(PassResult kind, const ImageRecord* source, ImageRecord* result) {
  switch (kind) {
    case kResultCopy:
      return CopyImage(result, source) != 0;
    case kResultGrey:
      return CreateGreyImageLike(result, source) != 0;
    case kResultRgb:
      return CreateRgbImageLike(result, source) != 0;
    case kResultCmyk:
      return CreateCmykImageLike(result, source) != 0;
  }
  return false;
}

// Reads every row of `source`, converts it and writes it into `result`.
bool ConvertRows(ColourTransformSettings* s, ImageRecord* source, ImageRecord* result) {
  // Four bytes per pixel are enough for grey, RGB and CMYK rows, with 4 bytes to spare.
  const size_t bytes = static_cast<size_t>(source->width) * 4 + 4;
  auto* in = static_cast<uint8_t*>(MemAlloc(bytes));
  auto* out = static_cast<uint8_t*>(MemAlloc(bytes));
  SetImageRowCursor(source, 0);
  SetImageRowCursor(result, 0);
  bool ok = true;
  for (int32_t y = 0; ok && y < source->height; ++y) {
    ok = ReadImageRows(source, in, 1) != 0;
    if (ok) ApplyColourTransform(s, in, out, source->width);
    ok = ok && WriteImageRows(result, out, 1) != 0;
  }
  MemFree(in);
  MemFree(out);
  SetImageRowCursor(source, 0);
  SetImageRowCursor(result, 0);
  return ok;
}

// A result image shares the source's data blocks; a separate image must not.
void DetachDataBlocks(ImageRecord* image) {
  image->clipCode = image->previewData = image->jpegCopy = image->iccProfile = image->trailerMonitorData =
      ImageDataBlock{nullptr, 0};
}

// Runs the pass from `source` into a new image; true with `result` made.
bool RunPass(JobRecord* job, ImageRecord* source, const PassPlan& pass, const PassProfile& profile, bool feed,
             ImageRecord* result) {
  ColourTransformSettings s;
  FillSettings(job, pass, profile, &s);
  InitImageRecord(result);
  if (!OpenPass(job, pass, &s)) return false;
  if (!MakeResult(pass.result, source, result)) {
    FreeColourTransform(&s);
    InitImageRecord(result);
    return false;
  }
  // Done before ConvertRows so that the samples reach the transform ahead of the first row;
  // FeedJobImageSamples puts the cursor back to row 0.
  if (feed) FeedJobImageSamples(source, &s);
  const bool ok = ConvertRows(&s, source, result);
  FreeColourTransform(&s);
  if (!ok) {
    FreeImage(result);
    return false;
  }
  return true;
}

// The pass's result takes the place of `image` (planes freed, everything else kept).
void ReplaceImage(ImageRecord* image, ImageRecord* result) {
  FreeImage(image);
  *image = *result;
  image->rowCursor = 0;
}

// Reports nothing: on failure image keeps its pixels. Callers that must know compare imageHandle
// before and after.
void RunReplacingPass(JobRecord* job, ImageRecord* image, const PassPlan& pass, bool feed) {
  PassProfile profile;
  JobProfile(job, &profile);
  ImageRecord result;
  if (RunPass(job, image, pass, profile, feed, &result)) ReplaceImage(image, &result);
}

// The composite's source: a copy of the job image at the channel's proof resolution.
bool ResampledCopy(JobRecord* job, ImageRecord* copy) {
  InitImageRecord(copy);
  if (!CopyImage(copy, &job->source)) return false;
  DetachDataBlocks(copy);
  const int32_t dpi = DpiOfResolution(job->channel->proofResolution, job->channel->proofResolutionUnit);
  if (dpi > 0) ResampleToDpi(copy, dpi);
  return true;
}

// image is left empty when the name is missing or a step fails. The job image itself is not
// changed, as the pass runs on a resampled copy.
void MakeComposite(JobRecord* job, ImageRecord* image, const char* name, uint32_t outputMode, int32_t outputInk,
                   PassResult kind) {
  InitImageRecord(image);
  PassProfile profile;
  if (!name || !CompositeProfile(job, name, &profile)) return;
  ImageRecord copy;
  if (!ResampledCopy(job, &copy)) return;
  const uint32_t sourceMode = copy.channels == 3 ? 1 : 2;
  const PassPlan pass{sourceMode, outputMode, 1, 1, 1, 1, outputInk, true, false, kind};
  ImageRecord result;
  if (RunPass(job, &copy, pass, profile, false, &result)) {
    DetachDataBlocks(&result);
    *image = result;
  }
  FreeImage(&copy);
}

int32_t QualityIndexOf(int32_t index) { return ClampQualityIndex(index); }

// The working image of the previews in RGB (or grey): the fitted copy converted from
// CMYK or Lab. false when its transform cannot be opened.
bool WorkingImageInRgb(JobRecord* job, ImageRecord* work) {
  const uint32_t mode = job->colour.inputMode;
  if (mode != kColourModeCmyk && mode != kColourModeLab) return true;
  const bool cmyk = mode == kColourModeCmyk;
  // Only the CMYK pass needs a new kind of image. Lab and RGB both have three channels, so a copy
  // has the right layout and just the flag has to be cleared afterwards.
  const PassPlan pass = cmyk ? PassPlan{2, 1, 0, 1, 1, 1, 0, true, false, kResultRgb}
                             : PassPlan{7, 1, 1, 1, 0, 0, 0, true, false, kResultCopy};
  PassProfile profile;
  JobProfile(job, &profile);
  ImageRecord result;
  if (!RunPass(job, work, pass, profile, cmyk, &result)) return false;
  ReplaceImage(work, &result);
  work->labFlag = 0;
  return true;
}

void GreyLikeOutput(JobRecord* job, ImageRecord* work) {
  if (job->colour.inputMode == kColourModeGrey || job->colour.outputMode != kColourModeGrey) return;
  uint8_t c[256], m[256], y[256];
  // When the curves cannot be read the preview simply stays in colour.
  if (ReadProfileContrastCurves(&job->colour, c, m, y) == 0) ConvertImageRgbToGrey(work, y, m, c);
}

void MakeEpsPreview(JobRecord* job, const ImageRecord* work, int32_t box) {
  ImageRecord preview;
  InitImageRecord(&preview);
  if (!MakeFittedCopy(work, &preview, box)) return;
  DetachDataBlocks(&preview);
  if (preview.channels == 3) ConvertRgbToIndexed(&preview, 0, 0);
  SetImageResolution(&preview, 72);
  uint8_t* data = nullptr;
  int64_t length = 0;
  uint8_t* mask = nullptr;
  if (job->clipLength > 0) {
    // The mask is made at the preview's own size. If that fails, length stays 0 and no preview is
    // stored.
    if (RasterizeJobClippingPath(&mask, preview.width, preview.height, job->clipData, job->clipLength)) {
      length = BuildIndexedTiff(&preview, &data, mask);
    }
    MemFree(mask);
  } else if (job->request->previewMode == 2) {
    length = SaveImageCopyToMemory(&preview, &data, 0);
  } else {
    length = SaveImageToMemory(&preview, &data, 0, 90);
  }
  if (length > 0 && length <= INT32_MAX) {
    // The block passes to the job here, so data is freed only in the other branch.
    job->source.previewData = ImageDataBlock{data, static_cast<uint32_t>(length)};
  } else {
    MemFree(data);
  }
  FreeImage(&preview);
}

// Changes work itself by shrinking, whitening and sharpening it, so a later call starts from the
// result of the earlier one. Returns the length, or 0 with *out null; on success the caller owns
// *out.
int32_t SaveArchiveJpeg(JobRecord* job, ImageRecord* work, int32_t box, int32_t amount, int32_t qualityIndex,
                        uint8_t** out) {
  *out = nullptr;
  if (box <= 0) return 0;
  FitImageInBox(work, box);
  if (job->clipLength > 0) {
    uint8_t* mask = nullptr;
    if (RasterizeJobClippingPath(&mask, work->width, work->height, job->clipData, job->clipLength)) {
      WhitenByMask(work, mask);
    }
    MemFree(mask);
  }
  SharpenImage(work, amount, 5, 0);
  const int32_t index = QualityIndexOf(qualityIndex);
  // This setting outlives the call and stays in force until the next one, so MakeJobPreviews sets
  // it again at its end.
  SetJpegSubsampling(job->channel->jpegSubsampling[index]);
  const int64_t length = SaveImageToMemory(work, out, 13, GetJobQualityTable()[index]);
  if (length > 0 && length <= INT32_MAX) return static_cast<int32_t>(length);
  MemFree(*out);
  *out = nullptr;
  return 0;
}

}  // namespace

// Called while a transform is opened; user is the JobRecord that OpenPass handed over. The
// callback's answer is passed on, and 0 stands in when there is no callback.
int JobTableProgress(void* user, int percent) {
  auto* job = static_cast<JobRecord*>(user);
  if (!job || !job->links || !job->links->progressCallback) return 0;
  return job->links->progressCallback(static_cast<ConfigurationBlock*>(job->links->callbackData), percent);
}

bool CopyJobImage(const ImageRecord* source, ImageRecord* copy) {
  InitImageRecord(copy);
  if (!CopyImage(copy, source)) {
    InitImageRecord(copy);
    return false;
  }
  DetachDataBlocks(copy);
  return true;
}

bool ComposeSiblingPath(char* out, int capacity, const char* base, const char* name, const char* suffix) {
  char folder[256];
  if (std::strlen(base) > 255) return false;
  GetParentPath(folder, base);
  const int n = std::snprintf(out, static_cast<size_t>(capacity), "%s\\%s%s", folder, name, suffix);
  // Folder C:\p, name Proof and suffix .prf make 14 characters: a capacity of 15 is enough, while
  // 14 is refused because the closing zero does not fit.
  return n > 0 && n < capacity;
}

void ConvertJobImageGreyToGrey(JobRecord* job, ImageRecord* image) {
  RunReplacingPass(job, image, PassPlan{0, 0, 1, 1, 1, 0, 0, true, true, kResultCopy}, false);
}

// use also decides about the job's parameters: with 0 the pass gets neither its gamma nor its
// second tone. Images without three channels are left alone.
void ConvertJobImageRgbToGrey(JobRecord* job, int use) {
  if (job->source.channels != 3) return;
  RunReplacingPass(job, &job->source, PassPlan{1, 0, 1, 1, use, 1, 0, use != 0, false, kResultGrey}, false);
}

void ConvertJobImageRgb(JobRecord* job, uint32_t mode) {
  RunReplacingPass(job, &job->source, PassPlan{1, mode, 1, 1, 1, 0, 0, false, false, kResultCopy}, false);
}

void ConvertJobImageLabToRgb(JobRecord* job) {
  const int32_t before = job->source.imageHandle;
  RunReplacingPass(job, &job->source, PassPlan{7, 1, 1, 1, 2, 0, 0, false, false, kResultCopy}, false);
  // A new handle shows that the pass succeeded, as the new image is made while the old one still
  // exists. After a failure the pixels are still Lab and the flag must stay.
  if (job->source.imageHandle != before) job->source.labFlag = 0;
}

void ConvertJobImageRgbToLab(JobRecord* job) {
  const int32_t before = job->source.imageHandle;
  RunReplacingPass(job, &job->source, PassPlan{1, 7, 1, 1, 2, 0, 0, false, false, kResultCopy}, false);
  if (job->source.imageHandle != before) job->source.labFlag = 1;
}

void ConvertJobImageToRgb(JobRecord* job, ImageRecord* image) {
  const bool lab = image->labFlag != 0 && image->channels == 3;
  if (!lab && image->channels != 4) return;
  const int32_t before = image->imageHandle;
  const PassPlan pass{lab ? 7u : 2u, 1, 1, 1, 1, lab ? 0 : 1, 0, true, false, kResultRgb};
  RunReplacingPass(job, image, pass, !lab);
  if (image->imageHandle != before) image->labFlag = 0;
}

void MakeCompositeCmyk(JobRecord* job, ImageRecord* image, const char* name) {
  MakeComposite(job, image, name, kColourModeCmyk, 1, kResultCmyk);
}

void MakeCompositeGrey(JobRecord* job, ImageRecord* image, const char* name) {
  MakeComposite(job, image, name, kColourModeGrey, 0, kResultGrey);
}

// Gives the transform a sample of the image's own colours before the conversion; only for
// four-channel images with pixels and a transform of profile type 0.
void FeedJobImageSamples(ImageRecord* image, ColourTransformSettings* settings) {
  if (!image || image->channels != 4 || !image->imageBits || GetColourTransformProfileType(settings) != 0) return;
  const int32_t capacity = static_cast<int32_t>(kJobSampleBufferBytes / 4);
  auto* rows = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * capacity));
  // The plan must keep rows times samples per row within kJobSampleBufferBytes / 4, since the
  // copying below does not check.
  const int32_t count = PlanSampleRows(image->width, image->height, rows, capacity);
  auto* samples = static_cast<uint8_t*>(MemAlloc(kJobSampleBufferBytes));
  auto* row = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(image->width) * 4));
  int64_t pixels = 0;
  for (int32_t i = 0; i < count; ++i) {
    SetImageRowCursor(image, rows[i]);
    if (!ReadImageRows(image, row, 1)) break;
    // Takes every fourth pixel: a row of 10 pixels gives samples at x 0, 4 and 8.
    for (int32_t x = 0; x < image->width; x += 4, ++pixels) std::memcpy(samples + pixels * 4, row + x * 4, 4);
  }
  FeedColourTransformSamples(settings, samples, pixels);
  SetImageRowCursor(image, 0);
  MemFree(row);
  MemFree(samples);
  MemFree(rows);
}

void MakeJobPreviews(JobRecord* job) {
  const ChannelRecord* channel = job->channel;
  ImageRecord& source = job->source;
  const int32_t eps = EpsPreviewBox(job->outputFormat, job->request->previewMode, source.previewData.length > 0,
                                    source.width, source.height, source.inputResolution);
  const bool archive = channel->addArchiveData != 0;
  if (!archive && eps <= 0) return;
  const int32_t previewBox = archive ? channel->archivePreviewSize : 0;
  const int32_t thumbnailBox = archive ? channel->archiveThumbnailSize : 0;
  // Sized for the larger of the archive preview and the EPS preview; the thumbnail is made from
  // the same working copy.
  const int32_t box = std::max(previewBox, eps);
  if (box <= 0) return;
  ImageRecord work;
  InitImageRecord(&work);
  if (!MakeFittedCopy(&source, &work, box)) return;
  DetachDataBlocks(&work);
  if (WorkingImageInRgb(job, &work)) {
    GreyLikeOutput(job, &work);
    // Comes before the archive JPEGs, because they shrink and sharpen work.
    if (eps > 0) MakeEpsPreview(job, &work, eps);
    if (archive) {
      // Earlier JPEGs of the job are freed before SaveArchiveJpeg overwrites the pointers.
      MemFree(job->previewJpeg);
      MemFree(job->thumbnailJpeg);
      job->previewLength = SaveArchiveJpeg(job, &work, previewBox, 70, channel->archivePreviewQuality, &job->previewJpeg);
      job->thumbnailLength =
          SaveArchiveJpeg(job, &work, thumbnailBox, 50, channel->archiveThumbnailQuality, &job->thumbnailJpeg);
      // SaveArchiveJpeg may have changed the subsampling, so the job's own choice is set again for
      // what is saved later.
      SetJpegSubsampling(channel->jpegSubsampling[QualityIndexOf(job->qualityIndex)]);
    }
  }
  FreeImage(&work);
}
