// BeginConversionJob: the input opened, checked and prepared, the colour modes chosen,
// the image processed, the output named and created under its temporary name.
// Portable, but over the file record layer, which is Win32.
#include "server/conversion_job.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/date_texts.h"
#include "base/disk_services.h"
#include "base/file_record.h"
#include "base/folder_scan.h"
#include "base/job_files.h"
#include "base/memory.h"
#include "base/path_names.h"
#include "colour/colour_transform.h"
#include "colour/kcms_link.h"
#include "colour/monitor_settings.h"
#include "colour/profile_files.h"
#include "colour/profile_record.h"
#include "image/caption_text.h"
#include "image/image_operations.h"
#include "image/iptc_merge.h"
#include "image/jpeg_codec.h"
#include "image/photoshop_resources.h"
#include "server/job_colour_passes.h"
#include "server/job_decisions.h"
#include "server/job_input_copy.h"
#include "server/job_lifecycle.h"
#include "server/job_processing.h"
#include "server/job_record.h"
#include "server/job_report_data.h"
#include "server/job_steps.h"
#include "server/output_naming.h"
#include "server/output_routing.h"

namespace {

constexpr const char kNoProfile[] = "NoProfile";

bool CopyFitting(char* out, size_t capacity, const char* text, size_t textCapacity) {
  const void* end = std::memchr(text, 0, textCapacity);
  if (!end) return false;
  const size_t n = static_cast<size_t>(static_cast<const char*>(end) - text);
  if (n >= capacity) return false;
  std::memcpy(out, text, n + 1);
  return true;
}

template <size_t N, size_t M>
bool CopyField(char (&out)[N], const char (&text)[M]) {
  return CopyFitting(out, N, text, M);
}

// The report values of a new job.
void StartReport(const JobRequest* request, const ChannelRecord* channel) {
  JobReportData* report = GetJobReportData();
  std::memset(report, 0, sizeof(*report));
  report->sharpenPreset = -1;
  std::snprintf(report->channelName, sizeof report->channelName, "%.*s", static_cast<int>(sizeof channel->name),
                channel->name);
  std::snprintf(report->inputPathAtStart, sizeof report->inputPathAtStart, "%.*s",
                static_cast<int>(sizeof request->inputPath), request->inputPath);
  report->startTime = GetLocalTimeSeconds();
}

// The record's links, the colour settings, the carriers and the screens. false when
// a path does not fit the colour settings (the profile cannot be found then).
bool SetUpJob(JobRecord* job, JobRequest* request, JobRequestLinks* links, ChannelRecord* channel) {
  job->request = request;
  job->links = links;
  job->channel = channel;
  std::memcpy(&job->monitor, channel->monitorRecord, sizeof(job->monitor));
  job->outputFormat = request->outputFormat;
  job->qualityIndex = ClampQualityIndex(request->qualityIndex);
  for (int i = 0; i < 3; ++i) job->target[i] = request->targetColour[i], job->handling[i] = request->handling[i];
  job->autoPrint = channel->autoPrintOn ? 1 : 0;
  job->printOnly = job->autoPrint && channel->printOnly ? 1 : 0;
  job->outputResolution = 72.0;
  job->sharpenFlag = 1;
  ColourTransformSettings& s = job->colour;
  std::memset(&s, 0, sizeof(s));
  s.gamma = request->monitorGamma;
  s.secondTone = request->secondTransformParameter;
  InitMetadataCarrier(&job->mainCarrier, request->textConversionFlag, request->textCodeTable);
  InitMetadataCarrier(&job->secondCarrier, request->textConversionFlag, request->textCodeTable);
  job->source.mainMetadata = &job->mainCarrier;
  job->source.secondMetadata = &job->secondCarrier;
  job->writer.carrier = &job->mainCarrier;
  if (channel->includeHalftoneScreen) {
    std::memcpy(job->writer.screenFrequencies, channel->screenFrequencies, sizeof(job->writer.screenFrequencies));
    std::memcpy(job->writer.screenAngles, channel->screenAngles, sizeof(job->writer.screenAngles));
    job->writer.accurateScreening = channel->accurateScreening;
  }
  return CopyField(s.tableBasePath, request->colourTableBasePath) && CopyField(s.profilePath, request->profilePath) &&
         CopyField(s.profileName, request->profileName);
}

// The JPEG settings and the quality value of the channel's level.
void SetJobJpegSettings(JobRecord* job) {
  SetJpegDctMethod(2);
  SetJpegSubsampling(job->channel->jpegSubsampling[job->qualityIndex]);
  std::memcpy(GetJobQualityTable(), job->channel->jpegQuality, sizeof(job->channel->jpegQuality));
  job->request->qualityIndex = LookUpJobQuality(GetJobQualityTable(), job->qualityIndex);
}

// The profile read once for the whole file: its kind, whether it asks Photo CD packs
// as Lab, and the entry every pass over the job's profile takes. A ".prf" replaced
// while the file is converted (the profile editor saves without waiting for the file)
// reaches only the next file.
bool ReadJobProfile(JobRecord* job) {
  SetJobPhotoCdLabMode(0);
  ProfileRecord* record = nullptr;
  if (!ReadProfileFile(&record, job->colour.profilePath, job->colour.profileName)) return false;
  job->profile = record;
  job->heldProfile = HeldProfile{record->path, record->entries[0], record->entryData[0]};
  job->colour.heldProfile = &job->heldProfile;
  job->profileKind = GetProfileEntryType(record);
  if (job->profileKind == 2 && GetIccMode(record) == 0) {
    char name[256] = {};
    int intent = 0;
    GetIccProfileSlot(record, name, &intent, 0, 0);
    if (GetIccProfileColourSpace(name, 1) == 1) {
      job->photoCdLab = 1;
      SetJobPhotoCdLabMode(1);
    }
  }
  return true;
}

int KeepsEnd(const JobRecord* job) { return job->channel->cutNamesFromLeft ? 1 : 0; }

// A copy of the input to the unknown-files (copied 1) or small-file (copied 2)
// destination; 1, or 0 with the job failed.
int CopyInputAway(JobRecord* job, const char* destination, size_t capacity, int copied) {
  char path[256] = {};
  if (!CopyFitting(path, sizeof path, destination, capacity)) return FailJob(job->request, job->links, job, 2);
  const int result = CopyInputToJobFile(job->request->inputPath, path, job->request->maxOutputNameLength, KeepsEnd(job));
  if (result != 0) return FailJob(job->request, job->links, job, result);
  job->copied = copied;
  return 1;
}

int CopyToSmallFileDestination(JobRecord* job) {
  FreeImage(&job->source);
  FreeImageDataBlocks(&job->source);
  return CopyInputAway(job, job->request->errorPath, sizeof(job->request->errorPath), kJobCopiedSmall);
}

// An input the loader cannot read but that opens goes to the unknown-files destination.
int HandleUnreadableInput(JobRecord* job) {
  FreeImage(&job->source);
  FreeImageDataBlocks(&job->source);
  if (!OpenFileRecord(&job->inputTest, job->request->inputPath, kFileRead)) return FailJob(job->request, job->links, job, 5);
  CloseFileRecord(&job->inputTest);
  if (!job->request->unknownFilesPath[0]) return FailJob(job->request, job->links, job, 5);
  return CopyInputAway(job, job->request->unknownFilesPath, sizeof(job->request->unknownFilesPath), kJobCopiedUnknown);
}

bool IsSmallFile(const JobRecord* job) {
  return job->channel->smallFilesToErrorFolder && GetFileSizeByName(job->request->inputPath) < job->channel->minimumFileSize;
}

bool IsSmallImage(const JobRecord* job) {
  return job->channel->smallFilesToErrorFolder && job->source.height <= job->channel->minimumLines;
}

void FreeDataBlock(ImageDataBlock* block) {
  MemFree(block->data);
  *block = ImageDataBlock{nullptr, 0};
}

// The embedded profile and the trailer's monitor data.
void AdoptLoadedData(JobRecord* job) {
  ImageRecord& image = job->source;
  if (!job->channel->readEmbeddedIcc) FreeDataBlock(&image.iccProfile);
  if (image.trailerMonitorData.length) {
    MonitorRecord monitor;
    if ((job->channel->archiveDataFlags & 2) &&
        ParseMonitorSettings(&monitor, image.trailerMonitorData.data, image.trailerMonitorData.length)) {
      job->monitor = monitor;
    }
    FreeDataBlock(&image.trailerMonitorData);
  }
}

// The colour of the input as it was loaded, before any pass.
int32_t InputColourCode(const ImageRecord& image) {
  if (image.channels == 4) return 3;
  if (image.channels == 3) return image.labFlag ? 2 : 1;
  return 0;
}

// DCS separates CMYK only; other images go out as EPS.
void ChooseOutputFormat(JobRecord* job) {
  if (job->outputFormat != kFormatDcs1 && job->outputFormat != kFormatDcs2) return;
  const int channels = job->source.channels;
  if (!((channels == 3 && job->target[1] == 3) || (channels == 4 && job->target[2] == 3))) job->outputFormat = kFormatEps;
}

// The name from the counter and IPTC, the format's extension, categories.
void NameOutput(JobRecord* job, const char* homeFolder) {
  char* path = job->request->outputPath;
  job->keptNameChars = 0;
  ApplyCounterNaming(path, job->channel, homeFolder, job->request->maxOutputNameLength, &job->mainCarrier,
                     &job->keptNameChars);
  SetOutputExtension(GetChannelNamingTable(job->channel), path, job->outputFormat, -1);
  if (job->channel->categoryTranslationOn) TranslateIptcCategory(&job->mainCarrier, job->channel);
}

// A grey image with a colour target is widened and then treated as RGB.
void WidenGrey(JobRecord* job) {
  if (job->source.channels != 1 || job->target[0] == 0) return;
  if (!ConvertGreyToRgb(&job->source)) return;
  job->target[1] = job->target[0];
  job->handling[1] = job->handling[0];
}

// The neutral profile "NoProfile.dat" beside the job's profile, used from now on.
void UseNeutralProfile(JobRecord* job) {
  char path[256];
  if (!ComposeSiblingPath(path, sizeof path, job->colour.profilePath, kNoProfile, ".dat")) return;
  const int written = WriteNeutralProfileFile(path);
  if (written != kProfileOk || std::strlen(path) >= sizeof(job->colour.profilePath)) return;
  std::memcpy(job->colour.profilePath, path, std::strlen(path) + 1);
  std::memcpy(job->colour.profileName, kNoProfile, sizeof kNoProfile);
}

// The passes before writing and the modes of the strip pass.
void DecideColourModes(JobRecord* job) {
  ImageRecord& image = job->source;
  const int kind = JobKindIndex(image.channels);
  const int keepsCopy = job->outputFormat == kFormatJpegCopy && image.jpegCopy.length > 0;
  JobColourChoice c = DecideJobColourModes(image.channels, image.labFlag, keepsCopy, job->target[kind],
                                           job->profileKind == 2);
  if (c.prePass == kPrePassLabToRgb) {
    ConvertJobImageLabToRgb(job);
    if (image.labFlag && c.sourceMode == 1) c.sourceMode = 7;  // the pass failed: the strip pass converts
  }
  if (c.prePass == kPrePassPhotoCdToRgb) {
    ConvertJobImageRgb(job, 1);
    UseNeutralProfile(job);
    image.labFlag = 0;
  }
  if (c.rgbToGrey) {
    ConvertJobImageRgbToGrey(job, 1);
    if (image.channels == 1) {
      std::memcpy(job->colour.profileName, kNoProfile, sizeof kNoProfile);
    } else {
      c.sourceMode = 1;  // the pass failed: the strip pass makes the grey
    }
  }
  ColourTransformSettings& s = job->colour;
  s.inputMode = c.sourceMode;
  s.outputMode = c.outputMode;
  s.inputByteOrder = 1;
  s.sourcePolarity = c.sourceInkAmounts;
  s.outputPolarity = c.outputInkAmounts;
  job->useProfile = job->handling[kind] == 1 ? 1 : 0;
  job->reportInputIndex = job->inputColourCode;
  job->reportOutputIndex = c.reportOutput;
}

// The job file's auto contrast, unsharp mask and resolution.
void ApplyOverride(JobRecord* job) {
  const int32_t contrast = JobOverrideValue(job, 0), sharpen = JobOverrideValue(job, 1);
  if (contrast == 1 || sharpen == 1 || JobOverrideValue(job, 2) != -1) job->useProfile = 1;
  if (sharpen != -1) job->sharpenFlag = sharpen != 0 ? 1 : 0;
  job->colour.useProfile = job->useProfile;
}

// The grey composite of an EPS with a CMYK target, the DCS composites.
void MakeComposites(JobRecord* job) {
  ImageRecord& image = job->source;
  const ChannelRecord* c = job->channel;
  const bool cmykTarget = (image.channels == 3 && job->target[1] == 3) || (image.channels == 4 && job->target[2] == 3);
  if (job->outputFormat == kFormatEps && cmykTarget && CopyJobImage(&image, &job->composite1)) {
    ImageRecord* grey = &job->composite1;
    if (grey->channels == 4) ConvertJobImageToRgb(job, grey);
    uint8_t cyan[256], magenta[256], yellow[256];
    if (ReadProfileContrastCurves(&job->colour, cyan, magenta, yellow) == 0) {
      ConvertImageRgbToGrey(grey, yellow, magenta, cyan);
    }
    ConvertJobImageGreyToGrey(job, grey);
  }
  if ((job->outputFormat == kFormatDcs1 || job->outputFormat == kFormatDcs2) && c->includeDcsProof) {
    if (job->colour.outputMode == kColourModeCmyk && c->proofColour) {
      MakeCompositeCmyk(job, &job->composite2, c->proofProfile);
      MakeCompositeGrey(job, &job->composite1, c->proofProfile);
    } else {
      MakeCompositeGrey(job, &job->composite2, c->proofProfile);
    }
  }
}

void KeepInputForReport(const JobRecord* job) {
  JobReportData* r = GetJobReportData();
  r->inputWidth = job->source.width;
  r->inputHeight = job->source.height;
  r->inputChannels = job->source.channels;
  r->inputResolution = job->source.resolution;
}

void KeepProcessedForReport(JobRecord* job) {
  JobReportData* r = GetJobReportData();
  r->processedWidth = job->outputWidth = job->source.width;
  r->processedHeight = job->outputHeight = job->source.height;
  r->processedChannels = job->outputChannels = ChannelsOfColourMode(job->colour.outputMode);
  const double dpi = job->source.resolution;
  r->processedResolution = job->outputResolution = std::isfinite(dpi) && dpi > 0 ? dpi : 72.0;
  r->inputColourIndex = job->reportInputIndex;
  r->outputColourIndex = job->reportOutputIndex;
}

// A free final name: names on disk and this job's count as taken, unless the channel
// overwrites outputs, where only this job's own names do.
class OwnNamesOnly : public JobFileSystem {
 public:
  bool Exists(const char*) override { return false; }
  bool Rename(const char* from, const char* to, bool replace) override {
    return SystemJobFileSystem().Rename(from, to, replace);
  }
  bool Delete(const char* path) override { return SystemJobFileSystem().Delete(path); }
  void SetHidden(const char* path, bool hidden) override { SystemJobFileSystem().SetHidden(path, hidden); }
};

bool MakeOutputNameFree(JobRecord* job, char* path) {
  OwnNamesOnly own;
  JobFileSystem& files = job->channel->overwriteOutput ? static_cast<JobFileSystem&>(own) : SystemJobFileSystem();
  return MakeUniqueJobFileNameKeeping(GetCurrentJobFiles(), files, path, JobNameLimit(job->request->maxOutputNameLength),
                                      KeepsEnd(job), job->keptNameChars) != 0;
}

// Prefix and suffix, routing, a free name, the output under its temporary
// name and the free space for it. 0, or the result code.
int32_t CreateJobOutput(JobRecord* job) {
  if (job->printOnly) return 0;
  JobRequest* request = job->request;
  const int kind = JobKindIndex(job->source.channels);
  if (kind >= 0)
    ApplyNamePrefixSuffix(GetChannelNamingTable(job->channel), request->outputPath, job->target[kind],
                          &job->keptNameChars);
  const RoutingFacts facts{job->source.width,
                           job->source.height,
                           job->source.resolution,
                           static_cast<int32_t>(job->colour.outputMode),
                           request->qualityIndex,
                           job->outputFormat,
                           &job->mainCarrier,
                           &job->source};
  RouteOutputFile(request->outputPath, job->channel, facts);
  char path[256] = {};
  if (!CopyField(path, request->outputPath) || !MakeOutputNameFree(job, path)) return kJobResultDiskError;
  if (!JobWriterMakesOwnFiles(job->outputFormat)) {
    if (!CreateJobFileRecord(GetCurrentJobFiles(), &job->output, path)) return kJobResultDiskError;
    job->outputCreated = 1;
    AttachJobSink(job);
  }
  std::snprintf(request->outputPath, sizeof request->outputPath, "%s", path);
  const uint64_t needed = static_cast<uint64_t>(job->outputWidth) * static_cast<uint64_t>(job->outputHeight) * 4;
  if (JobDiskTooFull(GetFreeDiskBytes(path), kFreeBytesCeiling, needed)) return kJobResultDiskFull;
  return 0;
}

// The strip buffers, in 64-bit sizes; false when they cannot be had.
bool AllocateStripBuffers(JobRecord* job) {
  if (!PlanStripBuffers(job->outputWidth, &job->stripABytes, &job->stripBytes)) return false;
  job->stripA = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(job->stripABytes)));
  job->stripB = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(job->stripBytes)));
  job->stripC = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(job->stripBytes)));
  return job->stripA && job->stripB && job->stripC;
}

