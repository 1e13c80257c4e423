// The system colour-profile folder, as the colour-management service of Windows names it.
#include <windows.h>

#include <icm.h>

#include "platform/colour_management/colour_management.h"

CmStatus CmGetSystemProfileFolder(char* out, int32_t kind, int32_t size) {
  if (!out || kind != 1 || size <= 0) return kCmBadArgument;
  char folder[MAX_PATH + 1] = "";
  DWORD bytes = sizeof folder;
  if (!GetColorDirectoryA(nullptr, folder, &bytes) || folder[0] == 0) return kCmNotAvailable;
  const size_t length = lstrlenA(folder);
  if (length + 1 > static_cast<size_t>(size)) return kCmBadArgument;
  lstrcpyA(out, folder);
  return kCmOk;
}
