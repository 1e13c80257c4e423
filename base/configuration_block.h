// The configuration block: the one fixed-size record that holds the whole setup of
// the server and the engine's run state. The configuration file begins with a raw
// image of it, so every field below sits at its file offset. Words that hold a
// pointer or a handle in memory are uint32_t slots here, written as 0; the live
// pointers sit beside the block (configuration_access.h).
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t kConfigurationMagic = 0xB27B;          // this format
constexpr int32_t kPreviousConfigurationMagic = 0xB276;  // the format before it
constexpr int32_t kRecordGuard = 0x12436798;              // block, channel and file-purging guard

constexpr int kMaxChannels = 256;
constexpr int kMaxFilePurgeRecords = 256;
constexpr int kMaxJobQueueEntries = 256;
constexpr int kHistoryLogSlots = 256;

constexpr uint32_t kConfigurationBlockBytes = 77744;
constexpr uint32_t kPreviousConfigurationBlockBytes = 72632;
constexpr uint32_t kHistoryLineBytes = 250;
constexpr uint32_t kJobOverrideValues = 9;

// One queued input file.
struct JobQueueEntry {
  char name[250];  // file name without folder
  uint8_t channel; // index of the channel whose input folder holds it
  uint8_t state;   // JobQueueState
};
enum JobQueueState : uint8_t { kJobQueueNew = 0, kJobQueueCancelled = 1, kJobQueueToErrorFolder = 2 };

// Status of the file in progress, written by the engine for the Activity page.
struct EngineStatusBlock {
  char sourceText[165];
  char targetText[165];
  uint8_t reserved330[2];
  int32_t percent;
  int32_t inputModeCode;
  int32_t outputModeCode;
  int32_t lastEvent;
};

// The engine's per-file request to the conversion job.
struct JobRequest {
  char colourTableBasePath[350];
  char inputPath[350];
  char outputPath[350];
  char profilePath[350];
  char unknownFilesPath[175];
  char errorPath[175];
  char profileName[34];
  double monitorGamma;
  double secondTransformParameter;
  int32_t handling[3];
  int32_t targetColour[3];
  uint32_t progressCallbackSlot;  // live value beside the block
  uint32_t callbackDataSlot;      // live value beside the block
  uint32_t jobRecordSlot;         // live value beside the block
  int32_t outputFormat;
  int32_t previewMode;
  int32_t qualityIndex;
  int32_t inputSizeRequest;
  int32_t reserved1852;
  int32_t resultCode;
  int32_t maxOutputNameLength;
  int32_t textConversionFlag;
  uint8_t textCodeTable[256];
  int32_t asciiEncodingFlag;
  uint8_t reserved2128[16];
  uint8_t reserved2144[36];
  uint32_t jobOverrideSlot;  // live value beside the block
};

struct ConfigurationBlock {
  uint32_t channelPointers[256];    // live records beside the block
  uint32_t filePurgePointers[256];  // live records beside the block
  uint8_t reserved2048[36];
  int32_t magic;
  int32_t channelCount;
  int32_t filePurgeCount;
  int32_t channelSlots[256];        // one reserved word per channel, 0 at every load
  uint32_t changeHandles[256];      // live handles beside the block
  JobQueueEntry jobQueue[256];
  uint32_t historyPointers[256];    // live texts beside the block
  int32_t historyCount;
  int32_t jobQueueCount;
  char homeFolder[352];
  int32_t runGate;                  // the file's copy of the run gate; the live gate is beside the block
  int32_t progressPercent;
  int32_t reserved70048;
  uint32_t statusWindow;            // live window beside the block
  EngineStatusBlock status;
  uint8_t reserved70404[4];
  JobRequest jobRequest;
  uint8_t reserved72592[16];
  uint32_t fileTime;                // file time value of the file when loaded or last saved
  int32_t reserved72612;
  int32_t reserved72616;
  char commonBadRoutingFolder[256];
  char commonErrorFolder[256];
  char commonUnknownFolder[256];
  char commonRootFolder[256];
  int32_t guard;
  uint8_t reserved73648[4096];
};

static_assert(sizeof(JobQueueEntry) == 252, "queue entry size");
static_assert(offsetof(JobQueueEntry, channel) == 250 && offsetof(JobQueueEntry, state) == 251, "queue entry");

static_assert(sizeof(EngineStatusBlock) == 348, "status block size");
static_assert(offsetof(EngineStatusBlock, targetText) == 165, "status target");
static_assert(offsetof(EngineStatusBlock, reserved330) == 330, "status reserved");
static_assert(offsetof(EngineStatusBlock, percent) == 332, "status percent");
static_assert(offsetof(EngineStatusBlock, inputModeCode) == 336, "status input mode");
static_assert(offsetof(EngineStatusBlock, outputModeCode) == 340, "status output mode");
static_assert(offsetof(EngineStatusBlock, lastEvent) == 344, "status last event");