// A caption text file by name prefix, or the IPTC template.
void ReadCaptionText(JobRecord* job) {
  const ChannelRecord* c = job->channel;
  char outputName[256], inputName[256], base[256], found[256];
  GetLastPathPart(outputName, job->request->outputPath);
  GetLastPathPart(inputName, job->request->inputPath);
  GetBaseName(base, job->request->inputPath);
  if (c->copyTextFromFile && c->compareCount > 0 &&
      FindFileByBaseName(base, c->textFolder, found, c->compareCount, inputName)) {
    if (ReadCaptionTextFile(&job->mainCarrier, found, c->copiedTextAddToOriginal, c->copiedTextClearEmptyFields,
                            outputName) &&
        c->removeTextFile) {
      std::snprintf(job->captionFileToDelete, sizeof job->captionFileToDelete, "%s", found);
    }
    return;
  }
  if (c->useIptcTemplate && c->iptcTemplateFile[0] && IsFile(c->iptcTemplateFile)) {
    ReadCaptionTextFile(&job->mainCarrier, c->iptcTemplateFile, c->templateAddToOriginal, c->templateClearEmptyFields,
                        outputName);
  }
}

// Everything between a loaded image and its output: rotation, colour modes, the
// caption band, processing or previews, composites.
// 0, or the result code when a step the channel asks for could not be done.
int32_t PrepareImage(JobRecord* job) {
  ImageRecord& image = job->source;
  KeepInputForReport(job);
  RotateImageByRecord(&image);
  WidenGrey(job);
  if (job->photoCdLab && !(image.channels == 3 && image.labFlag == 2)) UseNeutralProfile(job);
  DecideColourModes(job);
  if (job->outputFormat >= kFormatEps && job->outputFormat <= kFormatDcs2) PrepareJobClippingPath(job);
  image.resolution = image.inputResolution;
  // No output leaves without the band the channel asks for.
  if (job->channel->captionBandOn && !AddJobCaptionBand(&image, job->channel, &job->mainCarrier))
    return kJobResultNoMemory;
  ApplyOverride(job);
  if (job->useProfile) {
    RunJobProcessing(job);
  } else {
    job->colour.gamma = job->colour.secondTone = 0;
    SetImageResolution(&image, 0);
    if (!job->printOnly) MakeJobPreviews(job);
  }
  MakeComposites(job);
  KeepProcessedForReport(job);
  return 0;
}

}  // namespace

