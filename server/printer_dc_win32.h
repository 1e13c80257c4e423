// The printer behind the printing code: device contexts, the spooler's job calls, the
// printer dialog and the default printer. The program uses the system's; tests put in
// their own, which draws into a metafile or a DIB section and can fail any call.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <cstddef>

class PrinterDcProvider {
 public:
  virtual ~PrinterDcProvider() = default;
  // CreateDCA(driver, device, port, mode); null when there is no such printer.
  virtual HDC CreateDc(const char* driver, const char* device, const char* port, const DEVMODEA* mode);
  virtual void DeleteDc(HDC dc);
  virtual int GetCaps(HDC dc, int index);
  virtual int SetAbortProc(HDC dc, ABORTPROC procedure);
  virtual int StartDoc(HDC dc, const DOCINFOA* info);
  virtual int StartPage(HDC dc);
  virtual int EndPage(HDC dc);
  virtual int EndDoc(HDC dc);
  virtual int AbortDoc(HDC dc);
  // PrintDlgA: 1 OK, 0 cancelled, -1 failed (CommDlgExtendedError not 0).
  virtual int PrintDialog(PRINTDLGA* dialog);
  // The [windows] "device" string of WIN.INI (",,," when none) into out.
  virtual void ReadDefaultDevice(char* out, size_t size);
};

// The provider in use: the system's unless a test installed its own.
PrinterDcProvider& GetPrinterDcProvider();
// Installs `provider` (null: the system's again).
void SetPrinterDcProvider(PrinterDcProvider* provider);

// CreateDCA("WINSPOOL", device, no port, mode) through the provider.
HDC CreatePrinterDc(const char* deviceName, const DEVMODEA* mode);

// The device's capabilities that page layout uses.
struct PrintDeviceCaps;
PrintDeviceCaps GetPrintDeviceCaps(HDC dc);
