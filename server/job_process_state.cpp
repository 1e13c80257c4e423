/*
 * Keeps the process-wide job report record and quality table and hands out pointers to them.
 */
#include "server/job_report_data.h"

namespace {

JobReportData g_report;
int32_t g_qualityTable[6] = {0, 95, 85, 75, 70, 65};

}  // namespace

JobReportData* GetJobReportData() { return &g_report; }

int32_t* GetJobQualityTable() { return g_qualityTable; }
