/*
 * Runs the system's printer dialog on a copy of the channel's device mode and writes the choice
 * back on OK. ShowPrinterSetup builds the seed, RunDialog hands it over in a global block, and
 * StoreChosen reads the block that the dialog leaves behind.
 */
#include "server/printer_setup_win32.h"

#include <commdlg.h>

#include <cstring>

#include "server/printer_dc_win32.h"
#include "server/printer_device_mode.h"

namespace {

// A movable global block holding a copy of `bytes`; null when it cannot be had.
HGLOBAL GlobalCopy(const uint8_t* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!block) return nullptr;
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, bytes, size);
    GlobalUnlock(block);
  }
  return block;
}

void StoreChosen(HGLOBAL chosen, uint8_t* deviceMode) {
  if (!chosen) {
    StoreDeviceMode(nullptr, 0, deviceMode);
    return;
  }
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(chosen));
  // A failed lock gives null, which StoreDeviceMode turns into all zeros.
  StoreDeviceMode(bytes, bytes ? GlobalSize(chosen) : 0, deviceMode);
  if (bytes) GlobalUnlock(chosen);
}

// One run of the dialog; 1 OK, 0 Cancel, -1 failure.
int RunDialog(HWND owner, const uint8_t* seed, size_t seedBytes, uint8_t* deviceMode) {
  PRINTDLGA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.Flags = PD_PRINTSETUP;
  if (seed && seedBytes) dialog.hDevMode = GlobalCopy(seed, seedBytes);
  const int result = GetPrinterDcProvider().PrintDialog(&dialog);
  if (result > 0) StoreChosen(dialog.hDevMode, deviceMode);
  // The dialog may have replaced the seed's block and allocated hDevNames, so whatever handles the
  // structure holds now are freed, after StoreChosen has read them.
  if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
  return result > 0 ? 1 : result;
}

}  // namespace

int ShowPrinterSetup(HWND owner, uint8_t* deviceMode) {
  if (!deviceMode) return 0;
  uint8_t seed[kDeviceModeBytes];
  char name[kDeviceNameChars + 1];
  // A stored mode too short to be one seeds nothing.
  const size_t seedBytes = GetDeviceModeName(deviceMode, name) ? CheckedDeviceMode(deviceMode, seed) : 0;
  // `seed` is not filled in when the name is empty, so null goes in its place.
  const int result = RunDialog(owner, seedBytes ? seed : nullptr, seedBytes, deviceMode);
  // Cancel answers 0 and ends here; a second dialog opens just for -1 with a seed.
  if (result >= 0 || seedBytes == 0) return result > 0 ? 1 : 0;
  return RunDialog(owner, nullptr, 0, deviceMode) > 0 ? 1 : 0;
}
