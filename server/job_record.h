// The state of one conversion job, from BeginConversionJob to FinishConversionJob, and
// the table of output writers by format. The record is the writer context: every
// writer gets the JobRecord, writes its bytes through `sink` (or the output file record
// itself) and finds what it needs of the job in `writer`.
//
// A writer joins the table (job_writers.cpp) with three entries: start (after the
// writer fields are filled, before the strip transform opens; it may change the row
// order and CMYK polarity of the strip pass), strip (tight rows of the output colour
// mode) and finish (after the last strip; 0 when anything it wrote failed). Files
// beyond the main output (plates, extra objects) are created with CreateJobFileRecord
// and named with MakeUniqueJobFileName, closed by the writer's finish and checked. A
// writer that keeps its own state puts it in `writerState` and frees it in finish, or
// in release when the job is given up before finish.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/configuration_access.h"
#include "base/configuration_block.h"
#include "base/file_record.h"
#include "colour/colour_transform_record.h"
#include "colour/monitor_record.h"
#include "image/byte_sink.h"
#include "image/image_record.h"
#include "image/jpeg_image.h"
#include "image/metadata_carrier.h"
#include "image/tiff_writer.h"

struct ChannelRecord;
struct JobRecord;
struct ProfileRecord;

constexpr int32_t kJobRowsPerStrip = 8;
constexpr int kJobOutputFormats = 12;
constexpr int kJobPathBytes = 350;
constexpr int kJobExtensionTableBytes = 140;

// Output format codes of the channel and the request.
enum JobOutputFormat {
  kFormatTiff = 0,
  kFormatJpeg = 1,
  kFormatJpegCopy = 2,
  kFormatJpegProgressive = 3,
  kFormatEps = 4,
  kFormatDcs1 = 5,
  kFormatDcs2 = 6,
  kFormatPict = 7,
  kFormatGif = 8,
  kFormatBmp = 9,
  kFormatNewsphoto = 10,
  kFormatNewsphotoSingle = 11,
};

// What StartJobOutput gives every writer.
struct JobWriterFields {
  char outputPath[kJobPathBytes];      // the final name of the output
  char outputPathCopy[kJobPathBytes];  // the same, for writers that derive names from it
  int32_t outputFormat;
  int32_t width;
  int32_t height;
  int32_t channels;         // 1 grey, 3 RGB or Lab, 4 CMYK
  int32_t labFlag;          // 1 when the output is Lab
  int32_t progressiveFlag;  // format 3
  double resolution;        // dpi
  int32_t previewMode;
  ImageDataBlock preview;   // the EPS preview made for the job (owned by the source image)
  ImageDataBlock clipCode;  // PostScript clip code (owned by the source image)
  const uint8_t* jpegCopy;  // the input's JPEG bytes for "JPEG Copy"
  int32_t jpegCopyLength;
  int32_t qualityValue;     // JPEG quality, 0 for no JPEG coding
  char iccProfileName[256]; // profile file to embed, empty for none
  const uint8_t* iccData;   // the input's own profile when it is kept for the output
  int32_t iccLength;
  int32_t rowsPerStrip;
  int32_t dcs2Flag;          // format 6
  int32_t secondIimVariant;  // format 11
  int32_t dcsOption;         // Macintosh characters in DCS file names
  int32_t maxNameLength;
  int32_t textDirection;
  int32_t asciiEncoding;
  int32_t screenFrequencies[5];  // copied when the channel includes halftone screens, else 0
  int32_t screenAngles[5];
  int32_t accurateScreening;
  uint32_t tiffOptions;
  char extensionTable[kJobExtensionTableBytes];
  ImageRecord* composite1;  // grey composite (EPS with a CMYK target, DCS), or null
  ImageRecord* composite2;  // DCS composite, or null
  MetadataCarrier* carrier;
};

