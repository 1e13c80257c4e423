// Bodies of the job steps whose code has not landed yet (job_steps.h): clipping paths
// and auto print. Each does nothing and says so.
#include "server/job_steps.h"


int PrepareJobClippingPath(JobRecord*) { return 0; }

int RasterizeJobClippingPath(uint8_t** mask, int32_t, int32_t, const uint8_t*, int32_t) {
  *mask = nullptr;
  return 0;
}

int JobAutoPrintReady() { return 0; }

void PrintJobReport(JobRequest*, JobRequestLinks*) {}
