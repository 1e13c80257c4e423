// The choosers behind the IPTC, Auto Printing and Text Block pages' buttons: the open
// dialog for any file, the printer setup and the font dialog, each replaceable.
#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>

#include "base/channel_page_rules.h"
#include "base/language_strings.h"
#include "server/file_dialogs_win32.h"
#include "setup/channel_pages_win32.h"
#include "setup/setup_boxes_win32.h"

namespace {

// Stored bytes are copied to and from these structures as they are, so a different size or field
// position has to stop the build.
static_assert(sizeof(DEVMODEA) == kPrinterDeviceModeBytes, "a stored device mode is one DEVMODEA");
static_assert(sizeof(LOGFONTA) == kBandFontBytes, "a stored band font is one LOGFONTA");
static_assert(offsetof(LOGFONTA, lfFaceName) == kBandFontFaceAt, "face name of the band font");
static_assert(offsetof(DEVMODEA, dmSize) == kDeviceModeSizeAt, "size of a stored device mode");
static_assert(offsetof(DEVMODEA, dmDriverExtra) == kDeviceModeDriverExtraAt, "driver bytes of a stored device mode");

// PrintDlgA takes its device mode as a movable global block and may replace it, so the bytes
// cannot be passed directly. The caller owns the block; null means the allocation failed.
HGLOBAL GlobalCopy(const void* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!block) return nullptr;
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, bytes, size);
    GlobalUnlock(block);
  }
  return block;
}

// The system's printer dialog in setup mode, seeded with the stored printer when it
// names one. OK keeps the public part of the chosen device mode, the rest zero.
int SystemPrinterSetup(HWND owner, uint8_t* deviceMode) {
  PRINTDLGA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.Flags = PD_PRINTSETUP;
  // With no stored printer name the handle stays null, and the dialog starts on the default
  // printer.
  if (!PrinterDeviceName(deviceMode).empty()) dialog.hDevMode = GlobalCopy(deviceMode, kPrinterDeviceModeBytes);
  const BOOL ok = PrintDlgA(&dialog);
  if (ok && dialog.hDevMode) {
    if (const auto* chosen = static_cast<const uint8_t*>(GlobalLock(dialog.hDevMode))) {
      const size_t available = GlobalSize(dialog.hDevMode);
      // A driver may append private data to the public structure, so the block can be larger than
      // the stored field. A longer block is cut to kPrinterDeviceModeBytes; one of 100 bytes gives
      // 100 bytes followed by zeros.
      const size_t size = available < kPrinterDeviceModeBytes ? available : kPrinterDeviceModeBytes;
      std::memset(deviceMode, 0, kPrinterDeviceModeBytes);
      std::memcpy(deviceMode, chosen, size);
      GlobalUnlock(dialog.hDevMode);
    }
  }
  // Both handles are freed after OK and Cancel alike, and are read from the dialog structure
  // because PrintDlgA may have exchanged them.
  if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
  return ok ? 1 : 0;
}

int ProgramFileChooser(HWND owner, char* path, const char* title) {
  PrepareFileDialog(owner, kFileDialogAnyFile);
  return ChooseFileToOpen(owner, path, title);
}

// The font dialog: screen fonts only, started from the stored font, existing fonts only.
int SystemFontChooser(HWND owner, uint8_t* logicalFont) {
  LOGFONTA font;
  std::memcpy(&font, logicalFont, sizeof font);
  // The name comes from stored bytes, which may lack a terminator.
  font.lfFaceName[LF_FACESIZE - 1] = '\0';
  CHOOSEFONTA choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = owner;
  choose.lpLogFont = &font;
  choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST;
  if (!ChooseFontA(&choose)) return 0;
  std::memcpy(logicalFont, &font, sizeof font);
  return 1;
}

PrinterSetupFunction g_printerSetup = SystemPrinterSetup;
PageFileChooser g_fileChooser = ProgramFileChooser;
PageFontChooser g_fontChooser = SystemFontChooser;

}  // namespace

void SetPrinterSetupFunction(PrinterSetupFunction function) {
  g_printerSetup = function ? function : SystemPrinterSetup;
}

int RunPrinterSetup(HWND owner, uint8_t* deviceMode) {
  // The setup function works on a copy, so neither its changes nor those of
  // PrepareStoredDeviceMode reach the caller's device mode when the user cancels.
  uint8_t bytes[kPrinterDeviceModeBytes];
  std::memcpy(bytes, deviceMode, sizeof bytes);
  PrepareStoredDeviceMode(bytes);
  if (!g_printerSetup(owner, bytes)) return 0;
  std::memcpy(deviceMode, bytes, sizeof bytes);
  return 1;
}

void SetPageFileChooser(PageFileChooser chooser) { g_fileChooser = chooser ? chooser : ProgramFileChooser; }

int ChoosePageFile(HWND owner, char* path, const char* title) { return g_fileChooser(owner, path, title); }

void SetPageFontChooser(PageFontChooser chooser) { g_fontChooser = chooser ? chooser : SystemFontChooser; }

int ChoosePageFont(HWND owner, uint8_t* logicalFont) { return g_fontChooser(owner, logicalFont); }

void ShowDecimalRangeBox(HWND owner, const char* caption, const char* low, const char* high) {
  char text[512];
  // The language text itself is the format, so it must take two strings, the low limit first.
  // Passing the limits as text shows "99.9" exactly as the caller wrote it.
  std::snprintf(text, sizeof text, LanguageFormat(IDS_NUMBERRANGE), low, high);
  SetupMessageBox(owner, text, caption, MB_OK | MB_ICONWARNING);
}
