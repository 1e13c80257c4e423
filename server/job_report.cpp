// WriteJobReport: the job text, the caption and the print the channel asks for.
// Portable, but it prints through the Win32 page printer (auto_print_win32.cpp).
#include <cstdio>
#include <cstring>

#include "base/channel_record.h"
#include "base/language_strings.h"
#include "base/path_names.h"
#include "image/caption_text.h"
#include "image/image_operations.h"
#include "server/auto_print.h"
#include "server/job_colour_passes.h"
#include "server/job_record.h"
#include "server/job_report_data.h"
#include "server/job_report_text.h"

namespace {

constexpr size_t kCaptionBytes = 4000;

JobTextWords LanguageWords() {
  JobTextWords words = DefaultJobTextWords();
  const LanguageKey days[7] = {IDS_WEEKDAY7, IDS_WEEKDAY1, IDS_WEEKDAY2, IDS_WEEKDAY3,
                               IDS_WEEKDAY4, IDS_WEEKDAY5, IDS_WEEKDAY6};
  for (int i = 0; i < 7; ++i) words.weekdays[i] = LanguageText(days[i]);
  words.totalTime = LanguageText(IDS_PROCESSTIME);
  words.input = LanguageText(IDS_INPUTWORD);
  words.output = LanguageText(IDS_OUTPUTWORD);
  words.colours[0] = LanguageText(IDS_BW);
  words.colours[1] = LanguageText(IDS_RGB);
  words.colours[2] = LanguageText(IDS_LAB);
  words.colours[3] = LanguageText(IDS_CMYK);
  words.inch = LanguageText(IDS_INCH);
  words.cm = LanguageText(IDS_CM);
  words.pixelPerInch = LanguageText(IDS_PIXPERINCH);
  words.pixelPerCm = LanguageText(IDS_PIXPERCM);
  return words;
}

// The printed text: the job text when processing info is printed, then the caption
// (through the print style template when the channel uses one).
void ComposePrintText(JobRecord* job, const PrintSettings& settings, const char* inputName, char* out, size_t size) {
  const ChannelRecord* c = job->channel;
  char style[sizeof c->printStyleTemplateFile + 1];
  std::snprintf(style, sizeof style, "%.*s", static_cast<int>(sizeof c->printStyleTemplateFile),
                c->printStyleTemplateFile);
  char caption[kCaptionBytes];
  ApplyCaptionTemplateFileNamed(&job->mainCarrier, settings.useStyleTemplate && style[0] ? style : nullptr, caption,
                                sizeof caption, inputName);
  const JobReportData* report = GetJobReportData();
  std::snprintf(out, size, "%.*s%s", settings.processingInfo ? static_cast<int>(sizeof report->jobText) : 0,
                report->jobText, caption);
}

// A printable copy of the job's image: RGB (or grey) planes of their own.
bool MakePrintableImage(JobRecord* job, ImageRecord* image, int32_t box) {
  InitImageRecord(image);
  const bool made = box > 0 ? MakeFittedCopyFast(&job->source, image, box) != 0 : CopyJobImage(&job->source, image);
  if (!made) {
    FreeImage(image);
    InitImageRecord(image);
    return false;
  }
  // The copy shares the source's data blocks and carriers: it keeps none of them.
  image->clipCode = image->previewData = image->jpegCopy = image->iccProfile = image->trailerMonitorData =
      ImageDataBlock{nullptr, 0};
  image->mainMetadata = image->secondMetadata = nullptr;
  ConvertJobImageToRgb(job, image);
  if (image->imageHandle < 0 || (image->channels != 3 && image->channels != 1) ||
      (image->channels == 3 && image->labFlag)) {
    FreeImage(image);
    InitImageRecord(image);
    return false;
  }
  return true;
}

int PrintPage(JobRecord* job, const PrintSettings& settings, const char* text) {
  ImageRecord copy;
  if (!MakePrintableImage(job, &copy, 0)) return 0;
  const int printed = PrintImagePage(&copy, settings, job->channel->printerDeviceMode, *GetJobReportData(), text);
  FreeImage(&copy);
  return printed;
}

// The image waits in its channel's set; the fifth prints the sheet. A sheet that
// could not be printed gives up its newest image only, so the others print with the
// next one.
int AddToIndexSheet(JobRecord* job, const PrintSettings& settings, const char* text) {
  char name[kDeviceNameChars + 1];
  if (!GetDeviceModeName(job->channel->printerDeviceMode, name)) return 0;
  IndexSheetSet* set = GetIndexSheetSet(job->channel->name, sizeof job->channel->name);
  if (!set || set->count >= kIndexSheetSlots) return 0;
  IndexSheetSlot& slot = set->slots[set->count];
  if (!MakePrintableImage(job, &slot.image, IndexThumbnailBox(settings))) return 0;
  std::snprintf(slot.text, sizeof slot.text, "%s", text);
  set->settings = settings;
  std::memcpy(set->deviceMode, job->channel->printerDeviceMode, sizeof set->deviceMode);
  ++set->count;
  if (set->count < kIndexSheetSlots) return 1;
  if (PrintIndexSheet(set->slots, set->count, set->settings, set->deviceMode)) {
    EmptyIndexSheetSet(set);
    return 1;
  }
  --set->count;
  FreeImage(&slot.image);
  InitImageRecord(&slot.image);
  slot.text[0] = 0;
  return 0;
}

}  // namespace

int WriteJobReport(JobRequest* request, JobRequestLinks* links) {
  JobRecord* job = JobOf(links);
  JobReportData* report = GetJobReportData();
  report->printFailed = 0;
  if (!job || !request) return 1;
  const PrintSettings settings = ReadPrintSettings(*job->channel);
  char inputName[256], outputName[kJobPathBytes];
  GetLastPathPart(inputName, report->inputPathAtStart);
  GetLastPathPart(outputName, request->outputPath);
  ComposeJobText(*report, LanguageWords(), settings.infoUnit, inputName, outputName, report->jobText,
                 sizeof report->jobText);
  static char text[kPrintTextBytes];  // processing thread only
  ComposePrintText(job, settings, inputName, text, sizeof text);
  const int printed =
      settings.mode == kPrintIndexSheet ? AddToIndexSheet(job, settings, text) : PrintPage(job, settings, text);
  report->printFailed = printed ? 0 : 1;
  return printed;
}

void PrintWaitingIndexSheets() {
  for (int i = 0; i < kIndexSheetSets; ++i) {
    IndexSheetSet* set = GetIndexSheetSetAt(i);
    if (set && set->count > 0) PrintIndexSheet(set->slots, set->count, set->settings, set->deviceMode);
  }
  FreeIndexSheetSets();
}
