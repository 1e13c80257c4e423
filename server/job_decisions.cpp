/*
 * Turns job settings and image facts into the choices a conversion acts on. The functions keep no
 * state: each answers from its arguments alone, through its return value or an out parameter.
 * DecideJobColourModes comes first in the chain, since the output mode it picks is what
 * PlanJobResampling and JobOutputBytes take to size the result. A byte count from JobOutputBytes
 * can then be held against the free space in JobDiskTooFull, before writing or after a failed
 * write. Settings out of range mostly fall back to a default or switch the step off.
 */
#include "server/job_decisions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kFullEdge = 10000;  // hundredths of a percent
constexpr size_t kDoneTextLimit = 1999;
constexpr const char kDoneGap[] = "   ";

// Reads no further than max bytes, so a buffer without a terminator yields max.
size_t BoundedLength(const char* text, size_t max) {
  const void* end = std::memchr(text, 0, max);
  return end ? static_cast<size_t>(static_cast<const char*>(end) - text) : max;
}

// A per-cent crop frame edge as hundredths of a percent, truncated and kept in range.
double FrameEdge(double percent, double fallback) {
  // NaN and infinity take the fallback, which differs by edge: 0 for left and top, the full edge
  // for right and bottom. Finite values are clamped, so 12.345 gives 1234 and 120 gives 10000.
  if (!std::isfinite(percent)) return fallback;
  const double v = std::trunc(percent * 100);
  return std::min<double>(std::max<double>(v, 0), kFullEdge);
}

// Besides returning the output mode, this sets the reported colour, and for CMYK the ink flag. A
// target outside 2 and 3 counts as RGB.
uint32_t RgbTargetMode(int32_t target, JobColourChoice* c) {
  switch (target) {
    case 2:
      c->reportOutput = 2;
      return 7;
    case 3:
      c->reportOutput = 3;
      c->outputInkAmounts = 1;
      return 2;
    default:
      c->reportOutput = 1;
      return 1;
  }
}

void DecideThreeChannels(int32_t labFlag, int keepsJpegCopy, int32_t target, int iccProfile, JobColourChoice* c) {
  int lab = labFlag != 0 ? 1 : 0;
  c->reportInput = lab ? 2 : 1;
  // Flag 2 is tested first because it also counts as Lab. The reported input stays Lab, set above,
  // although the pass hands on RGB.
  if (labFlag == 2) {
    c->prePass = kPrePassPhotoCdToRgb;
    c->neutralProfile = 1;
    lab = 0;
  } else if (lab && target != 2 && !(target == 3 && iccProfile)) {
    c->prePass = kPrePassLabToRgb;
    lab = 0;
  }
  c->labFlagAfter = lab;
  // Comes after the pre-pass choice, so a Lab image may still be turned into RGB, but before the
  // target is looked at: the target has no effect here.
  if (keepsJpegCopy) {
    c->sourceMode = c->outputMode = 1;
    c->reportOutput = 1;
    return;
  }
  // The image is already grey when the strip pass sees it, hence mode 0 on both sides and a
  // cleared Lab flag.
  if (target == 0) {
    c->rgbToGrey = 1;
    c->noProfileName = 1;
    c->sourceMode = c->outputMode = 0;
    c->labFlagAfter = 0;
    c->reportOutput = 0;
    return;
  }
  c->sourceMode = lab ? 7 : 1;
  c->outputMode = RgbTargetMode(target, c);
}

}  // namespace

int JobKindIndex(int32_t channels) {
  switch (channels) {
    case 1:
      return 0;
    case 3:
      return 1;
    case 4:
      return 2;
    default:
      return -1;
  }
}

JobColourChoice DecideJobColourModes(int32_t channels, int32_t labFlag, int keepsJpegCopy, int32_t target,
                                     int iccProfile) {
  JobColourChoice c{};
  if (channels == 3) {
    DecideThreeChannels(labFlag, keepsJpegCopy, target, iccProfile, &c);
  } else if (channels == 4) {
    static const uint32_t kModeByTarget[4] = {0, 1, 7, 2};
    // An unknown target is treated as 3, so CMYK stays CMYK and the table index stays in range.
    const int32_t t = target >= 0 && target <= 3 ? target : 3;
    c.sourceMode = 2;
    c.outputMode = kModeByTarget[t];
    c.sourceInkAmounts = 1;
    c.reportInput = 3;
    c.reportOutput = t;
  }
  return c;  // grey (and any other count): grey to grey
}