static_assert(sizeof(JobRequest) == 2184, "job request size");
static_assert(offsetof(JobRequest, inputPath) == 350, "job input path");
static_assert(offsetof(JobRequest, outputPath) == 700, "job output path");
static_assert(offsetof(JobRequest, profilePath) == 1050, "job profile path");
static_assert(offsetof(JobRequest, unknownFilesPath) == 1400, "job unknown path");
static_assert(offsetof(JobRequest, errorPath) == 1575, "job error path");
static_assert(offsetof(JobRequest, profileName) == 1750, "job profile name");
static_assert(offsetof(JobRequest, monitorGamma) == 1784, "job gamma");
static_assert(offsetof(JobRequest, secondTransformParameter) == 1792, "job second parameter");
static_assert(offsetof(JobRequest, handling) == 1800, "job handling");
static_assert(offsetof(JobRequest, targetColour) == 1812, "job target colour");
static_assert(offsetof(JobRequest, progressCallbackSlot) == 1824, "job callback");
static_assert(offsetof(JobRequest, callbackDataSlot) == 1828, "job callback data");
static_assert(offsetof(JobRequest, jobRecordSlot) == 1832, "job record");
static_assert(offsetof(JobRequest, outputFormat) == 1836, "job output format");
static_assert(offsetof(JobRequest, previewMode) == 1840, "job preview");
static_assert(offsetof(JobRequest, qualityIndex) == 1844, "job quality");
static_assert(offsetof(JobRequest, inputSizeRequest) == 1848, "job input size");
static_assert(offsetof(JobRequest, resultCode) == 1856, "job result");
static_assert(offsetof(JobRequest, maxOutputNameLength) == 1860, "job name length");
static_assert(offsetof(JobRequest, textConversionFlag) == 1864, "job text flag");
static_assert(offsetof(JobRequest, textCodeTable) == 1868, "job text table");
static_assert(offsetof(JobRequest, asciiEncodingFlag) == 2124, "job ascii flag");
static_assert(offsetof(JobRequest, reserved2128) == 2128, "job reserved");
static_assert(offsetof(JobRequest, reserved2144) == 2144, "job reserved");
static_assert(offsetof(JobRequest, jobOverrideSlot) == 2180, "job override");

static_assert(sizeof(ConfigurationBlock) == kConfigurationBlockBytes, "configuration block size");
static_assert(offsetof(ConfigurationBlock, filePurgePointers) == 1024, "purge pointers");
static_assert(offsetof(ConfigurationBlock, reserved2048) == 2048, "reserved 2048");
static_assert(offsetof(ConfigurationBlock, magic) == 2084, "magic");
static_assert(offsetof(ConfigurationBlock, channelCount) == 2088, "channel count");
static_assert(offsetof(ConfigurationBlock, filePurgeCount) == 2092, "purge count");
static_assert(offsetof(ConfigurationBlock, channelSlots) == 2096, "channel slots");
static_assert(offsetof(ConfigurationBlock, changeHandles) == 3120, "change handles");
static_assert(offsetof(ConfigurationBlock, jobQueue) == 4144, "job queue");
static_assert(offsetof(ConfigurationBlock, historyPointers) == 68656, "history pointers");
static_assert(offsetof(ConfigurationBlock, historyCount) == 69680, "history count");
static_assert(offsetof(ConfigurationBlock, jobQueueCount) == 69684, "queue count");
static_assert(offsetof(ConfigurationBlock, homeFolder) == 69688, "home folder");
static_assert(offsetof(ConfigurationBlock, runGate) == 70040, "run gate");
static_assert(offsetof(ConfigurationBlock, progressPercent) == 70044, "progress");
static_assert(offsetof(ConfigurationBlock, reserved70048) == 70048, "word 70048");
static_assert(offsetof(ConfigurationBlock, statusWindow) == 70052, "status window");
static_assert(offsetof(ConfigurationBlock, status) == 70056, "status block");
static_assert(offsetof(ConfigurationBlock, reserved70404) == 70404, "reserved 70404");
static_assert(offsetof(ConfigurationBlock, jobRequest) == 70408, "job request");
static_assert(offsetof(ConfigurationBlock, reserved72592) == 72592, "reserved 72592");
static_assert(offsetof(ConfigurationBlock, fileTime) == 72608, "file time");
static_assert(offsetof(ConfigurationBlock, reserved72612) == 72612, "word 72612");
static_assert(offsetof(ConfigurationBlock, reserved72616) == 72616, "word 72616");
static_assert(offsetof(ConfigurationBlock, commonBadRoutingFolder) == 72620, "bad-routing folder");
static_assert(offsetof(ConfigurationBlock, commonErrorFolder) == 72876, "error folder");
static_assert(offsetof(ConfigurationBlock, commonUnknownFolder) == 73132, "unknown folder");
static_assert(offsetof(ConfigurationBlock, commonRootFolder) == 73388, "root folder");
static_assert(offsetof(ConfigurationBlock, guard) == 73644, "block guard");
static_assert(offsetof(ConfigurationBlock, reserved73648) == 73648, "reserved 73648");
