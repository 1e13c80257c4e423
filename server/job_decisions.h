// The decisions of a conversion job that are plain arithmetic on its settings: colour
// modes, the crop asked of the loader, quality, resampling, the stamp, the done text,
// sizes and the codes the engine logs. No image and no file is touched here.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image/image_loading.h"

// The sample buffer of a CMYK input and the least size of strip buffer A.
constexpr int64_t kJobSampleBufferBytes = 131072;

// Which input kind an image is: 0 grey, 1 RGB or Lab, 2 CMYK; -1 for another channel count.
int JobKindIndex(int32_t channels);

// Colour modes (0 grey, 1 RGB, 2 CMYK, 7 Lab) of the strip pass and the whole-image
// passes that come before it.
enum JobPrePass { kPrePassNone = 0, kPrePassLabToRgb = 1, kPrePassPhotoCdToRgb = 2 };
struct JobColourChoice {
  int32_t prePass;           // JobPrePass
  int32_t rgbToGrey;         // ConvertJobImageRgbToGrey (job, 1) before writing
  int32_t neutralProfile;    // the neutral "NoProfile" profile replaces the job's
  int32_t noProfileName;     // the strip pass runs under the name "NoProfile"
  uint32_t sourceMode;
  uint32_t outputMode;
  int32_t sourceInkAmounts;  // CMYK-input curve flag
  int32_t outputInkAmounts;  // inverted-CMYK flag
  int32_t labFlagAfter;      // the image's Lab flag once the passes ran
  int32_t reportInput;       // colour name index: 0 B/W, 1 RGB, 2 Lab, 3 CMYK
  int32_t reportOutput;
};
// `target` is the target colour of the image's kind (0 B/W, 1 RGB, 2 Lab, 3 CMYK);
// `keepsJpegCopy` when the job writes the input's JPEG bytes again; `iccProfile` when
// the job's profile is of the ICC kind.
JobColourChoice DecideJobColourModes(int32_t channels, int32_t labFlag, int keepsJpegCopy, int32_t target,
                                     int iccProfile);

// The crop record for the loader from the job override (nine values, -1 unset; null for
// none) and the channel's fixed crop frame (per cent). false when no crop is asked.
bool MakeJobCropRequest(const int32_t* jobOverride, int cropFrameOn, const double frame[4], CropRequest* out);

// The quality index clamped to the table, and the table's value there.
int32_t ClampQualityIndex(int32_t index);
int32_t LookUpJobQuality(const int32_t table[6], int32_t index);

// Resampling: what the channel asks, what the job file asks, and the image.
struct JobResampleInput {
  int32_t resizeOn;
  int32_t mode;             // resize unit: 0 pixel/inch, 1 pixel/cm, 2 pixels (a box)
  int32_t target;
  int32_t lower;
  int32_t upper;
  int32_t widthLimit;       // 0 off
  int32_t widthUnit;        // 0 inch, 1 cm
  int32_t sizeLimit;        // megabytes, 0 off
  int32_t resolutionLimit;  // 0 off
  int32_t resolutionUnit;   // 0 pixel/inch, 1 pixel/cm, 2 pixels
  int32_t overrideDpi;      // -1 unset
  int32_t width;
  int32_t height;
  double inputResolution;
  uint32_t outputMode;
};
enum JobResampleAction {
  kResampleOff = 0,      // not asked, no input resolution, or a condition fails
  kResampleKeepSize = 1, // asked, but the image already lies within the bounds
  kResampleFitBox = 2,   // FitImageInBox (value)
  kResampleToDpi = 3,    // ResampleToDpi (value)
};
struct JobResamplePlan {
  int32_t action;
  int32_t value;
};
JobResamplePlan PlanJobResampling(const JobResampleInput& in);

// The resolution a fixed-size stamp writes (unit 0 pixel/inch, 1 pixel/cm, 2 inch,
// 3 cm); false when the stamp is skipped (a value of 0 or less, not finite, or a unit
// outside 0..3).
bool JobStampResolution(int32_t unit, double value, int32_t width, double* dpi);

// The done text: at most 1,999 characters in a 2,000-byte buffer. A word and three
// blanks are appended only when both fit; the end adds a newline when there is room.
constexpr size_t kDoneTextBytes = 2000;
bool AppendDoneWord(char* done, const char* word);
void EndDoneText(char* done);

// Bytes of an output of the colour mode: width x height x its channels, in 64 bits.
int32_t ChannelsOfColourMode(uint32_t mode);
uint64_t JobOutputBytes(int32_t width, int32_t height, uint32_t outputMode);
// The history and statistics code of a colour mode: 0 grey, 1 RGB, 3 CMYK, 2 Lab.
int32_t LogCodeOfColourMode(uint32_t mode);

// Strip buffer sizes for a width; false when they do not fit the row calls.
bool PlanStripBuffers(int32_t width, int64_t* bufferA, int64_t* bufferB);

// The side of the EPS preview box, 0 for none.
int32_t EpsPreviewBox(int32_t outputFormat, int32_t previewMode, int hasPreview, int32_t width, int32_t height,
                      double inputResolution);

// Rows whose samples FeedJobImageSamples hands on: each row gives every fourth pixel,
// 4 bytes each, and a row is taken only while its samples fit the 131,072-byte buffer.
// Writes at most `capacity` row numbers; the count.
int32_t SampleBytesOfRow(int32_t width);
int32_t PlanSampleRows(int32_t width, int32_t height, int32_t* rows, int32_t capacity);

// Whether a job's free space rules it out before writing: the free bytes are known
// (not negative), below the ceiling that stands for "at least that much", and smaller
// than the bytes needed.
bool JobDiskTooFull(int64_t freeBytes, int64_t ceiling, uint64_t needed);
// The result code of a failed write: 1 (disk full) when the free space is known and
// smaller than the job's output, else 2.
int32_t JobWriteFailureResult(int64_t freeBytes, int64_t ceiling, uint64_t expected);

// A composite or proof resolution in dpi from the channel's value and unit (1 pixel/cm).
int32_t DpiOfResolution(int32_t value, int32_t unit);