bool MakeJobCropRequest(const int32_t* jobOverride, int cropFrameOn, const double frame[4], CropRequest* out) {
  std::memset(out, 0, sizeof(*out));
  bool unset = true;
  // Only entries 3 to 8 concern the crop. A single set entry makes the override replace the
  // channel's frame completely; a null override leaves unset true.
  for (int i = 3; jobOverride && i < 9; ++i) unset = unset && jobOverride[i] == -1;
  if (unset) {
    if (!cropFrameOn) return false;
    out->left = FrameEdge(frame[0], 0);
    out->top = FrameEdge(frame[1], 0);
    out->right = FrameEdge(frame[2], kFullEdge);
    out->bottom = FrameEdge(frame[3], kFullEdge);
    return true;
  }
  const int32_t* o = jobOverride;
  out->left = o[3] >= 0 ? o[3] : 0;
  out->top = o[4] >= 0 ? o[4] : 0;
  // A far edge that is not beyond its near edge opens up to the full edge: left 6000 with right
  // 5000 gives right 10000.
  out->right = o[5] > 0 && o[5] <= kFullEdge && o[5] > out->left ? o[5] : kFullEdge;
  out->bottom = o[6] > 0 && o[6] <= kFullEdge && o[6] > out->top ? o[6] : kFullEdge;
  out->targetWidth = o[7] > 0 ? o[7] : 0;
  out->angle = o[8] != -1 ? o[8] : 0;
  return true;
}

int32_t ClampQualityIndex(int32_t index) { return std::min(std::max(index, 0), 5); }

int32_t LookUpJobQuality(const int32_t table[6], int32_t index) { return table[ClampQualityIndex(index)]; }

// The order of tests matters: box mode returns before the limits are looked at, and the limits can
// switch resampling off even when the resolution already lies within the bounds. An override in
// dpi turns resampling on by itself and sets box mode aside.
JobResamplePlan PlanJobResampling(const JobResampleInput& in) {
  const JobResamplePlan off{kResampleOff, 0}, keep{kResampleKeepSize, 0};
  const bool byOverride = in.overrideDpi > 0;
  const double r = in.inputResolution;
  if ((!in.resizeOn && !byOverride) || !std::isfinite(r) || r <= 0 || in.width < 1 || in.height < 1) return off;
  const bool box = !byOverride && in.mode == 2;
  if (box) {
    if (in.lower < in.width && in.width < in.upper && in.height < in.upper) return keep;
    return in.target > 0 ? JobResamplePlan{kResampleFitBox, in.target} : keep;
  }
  double target = in.target, lower = in.lower, upper = in.upper;
  if (byOverride) {
    // An override brings its own tolerance: 300 keeps images strictly between 290 and 310 dpi.
    target = in.overrideDpi;
    lower = in.overrideDpi - 10.0;
    upper = in.overrideDpi + 10.0;
  } else if (in.mode == 1) {
    // Pixels per centimetre become dpi, rounded: 118 gives 299.72, then 300.
    target = std::trunc(in.target * 2.54 + 0.5);
    lower = std::trunc(in.lower * 2.54 + 0.5);
    upper = std::trunc(in.upper * 2.54 + 0.5);
  }
  const double w = in.width, h = in.height, f = target / r;
  const double inchToUnit = in.widthUnit == 1 ? 2.54 : 1.0;
  // Compares the printed width: 3000 pixels at 300 dpi are 10 inches, so a limit of 8 turns
  // resampling off.
  if (in.widthLimit != 0 && in.widthLimit < inchToUnit / r * w) return off;
  static const double kBytesByMode[8] = {1, 3, 4, 0, 0, 0, 0, 0};
  const double b = in.outputMode < 8 ? kBytesByMode[in.outputMode] : 0;
  // Estimates the size after resampling, where both sides scale by f. An RGB image of 3000 x 2000
  // going from 300 to 150 dpi needs 1500 x 1000 x 3 = 4.5 million bytes, over a limit of 4. A
  // table entry of 0 skips the test.
  if (in.sizeLimit != 0 && b > 0 && in.sizeLimit * 1e6 < w * h * f * f * b) return off;
  if (in.resolutionLimit != 0) {
    const double v = in.resolutionLimit;
    if (in.resolutionUnit == 2 ? w < v : (in.resolutionUnit == 1 ? v * 2.54 : v) > r) return off;
  }
  if (r > lower && r < upper) return keep;
  // Enlarging stops at four times the input resolution: 50 dpi with a target of 300 gives 200.
  const double dpi = std::trunc(std::min(target, 4 * r));
  // Written as a negated range so that NaN fails too, and the cast below stays within int32.
  if (!(dpi >= 1 && dpi <= 1e6)) return keep;
  return JobResamplePlan{kResampleToDpi, static_cast<int32_t>(dpi)};
}

bool JobStampResolution(int32_t unit, double value, int32_t width, double* dpi) {
  if (!std::isfinite(value) || value <= 0) return false;
  double result;
  switch (unit) {
    case 0:
      result = value;
      break;
    case 1:
      result = value * 2.54;
      break;
    case 2:
      // For units 2 and 3 the value is a print width, so the resolution follows from the pixels:
      // 3000 across 10 inches gives 300.
      result = std::trunc(width / value);
      break;
    case 3:
      result = std::trunc(width / value * 2.54);
      break;
    default:
      return false;
  }
  // Truncation can leave 0, as with 5 pixels across 10 inches. The stamp is then skipped and dpi
  // stays untouched.
  if (!std::isfinite(result) || result <= 0) return false;
  *dpi = result;
  return true;
}

