// Bodies of the job steps whose code has not landed yet (job_steps.h): clipping paths.
// Each does nothing and says so.
#include "server/job_steps.h"

int PrepareJobClippingPath(JobRecord*) { return 0; }

int RasterizeJobClippingPath(uint8_t** mask, int32_t, int32_t, const uint8_t*, int32_t) {
  *mask = nullptr;
  return 0;
}
