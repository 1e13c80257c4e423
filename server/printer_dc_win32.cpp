/*
 * Passes printer calls on to the Windows API through one replaceable object. CreatePrinterDc and
 * GetPrintDeviceCaps ask GetPrinterDcProvider for it on every call, so a newly installed provider
 * serves from the next call on. The pointer is a plain global, neither locked nor owned here, so
 * an installed provider must live until it is replaced.
 */
#include "server/printer_dc_win32.h"

#include "server/print_layout.h"

namespace {

PrinterDcProvider g_systemProvider;
PrinterDcProvider* g_provider = nullptr;

}  // namespace

HDC PrinterDcProvider::CreateDc(const char* driver, const char* device, const char* port, const DEVMODEA* mode) {
  return CreateDCA(driver, device, port, mode);
}

void PrinterDcProvider::DeleteDc(HDC dc) { DeleteDC(dc); }

int PrinterDcProvider::GetCaps(HDC dc, int index) { return GetDeviceCaps(dc, index); }

int PrinterDcProvider::SetAbortProc(HDC dc, ABORTPROC procedure) { return ::SetAbortProc(dc, procedure); }

// windows.h makes StartDoc a macro for StartDocA, so this member is StartDocA too:
// the system call is named from the global scope.
int PrinterDcProvider::StartDoc(HDC dc, const DOCINFOA* info) { return ::StartDocA(dc, info); }

int PrinterDcProvider::StartPage(HDC dc) { return ::StartPage(dc); }

int PrinterDcProvider::EndPage(HDC dc) { return ::EndPage(dc); }

int PrinterDcProvider::EndDoc(HDC dc) { return ::EndDoc(dc); }

int PrinterDcProvider::AbortDoc(HDC dc) { return ::AbortDoc(dc); }

int PrinterDcProvider::PrintDialog(PRINTDLGA* dialog) {
  if (PrintDlgA(dialog)) return 1;
  // PrintDlgA answers FALSE for Cancel as well as for an error; the extended error code tells them
  // apart, being 0 after Cancel.
  return CommDlgExtendedError() == 0 ? 0 : -1;
}

void PrinterDcProvider::ReadDefaultDevice(char* out, size_t size) {
  GetProfileStringA("windows", "device", ",,,", out, static_cast<DWORD>(size));
}

PrinterDcProvider& GetPrinterDcProvider() { return g_provider ? *g_provider : g_systemProvider; }

void SetPrinterDcProvider(PrinterDcProvider* provider) { g_provider = provider; }

HDC CreatePrinterDc(const char* deviceName, const DEVMODEA* mode) {
  // No name means no printer chosen, so the provider is not asked at all.
  if (!deviceName || !deviceName[0]) return nullptr;
  return GetPrinterDcProvider().CreateDc("WINSPOOL", deviceName, nullptr, mode);
}

PrintDeviceCaps GetPrintDeviceCaps(HDC dc) {
  PrinterDcProvider& p = GetPrinterDcProvider();
  // The values must follow the field order of PrintDeviceCaps; all are integers, so a swapped pair
  // would still compile.
  return PrintDeviceCaps{p.GetCaps(dc, HORZRES), p.GetCaps(dc, VERTRES), p.GetCaps(dc, LOGPIXELSX),
                         p.GetCaps(dc, LOGPIXELSY), p.GetCaps(dc, HORZSIZE)};
}
