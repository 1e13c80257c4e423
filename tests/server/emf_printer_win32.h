// A printer for the printing tests: every device context is an enhanced metafile that
// reports the capabilities of a page chosen by the test; the spooler's calls are
// counted, any of them can fail at its n-th call, and each ended page leaves a marker
// comment in the metafile so that pages can be told apart. After the print the
// metafile is played into a DIB section of the page's size.
#pragma once

#include <windows.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "server/printer_dc_win32.h"
#include "tests/server/dib_canvas_win32.h"

constexpr char kPageMarker[] = "PLATEWELL-PAGE";

class EmfPrinter : public PrinterDcProvider {
 public:
  EmfPrinter(int width, int height, int dpi, int widthMm)
      : width_(width), height_(height), dpi_(dpi), widthMm_(widthMm) {
    SetPrinterDcProvider(this);
  }
  ~EmfPrinter() override {
    SetPrinterDcProvider(nullptr);
    for (HENHMETAFILE m : metafiles) DeleteEnhMetaFile(m);
  }
  EmfPrinter(const EmfPrinter&) = delete;
  EmfPrinter& operator=(const EmfPrinter&) = delete;

  // Calls (by name) answering failure at their n-th time (1 = the first).
  std::map<std::string, int> failAt;
  std::map<std::string, int> calls;
  std::string device, driver, port, documentName;
  bool nullDataType = false;
  bool refuseDc = false;
  std::vector<uint8_t> modeSeen;  // the device mode handed to CreateDc
  std::vector<HENHMETAFILE> metafiles;
  std::string defaultDevice = "Test Printer,winspool,FILE:";
  std::function<void(HDC, int)> onEndPage;    // after the page's marker (page from 1)
  std::function<int(PRINTDLGA*)> dialog;      // the printer dialog; cancelled when unset
  int openDcs = 0;

  HDC CreateDc(const char* drv, const char* dev, const char* prt, const DEVMODEA* mode) override {
    if (Fails("CreateDc") || refuseDc) return nullptr;
    driver = drv ? drv : "", device = dev ? dev : "", port = prt ? prt : "";
    modeSeen.clear();
    if (mode) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(mode);
      modeSeen.assign(bytes, bytes + mode->dmSize);
    }
    HDC screen = GetDC(nullptr);
    // The frame in 0.01 mm of the screen, so that one page pixel is one screen pixel.
    const int mmX = GetDeviceCaps(screen, HORZSIZE), mmY = GetDeviceCaps(screen, VERTSIZE);
    const int pxX = GetDeviceCaps(screen, HORZRES), pxY = GetDeviceCaps(screen, VERTRES);
    RECT frame{0, 0, MulDiv(width_, mmX * 100, pxX), MulDiv(height_, mmY * 100, pxY)};
    ReleaseDC(nullptr, screen);
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    ++openDcs;
    pages_ = 0;
    return dc;
  }
  void DeleteDc(HDC dc) override {
    ++calls["DeleteDc"];
    --openDcs;
    if (HENHMETAFILE m = CloseEnhMetaFile(dc)) metafiles.push_back(m);
  }
  int GetCaps(HDC dc, int index) override {
    switch (index) {
      case HORZRES:
        return width_;
      case VERTRES:
        return height_;
      case LOGPIXELSX:
      case LOGPIXELSY:
        return dpi_;
      case HORZSIZE:
        return widthMm_;
      default:
        return GetDeviceCaps(dc, index);
    }
  }
  int SetAbortProc(HDC, ABORTPROC) override { return Fails("SetAbortProc") ? SP_ERROR : 1; }
  int StartDoc(HDC, const DOCINFOA* info) override {
    if (Fails("StartDoc")) return SP_ERROR;
    documentName = info->lpszDocName ? info->lpszDocName : "";
    nullDataType = info->lpszDatatype == nullptr;
    return 1;
  }
  int StartPage(HDC) override { return Fails("StartPage") ? SP_ERROR : 1; }
  int EndPage(HDC dc) override {
    if (Fails("EndPage")) return SP_ERROR;
    GdiComment(dc, sizeof kPageMarker, reinterpret_cast<const BYTE*>(kPageMarker));
    ++pages_;
    if (onEndPage) onEndPage(dc, pages_);
    return 1;
  }
  int EndDoc(HDC) override { return Fails("EndDoc") ? SP_ERROR : 1; }
  int AbortDoc(HDC) override {
    ++calls["AbortDoc"];
    return 1;
  }
  int PrintDialog(PRINTDLGA* d) override {
    ++calls["PrintDialog"];
    return dialog ? dialog(d) : 0;
  }
  void ReadDefaultDevice(char* out, size_t size) override {
    std::snprintf(out, size, "%s", defaultDevice.c_str());
  }

  int Count(const std::string& name) const {
    auto it = calls.find(name);
    return it == calls.end() ? 0 : it->second;
  }

  // The texts drawn on each page of the last metafile, in order.
  std::vector<std::vector<std::string>> PageTexts() const {
    std::vector<std::vector<std::string>> pages(1);
    if (metafiles.empty()) return pages;
    EnumEnhMetaFile(nullptr, metafiles.back(), CollectTexts, &pages, nullptr);
    if (pages.back().empty()) pages.pop_back();
    return pages;
  }
  // How many records of `type` the last metafile holds.
  int Records(DWORD type) const {
    std::pair<DWORD, int> counter{type, 0};
    if (!metafiles.empty()) EnumEnhMetaFile(nullptr, metafiles.back(), CountRecords, &counter, nullptr);
    return counter.second;
  }
  // The last metafile played into `canvas` (the page's size).
  void Play(DibCanvas& canvas) const {
    RECT r{0, 0, canvas.width(), canvas.height()};
    if (!metafiles.empty()) PlayEnhMetaFile(canvas.dc(), metafiles.back(), &r);
    GdiFlush();
  }

 private:
  bool Fails(const std::string& name) {
    const int n = ++calls[name];
    auto it = failAt.find(name);
    return it != failAt.end() && it->second == n;
  }
  static int CALLBACK CollectTexts(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
    auto* pages = reinterpret_cast<std::vector<std::vector<std::string>>*>(data);
    if (record->iType == EMR_GDICOMMENT) {
      const auto* comment = reinterpret_cast<const EMRGDICOMMENT*>(record);
      if (comment->cbData == sizeof kPageMarker && std::memcmp(comment->Data, kPageMarker, sizeof kPageMarker) == 0)
        pages->emplace_back();
    } else if (record->iType == EMR_EXTTEXTOUTW || record->iType == EMR_EXTTEXTOUTA) {
      const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
      const auto* base = reinterpret_cast<const uint8_t*>(record);
      std::string s;
      if (record->iType == EMR_EXTTEXTOUTW) {
        const auto* w = reinterpret_cast<const wchar_t*>(base + text->emrtext.offString);
        for (DWORD i = 0; i < text->emrtext.nChars; ++i) s += static_cast<char>(w[i] < 128 ? w[i] : '?');
      } else {
        s.assign(reinterpret_cast<const char*>(base + text->emrtext.offString), text->emrtext.nChars);
      }
      pages->back().push_back(s);
    }
    return 1;
  }
  static int CALLBACK CountRecords(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
    auto* counter = reinterpret_cast<std::pair<DWORD, int>*>(data);
    if (record->iType == counter->first) ++counter->second;
    return 1;
  }

  int width_, height_, dpi_, widthMm_;
  int pages_ = 0;
};
