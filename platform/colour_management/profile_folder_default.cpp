// The native build has no system colour-profile folder: names without a folder are
// taken as they are.
#include "platform/colour_management/colour_management.h"

CmStatus CmGetSystemProfileFolder(char* out, int32_t kind, int32_t size) {
  if (out && size > 0) out[0] = 0;
  return kCmNotAvailable;
}