// One row of the writer table; a row without a start has no writer yet.
struct JobWriterEntry {
  int (*start)(JobRecord* job);
  int (*strip)(JobRecord* job, const uint8_t* rows, int32_t count);
  int (*finish)(JobRecord* job);
  void (*release)(JobRecord* job);  // may be null
  int32_t rowOrderBgr;              // the strip pass writes blue, green, red rows
};
// True for the formats whose writer creates its files itself (EPS and DCS): the job
// creates no output file for them.
bool JobWriterMakesOwnFiles(int outputFormat);
// The row of an output format; null outside 0..11.
const JobWriterEntry* GetJobWriterEntry(int outputFormat);

// The carrier holds IPTC of its own (not none, not the built-in empty block).
bool JobCarrierHasOwnIptc(const MetadataCarrier* carrier);

// Copy states of a job.
enum JobCopyState { kJobConverted = 0, kJobCopiedUnknown = 1, kJobCopiedSmall = 2 };

struct JobRecord {
  FileRecord output;  // the main output (its temporary name until the job commits)
  ByteSink* sink;     // writes to `output`
  alignas(8) unsigned char sinkStorage[32];
  JobWriterFields writer;
  void* writerState;  // a writer's own state, or null
  union {
    TiffWriterState tiff;
    JpegWriterState jpeg;
  } formatState;
  ImageRecord outputImage;  // the image built for PICT, GIF and BMP outputs

  // What the job was asked.
  JobRequest* request;
  JobRequestLinks* links;
  ChannelRecord* channel;
  MonitorRecord monitor;  // the channel's, or one from the input's trailer
  int32_t outputFormat;
  int32_t qualityIndex;   // the channel's encoding level (the request holds its quality value)
  int32_t target[3];      // grey, RGB, CMYK inputs
  int32_t handling[3];
  int32_t printOnly;
  int32_t autoPrint;

  // The images and their metadata.
  ImageRecord source;
  ImageRecord composite1;
  ImageRecord composite2;
  MetadataCarrier mainCarrier;
  MetadataCarrier secondCarrier;
  FileRecord inputTest;

  // The colour decisions and the strip pass.
  ColourTransformSettings colour;
  ProfileRecord* profile;  // the channel's ".prf" as read at the job's start, owned
  HeldProfile heldProfile; // its entry, which every pass over the job's profile path takes
  int32_t profileKind;     // 0 standard, 1 Photoshop table, 2 ICC
  int32_t photoCdLab;      // the profile asks Photo CD images in YCC read as Lab
  int32_t useProfile;      // the handling of the image's kind, raised by the override
  int32_t sharpenFlag;
  int32_t overrideResolution;  // -1 when the job file set none
  int32_t croppedByRequest;    // a crop record was given to the loader
  int32_t inputColourCode;   // the input as loaded: 0 grey, 1 RGB, 2 Lab, 3 CMYK
  int32_t reportInputIndex;
  int32_t reportOutputIndex;

  // Clipping path data (raw) for the previews.
  uint8_t* clipData;
  int32_t clipLength;

  // Archive blocks made by MakeJobPreviews.
  uint8_t* previewJpeg;
  int32_t previewLength;
  uint8_t* thumbnailJpeg;
  int32_t thumbnailLength;

  // Strip buffers: A max(width x 32, 131,072) bytes, B and C width x 32.
  uint8_t* stripA;
  uint8_t* stripB;
  uint8_t* stripC;
  int64_t stripABytes;
  int64_t stripBytes;
  int32_t rowsDone;
  int32_t keptNameChars;  // the output counter and what follows it: never cut by a later fit
  int32_t writerStarted;
  int32_t transformOpen;
  int32_t writeFailed;  // a writer's start, strip or finish failed
  int32_t copied;       // JobCopyState
  int32_t skipped;
  int32_t outputCreated;

  // The processed image.
  int32_t outputWidth;
  int32_t outputHeight;
  int32_t outputChannels;
  double outputResolution;

  // A caption text file to delete once the outputs are in place.
  char captionFileToDelete[256];
};

// The job of a request's links, or null.
inline JobRecord* JobOf(const JobRequestLinks* links) {
  return links ? static_cast<JobRecord*>(links->jobRecord) : nullptr;
}