int BeginConversionJob(JobRequest* request, JobRequestLinks* links, ChannelRecord* channel, const char* homeFolder,
                       int pairedNames) {
  if (!request || !links || !channel) return 0;
  StartReport(request, channel);
  request->resultCode = kJobResultNone;
  ResetJobFileSet(GetCurrentJobFiles(), channel->overwriteOutput);
  JobRecord* job = NewJobRecord();
  links->jobRecord = job;
  if (!SetUpJob(job, request, links, channel)) return FailJob(request, links, job, kJobResultProfileMissing);
  SetJobJpegSettings(job);
  if (!ReadJobProfile(job)) return FailJob(request, links, job, kJobResultProfileMissing);
  CropRequest crop;
  job->croppedByRequest = MakeJobCropRequest(links->jobOverride, channel->cropFrameOn, channel->cropFrame, &crop);
  if (IsSmallFile(job)) return CopyToSmallFileDestination(job);
  if (!LoadImage(&job->source, request->inputPath, request->inputSizeRequest, job->outputFormat == kFormatJpegCopy,
                 job->croppedByRequest ? &crop : nullptr, channel->archiveDataFlags & 1, channel->openCameraRawTiff,
                 pairedNames)) {
    return HandleUnreadableInput(job);
  }
  AdoptLoadedData(job);
  job->inputColourCode = InputColourCode(job->source);
  if (IsSmallImage(job)) return CopyToSmallFileDestination(job);
  const int kind = JobKindIndex(job->source.channels);
  if (kind < 0) return HandleUnreadableInput(job);
  if (job->handling[kind] == -1) {
    FreeImage(&job->source);
    FreeImageDataBlocks(&job->source);
    job->skipped = 1;
    request->resultCode = kJobResultIgnored;
    return 0;
  }
  ChooseOutputFormat(job);
  if (request->previewMode == 0) FreeDataBlock(&job->source.previewData);
  NameOutput(job, homeFolder);
  if (const int32_t result = PrepareImage(job)) return FailJob(request, links, job, result);
  if (const int32_t result = CreateJobOutput(job)) return FailJob(request, links, job, result);
  if (!AllocateStripBuffers(job)) return FailJob(request, links, job, kJobResultNoMemory);
  MakeDefaultPhotoshopResources(&job->mainCarrier);
  SetPhotoshopResourcesResolution(&job->mainCarrier, job->outputResolution);
  GetPhotoshopResourcesResolution(&job->mainCarrier, &job->outputResolution);
  ReadCaptionText(job);
  ConvertIptcCharset(&job->mainCarrier, request->textCodeTable, request->textConversionFlag);
  return 1;
}
