// What the conversion job keeps of the last file for the job report and auto print:
// one process-wide record, filled on the processing thread and read there. The quality
// table the job copied from its channel lives beside it.
#pragma once
#include <cstdint>

#include "server/job_decisions.h"

struct JobReportData {
  int32_t inputColourIndex;   // 0 B/W, 1 RGB, 2 Lab, 3 CMYK
  int32_t outputColourIndex;
  int32_t inputWidth;
  int32_t inputHeight;
  int32_t inputChannels;
  double inputResolution;
  int32_t processedWidth;
  int32_t processedHeight;
  int32_t processedChannels;
  double processedResolution;
  uint32_t startTime;  // file time values (whole seconds)
  uint32_t endTime;
  char inputPathAtStart[256];
  char inputPathAtReport[256];
  char channelName[64];
  char doneText[kDoneTextBytes];  // "Processing done:" and the steps that ran
  int32_t sharpenPreset;          // -1 when none was used
  char jobText[2000];             // the report's text (job_report_text.h)
  int32_t printFailed;            // 1 when a print the channel owed was not made
};

JobReportData* GetJobReportData();
// The six JPEG qualities of the current job's channel (entry 0 is 0: no JPEG coding).
int32_t* GetJobQualityTable();
