// The General page of the channel options sheet (dialog 132): archive data, preview
// sizes and qualities, small-file and input-file options.
#include <windows.h>
#include <prsht.h>

#include "base/channel_option_rules.h"
#include "base/language_strings.h"
#include "setup/channel_options_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/page_checks_win32.h"
#include "setup/page_controls_win32.h"

namespace {

// Moves a channel's archive, preview and small-file settings between the edited copy's record and
// a property-sheet page. WM_INITDIALOG fills the controls from the record, clicks on the two group
// check boxes enable or grey their fields, PSN_KILLACTIVE checks the numbers, and WM_DESTROY
// writes the controls back. That write happens after Cancel as well as OK, so the owner of the
// copy has to restore the record on Cancel. EditedChannel() must be set before the page opens,
// because OpenPage dereferences it.
enum : int {
  kArchiveGroup = 1074,
  kAddArchiveData = 1033,
  kUseSoftCrop = 1034,
  kUseMonitorData = 1036,
  kThumbnailLabel = 1059,
  kThumbnailSize = 1061,
  kPreviewLabel = 1060,
  kPreviewSize = 1007,
  kThumbnailQuality = 1362,
  kPreviewQuality = 1363,
  kFileGroup = 1087,
  kSmallFiles = 1082,
  kMinLinesLabel = 1063,
  kMinLines = 1062,
  kMinSizeLabel = 1064,
  kMinSize = 1008,
  kDelayOpen = 1035,
  kKeepResourceFork = 1037,
  kKeepFileDate = 1038,
};

const ItemText kTexts[] = {
    {kArchiveGroup, IDS_GLIMMERDESKDATA}, {kAddArchiveData, IDS_ADDGLIMMERDESKDATA}, {kUseSoftCrop, IDS_USEGLIMMERDESKCROP},
    {kUseMonitorData, IDS_USEGLIMMERDESKDISP}, {kThumbnailLabel, IDS_THUMBSIZE},      {kPreviewLabel, IDS_PVIEWSIZE},
    {kFileGroup, IDS_FILEOPTIONS},          {kSmallFiles, IDS_CHECKMIN},               {kMinLinesLabel, IDS_MINLINES},
    {kMinSizeLabel, IDS_MINSIZE},           {kDelayOpen, IDS_DELAYREAD},              {kKeepResourceFork, IDS_KEEPRESFORK},
    {kKeepFileDate, IDS_KEEPDATE},
};
// The list position is the stored quality minus one, so quality 1 shows the first text and 5 the
// last. Reordering the texts would change the meaning of stored records.
const LanguageKey kQualities[] = {IDS_JPEGQUALITY2, IDS_JPEGQUALITY3, IDS_JPEGQUALITY4, IDS_JPEGQUALITY5,
                                  IDS_JPEGQUALITY6};

// CheckPage skips a row while its enabledBy box is unchecked, so a greyed edit cannot hold the
// user on the page.
struct NumberEdit {
  int id;
  int64_t minimum;
  int64_t maximum;
  int enabledBy;  // the check box that enables the edit
};
// The largest bound, 999999999, lies below the int32_t limit of 2147483647, so a checked number
// survives the casts in ClosePage.
const NumberEdit kNumbers[] = {
    {kThumbnailSize, 16, 4096, kAddArchiveData},
    {kPreviewSize, 16, 4096, kAddArchiveData},
    {kMinLines, 0, 65535, kSmallFiles},
    {kMinSize, 0, 999999999, kSmallFiles},
};

// The crop and monitor check boxes stay usable with archive data off; only the sizes and qualities
// follow that box.
void EnableDependants(HWND page) {
  const bool archive = IsItemChecked(page, kAddArchiveData);
  for (int id : {kThumbnailSize, kPreviewSize, kThumbnailQuality, kPreviewQuality}) EnableItem(page, id, archive);
  const bool small = IsItemChecked(page, kSmallFiles);
  for (int id : {kMinLines, kMinSize}) EnableItem(page, id, small);
}

void FitTitleChecks(HWND page) {
  FitTitleCheck(GetDlgItem(page, kAddArchiveData));
  FitTitleCheck(GetDlgItem(page, kSmallFiles));
}

void OpenPage(HWND page) {
  const ChannelRecord& r = EditedChannel()->record;
  SetItemTexts(page, kTexts);
  CheckItem(page, kAddArchiveData, r.addArchiveData != 0);
  CheckItem(page, kUseSoftCrop, (r.archiveDataFlags & 1) != 0);
  CheckItem(page, kUseMonitorData, (r.archiveDataFlags & 2) != 0);
  SetItemNumber(page, kThumbnailSize, r.archiveThumbnailSize);
  SetItemNumber(page, kPreviewSize, r.archivePreviewSize);
  // A stored quality of 3 selects item 2, the third text; ClosePage adds the one back.
  FillItemList(page, kThumbnailQuality, kQualities, r.archiveThumbnailQuality - 1);
  FillItemList(page, kPreviewQuality, kQualities, r.archivePreviewQuality - 1);
  CheckItem(page, kSmallFiles, r.smallFilesToErrorFolder != 0);
  SetItemNumber(page, kMinLines, r.minimumLines);
  SetItemNumber(page, kMinSize, r.minimumFileSize);
  CheckItem(page, kDelayOpen, r.delayUntilStable != 0);
  CheckItem(page, kKeepResourceFork, (r.fileFlags & 1) != 0);
  CheckItem(page, kKeepFileDate, (r.fileFlags & 2) != 0);
  for (const NumberEdit& number : kNumbers) LimitNumberEdit(page, number.id, number.maximum);
  FitTitleChecks(page);
  // Comes after the check boxes are set, since it reads their state from the controls and not from
  // the record.
  EnableDependants(page);
}

// PSN_KILLACTIVE: every enabled number within its range.
bool CheckPage(HWND page) {
  for (const NumberEdit& number : kNumbers) {
    if (!IsItemChecked(page, number.enabledBy)) continue;
    int64_t value = 0;
    if (!CheckPageNumber(page, number.id, number.minimum, number.maximum, LanguageText(IDS_GENFILEOPTIONS), &value))
      return false;
  }
  return true;
}

// Greyed fields are stored too, so switching archive data off does not discard its sizes and
// qualities.
void ClosePage(HWND page) {
  ChannelRecord& r = EditedChannel()->record;
  r.addArchiveData = IsItemChecked(page, kAddArchiveData);
  // The second argument is a bit number, not a mask: bits 0 and 1 here are the masks 1 and 2
  // tested in OpenPage.
  r.archiveDataFlags = WithFlagBit(r.archiveDataFlags, 0, IsItemChecked(page, kUseSoftCrop));
  r.archiveDataFlags = WithFlagBit(r.archiveDataFlags, 1, IsItemChecked(page, kUseMonitorData));
  r.archiveThumbnailSize = static_cast<int32_t>(ItemNumber(page, kThumbnailSize));
  r.archivePreviewSize = static_cast<int32_t>(ItemNumber(page, kPreviewSize));
  const int thumbnail = ItemListSelection(page, kThumbnailQuality);
  // Without this test a missing selection, -1, would be stored as quality 0.
  if (thumbnail >= 0) r.archiveThumbnailQuality = thumbnail + 1;
  const int preview = ItemListSelection(page, kPreviewQuality);
  if (preview >= 0) r.archivePreviewQuality = preview + 1;
  r.smallFilesToErrorFolder = IsItemChecked(page, kSmallFiles);
  r.minimumLines = static_cast<int32_t>(ItemNumber(page, kMinLines));
  r.minimumFileSize = static_cast<int32_t>(ItemNumber(page, kMinSize));
  r.delayUntilStable = IsItemChecked(page, kDelayOpen);
  r.fileFlags = WithFlagBit(r.fileFlags, 0, IsItemChecked(page, kKeepResourceFork));
  r.fileFlags = WithFlagBit(r.fileFlags, 1, IsItemChecked(page, kKeepFileDate));
}

}  // namespace

INT_PTR CALLBACK InputOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OpenPage(page);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kAddArchiveData || LOWORD(wParam) == kSmallFiles) EnableDependants(page);
      return TRUE;
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->code == PSN_KILLACTIVE) {
        // The sheet reads its answer from DWLP_MSGRESULT, where FALSE lets the page go; the TRUE
        // returned only says the notification was handled.
        if (CheckPage(page)) SetWindowLongPtrA(page, DWLP_MSGRESULT, FALSE);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // A sheet creates a page when it is first shown, so pages the user did not visit write
      // nothing.
      if (EditedChannel()) ClosePage(page);
      return FALSE;
    default:
      return FALSE;
  }
}
