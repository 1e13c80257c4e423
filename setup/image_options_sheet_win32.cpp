// The image-processing options sheet: six pages on a working copy of the channel's
// record, which reaches the caller's copy only after OK, so Cancel leaves it as it was.
#include <windows.h>

#include <commctrl.h>

#include "base/language_strings.h"
#include "resources/image_options_ids.h"
#include "setup/edited_channel_win32.h"
#include "setup/image_options_win32.h"
#include "setup/page_fill_win32.h"
#include "setup/setup_dialogs_win32.h"

namespace {

const SheetPageEntry kImagePages[] = {
    {IDD_MONITORPAGE, IDS_SETMONITOR, MonitorPageProc},     {IDD_RESIZEPAGE, IDS_RESFILEOPTIONS, ResizePageProc},
    {IDD_LABFILTERPAGE, IDS_LABFILTER, LabFilterPageProc},  {IDD_USMPAGE, IDS_USMFILTER, UsmPageProc},
    {IDD_DUSTPAGE, IDS_DUSTFILTER, DustFilterPageProc},     {IDD_AUTOLEVELSPAGE, IDS_AUTOLEVELS, AutoLevelsPageProc},
};
constexpr int kImagePageCount = sizeof kImagePages / sizeof kImagePages[0];

}  // namespace

int RunImageOptionsSheet(HWND parent) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_UPDOWN_CLASS | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  PROPSHEETPAGEA pages[kImagePageCount];
  FillSheetPages(pages, kImagePages, kImagePageCount);
  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  header.hwndParent = parent;
  header.hInstance = GetModuleHandleA(nullptr);
  header.pszCaption = LanguageText(IDS_MOREPROCESSOPTIONS);
  header.nPages = kImagePageCount;
  header.nStartPage = 0;
  header.ppsp = pages;
  return PropertySheetA(&header) > 0 ? 1 : 0;
}

int RunImageOptionsForChannel(HWND owner, ChannelCopy* copy) {
  if (!copy) return 0;
  // The pages edit only the record; the rule data stays the caller's.
  static ChannelCopy working;
  working.record = copy->record;
  for (auto& block : working.routing) block = nullptr;
  ChannelCopy* previous = EditedChannel();
  SetEditedChannel(&working);
  SetMonitorPageRecord(&working);
  const int result = RunImageOptionsSheet(owner);
  SetEditedChannel(previous);
  SetMonitorPageRecord(nullptr);
  if (result) copy->record = working.record;
  return result;
}
