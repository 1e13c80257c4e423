// Auto print: the job report at the end of a job with auto print on, a page per image
// (with or without title and text) or index sheets of five thumbnails. Printing runs on
// the processing thread and draws with plain GDI on its own printer device context.
//
// Every print answers 1 when it was made and 0 when it was not (no printer chosen, no
// device context, a failed spooler call, nothing printable on the page).
#pragma once
#include <cstdint>

#include "server/index_sheet_slots.h"
#include "server/print_layout.h"

struct JobReportData;
struct JobRequest;
struct JobRequestLinks;

// Composes the job text into the report data and prints what the channel asks. 1 when
// every print due was made (an index-sheet image that waits for its sheet is not due
// yet), 0 when one was not; the report data's printFailed says the same.
int WriteJobReport(JobRequest* request, JobRequestLinks* links);

// One page: `image` (RGB or grey; resampled, turned and made grey here as the page
// needs) with, in mode 0 and 2, the title and `text`.
int PrintImagePage(ImageRecord* image, const PrintSettings& settings, const uint8_t* deviceMode,
                   const JobReportData& report, const char* text);
// One page with the first `count` slots as rows.
int PrintIndexSheet(IndexSheetSlot* slots, int count, const PrintSettings& settings, const uint8_t* deviceMode);
// Prints the partial sheets still waiting (at a normal stop of the engine) and frees
// every set.
void PrintWaitingIndexSheets();