bool AppendDoneWord(char* done, const char* word) {
  const size_t have = BoundedLength(done, kDoneTextBytes - 1);
  const size_t add = std::strlen(word) + sizeof(kDoneGap) - 1;
  if (have + add >= kDoneTextLimit) return false;
  std::memcpy(done + have, word, add - (sizeof(kDoneGap) - 1));
  // The copy includes the gap's terminator, which the next append overwrites. With 10 characters
  // present, "OK" lands at 10, the blanks at 12 and the terminator at 15.
  std::memcpy(done + have + add - (sizeof(kDoneGap) - 1), kDoneGap, sizeof(kDoneGap));
  return true;
}

void EndDoneText(char* done) {
  const size_t have = BoundedLength(done, kDoneTextBytes - 1);
  if (have + 1 < kDoneTextLimit) {
    done[have] = '\n';
    done[have + 1] = 0;
  }
}

int32_t ChannelsOfColourMode(uint32_t mode) {
  switch (mode) {
    case 1:
    case 7:
      return 3;
    case 2:
      return 4;
    default:
      return 1;
  }
}

uint64_t JobOutputBytes(int32_t width, int32_t height, uint32_t outputMode) {
  if (width <= 0 || height <= 0) return 0;
  // Widened before multiplying, since 40000 x 40000 x 4 is 6.4 billion and exceeds 32 bits.
  return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
         static_cast<uint64_t>(ChannelsOfColourMode(outputMode));
}

int32_t LogCodeOfColourMode(uint32_t mode) {
  switch (mode) {
    case 2:
      return 3;
    case 7:
      return 2;
    default:
      return static_cast<int32_t>(mode);
  }
}

bool PlanStripBuffers(int32_t width, int64_t* bufferA, int64_t* bufferB) {
  if (width < 1) return false;
  // Needs 32 bytes per pixel. Width 1000 gives B 32,000 and A its minimum of 131,072; width 5000
  // gives 160,000 for both. On failure neither output is written.
  const int64_t b = static_cast<int64_t>(width) * 4 * 8;
  const int64_t a = std::max<int64_t>(b, kJobSampleBufferBytes);
  if (a > INT32_MAX) return false;
  *bufferA = a;
  *bufferB = b;
  return true;
}

int32_t EpsPreviewBox(int32_t outputFormat, int32_t previewMode, int hasPreview, int32_t width, int32_t height,
                      double inputResolution) {
  if (outputFormat < 4 || outputFormat > 6 || previewMode == 0 || hasPreview) return 0;
  // Resolutions below 72 count as 72, so the box does not exceed the longer side. 3000 pixels at
  // 300 dpi give 720.
  const double r = std::isfinite(inputResolution) ? std::max(inputResolution, 72.0) : 72.0;
  const double s = std::max(width, height) * 72.0 / r + 0.5;
  return s >= 1 && s < 2147483647.0 ? static_cast<int32_t>(s) : 0;
}

// One sample for each group of four pixels begun: width 10 has 3 samples, 12 bytes.
int32_t SampleBytesOfRow(int32_t width) { return width > 0 ? ((width + 3) / 4) * 4 : 0; }

int32_t PlanSampleRows(int32_t width, int32_t height, int32_t* rows, int32_t capacity) {
  if (width < 1 || height < 1) return 0;
  const int64_t count = kJobSampleBufferBytes / (static_cast<int64_t>(width) * 4);
  // Dividing by count + 1 keeps the rows off the top and bottom edges. Width 1000 allows 32 rows,
  // so height 660 gives a step of 20 and rows 20 to 640. In images with fewer rows than count the
  // step is below 1 and row numbers repeat.
  const double step = static_cast<double>(height) / static_cast<double>(count + 1);
  const int64_t rowBytes = SampleBytesOfRow(width);
  int64_t used = 0;
  int32_t n = 0;
  for (int64_t i = 1; i <= count && n < capacity; ++i) {
    const double row = std::trunc(static_cast<double>(i) * step);
    if (row >= height) break;
    if (used + rowBytes > kJobSampleBufferBytes) break;
    rows[n++] = static_cast<int32_t>(row);
    used += rowBytes;
  }
  return n;
}

bool JobDiskTooFull(int64_t freeBytes, int64_t ceiling, uint64_t needed) {
  // The sign test must come first: a negative, unknown amount would turn into a huge number in the
  // cast.
  return freeBytes >= 0 && freeBytes < ceiling && static_cast<uint64_t>(freeBytes) < needed;
}

int32_t JobWriteFailureResult(int64_t freeBytes, int64_t ceiling, uint64_t expected) {
  return JobDiskTooFull(freeBytes, ceiling, expected) ? 1 : 2;
}

int32_t DpiOfResolution(int32_t value, int32_t unit) {
  // Truncates without rounding, unlike PlanJobResampling: 118 per centimetre gives 299 here.
  return unit == 1 ? static_cast<int32_t>(std::trunc(value * 2.54)) : value;
}
