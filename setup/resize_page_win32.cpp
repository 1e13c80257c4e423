// The Resolution page (dialog 174): resizing with its conditions, the fixed size stamp
// and the fixed crop frame with its dialog (169).
#include <windows.h>

#include <prsht.h>

#include <cstdio>

#include "base/image_option_rules.h"
#include "base/language_strings.h"
#include "resources/image_options_ids.h"
#include "server/control_helpers_win32.h"
#include "setup/decimal_checks_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/image_options_win32.h"
#include "setup/page_checks_win32.h"
#include "setup/page_fill_win32.h"

namespace {

// These ids belong to the page's own dialog. 1321, 1322 and 1324 occur again in CropControl for
// controls of the crop frame dialog, so an id from either enum is only meaningful together with
// the window it was made for.
enum ResizeControl {
  kResizeOn = 1078, kResizeTo = 1039, kResizeUnit = 1136, kBelow = 1042, kAbove = 1043,
  kBelowUnit = 1165, kAboveUnit = 1166, kWidthBelow = 1167, kWidthUnit = 1168, kSizeBelow = 1007,
  kInputAbove = 1006, kInputUnit = 1010, kStampOn = 1079, kFixedSize = 1040, kFixedUnit = 1008,
  kCropOn = 1080, kSetCrop = 1322, kCropLeftTop = 1206, kCropRightBottom = 1321, kCropIcon1 = 1323,
  kCropIcon2 = 1324,
};

// Rows with a plain number only get their text here; the named ones are also read or handled
// elsewhere on the page.
const LabelText kResizeLabels[] = {
    {kResizeOn, IDS_DORESIZE},          {1135, IDS_RESIZETO},     {1044, IDS_IFRESLESS},
    {1045, IDS_IFRESMORE},              {1169, IDS_RESIZECONDITION}, {1137, IDS_IFWIDITHLESS},
    {1138, IDS_IFSIZELESS},             {1211, IDS_IFDPIMORE},    {kStampOn, IDS_SETDEFRES},
    {1046, IDS_DEFRES},                 {kCropOn, IDS_USEFIXEDCROP}, {kSetCrop, IDS_SETCROP},
};
// The position in this array is the list index. The lists kResizeUnit and kInputUnit are both
// filled from it, which is what lets OnResizeUnitChanged copy an index from one to the other.
const LanguageKey kResolutionUnits[] = {IDS_PIXPERINCH, IDS_PIXPERCM, IDS_PIXPERLINE};
const LanguageKey kLengthUnits[] = {IDS_INCH, IDS_CM};
const LanguageKey kFixedUnits[] = {IDS_PIXPERINCH, IDS_PIXPERCM, IDS_INCH, IDS_CM};

// Returns a reference into the channel being edited, so an assignment through it changes that
// record at once. EditedChannel() must not be null while the page is open.
ChannelRecord& Record() { return EditedChannel()->record; }

const char* PageTitle() { return LanguageText(IDS_RESFILEOPTIONS); }

void ShowUnitNames(HWND page) {
  const LRESULT unit = SendDlgItemMessageA(page, kResizeUnit, CB_GETCURSEL, 0, 0);
  // With nothing selected CB_GETCURSEL gives CB_ERR (-1), which fails the range test and leaves
  // both unit texts empty instead of indexing before the array.
  const char* name = unit >= 0 && unit < 3 ? LanguageText(kResolutionUnits[unit]) : "";
  SetDlgItemTextA(page, kBelowUnit, name);
  SetDlgItemTextA(page, kAboveUnit, name);
}

// The frame is in the order left, top, right, bottom. A frame of 5, 10, 95, 90 shows "5.0% ,
// 10.0%" and "95.0% , 90.0%".
void ShowCropFrame(HWND page, const double frame[4]) {
  char text[96];
  std::snprintf(text, sizeof text, "%.1f%c , %.1f%c", frame[0], '%', frame[1], '%');
  SetDlgItemTextA(page, kCropLeftTop, text);
  std::snprintf(text, sizeof text, "%.1f%c , %.1f%c", frame[2], '%', frame[3], '%');
  SetDlgItemTextA(page, kCropRightBottom, text);
}

// Derives every enabled state from the checks and the unit list as they stand on the page, not
// from the record, so it can run after any click and must run after the page is filled.
void UpdateEnabling(HWND page) {
  const bool resize = ItemCheck(page, kResizeOn) != 0;
  const int resizeIds[] = {kResizeTo, kBelow, kAbove, kResizeUnit};
  EnableItems(page, resizeIds, 4, resize);
  const LRESULT unit = SendDlgItemMessageA(page, kResizeUnit, CB_GETCURSEL, 0, 0);
  const int conditionIds[] = {kWidthBelow, kWidthUnit, kSizeBelow, kInputAbove, kInputUnit};
  // The conditions depend on the chosen unit as well as on the resize check. CheckResizePage later
  // relies on the enabled state set here.
  EnableItems(page, conditionIds, 5, AreResizeConditionsEnabled(resize, static_cast<int32_t>(unit)));
  const int stampIds[] = {kFixedSize, kFixedUnit};
  EnableItems(page, stampIds, 2, ItemCheck(page, kStampOn) != 0);
  const bool crop = ItemCheck(page, kCropOn) != 0;
  const int cropIds[] = {kSetCrop, kCropLeftTop, kCropRightBottom};
  EnableItems(page, cropIds, 3, crop);
  ShowWindow(GetDlgItem(page, kCropIcon1), crop ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(page, kCropIcon2), crop ? SW_SHOW : SW_HIDE);
}

// Limits are set before the values, and the two closing calls come last because they read back the
// lists and checks filled above them.
void FillResizePage(HWND page) {
  const ChannelRecord& r = Record();
  SetLabelTexts(page, kResizeLabels, sizeof kResizeLabels / sizeof kResizeLabels[0]);
  const int numberIds[] = {kResizeTo, kBelow, kAbove, kWidthBelow, kSizeBelow, kInputAbove};
  // Runs parallel to numberIds: the resolutions go up to 9999, the width, size and input
  // conditions up to 99999.
  const int64_t maxima[] = {9999, 9999, 9999, 99999, 99999, 99999};
  for (int i = 0; i < 6; ++i) LimitNumberEdit(page, numberIds[i], maxima[i]);
  SetItemCheck(page, kResizeOn, r.resizeOn);
  SetItemWhole(page, kResizeTo, r.resizeTo);
  FillUnitList(page, kResizeUnit, kResolutionUnits, 3, r.resizeUnit);
  SetItemWhole(page, kBelow, r.resizeBelow);
  SetItemWhole(page, kAbove, r.resizeAbove);
  SetItemWhole(page, kWidthBelow, r.conditionWidthBelow);
  FillUnitList(page, kWidthUnit, kLengthUnits, 2, r.conditionWidthUnit);
  SetItemWhole(page, kSizeBelow, r.conditionOutputSizeBelow);
  SetItemWhole(page, kInputAbove, r.conditionInputResolutionAbove);
  FillUnitList(page, kInputUnit, kResolutionUnits, 3, r.conditionResolutionUnit);
  SetItemCheck(page, kStampOn, r.stampFixedSize);
  SetItemDecimal(page, kFixedSize, r.fixedSize, 2);
  FillUnitList(page, kFixedUnit, kFixedUnits, 4, r.fixedSizeUnit);
  SetItemCheck(page, kCropOn, r.cropFrameOn);
  ShowCropFrame(page, r.cropFrame);
  const int fitted[] = {kResizeOn, kStampOn, kCropOn};
  // Comes after SetLabelTexts so that the checks already carry their text in the current language.
  for (int id : fitted) FitCheckToText(GetDlgItem(page, id));
  ShowUnitNames(page);
  UpdateEnabling(page);
}

// Stores the page without testing it; CheckResizePage does the testing. The crop frame itself is
// not read here, because OnSetCrop has the dialog write it straight into the record.
void ReadResizePage(HWND page) {
  ChannelRecord& r = Record();
  r.resizeOn = ItemCheck(page, kResizeOn);
  r.resizeTo = ItemWhole(page, kResizeTo);
  ReadUnitList(page, kResizeUnit, &r.resizeUnit);
  r.resizeBelow = ItemWhole(page, kBelow);
  r.resizeAbove = ItemWhole(page, kAbove);
  r.conditionWidthBelow = ItemWhole(page, kWidthBelow);
  ReadUnitList(page, kWidthUnit, &r.conditionWidthUnit);
  r.conditionOutputSizeBelow = ItemWhole(page, kSizeBelow);
  r.conditionInputResolutionAbove = ItemWhole(page, kInputAbove);
  ReadUnitList(page, kInputUnit, &r.conditionResolutionUnit);
  r.stampFixedSize = ItemCheck(page, kStampOn);
  r.fixedSize = ItemDecimal(page, kFixedSize, r.fixedSize, 2);
  ReadUnitList(page, kFixedUnit, &r.fixedSizeUnit);
  r.cropFrameOn = ItemCheck(page, kCropOn);
}

// Entries are checked only where they take effect: resizing and its conditions while
// resizing is on, the fixed size while stamping is on.
bool CheckResizePage(HWND page) {
  // The checks need somewhere to put the parsed number, but only their verdict is used;
  // ReadResizePage reads the edits again.
  int32_t whole = 0;
  double decimal = 0.0;
  const char* title = PageTitle();
  if (ItemCheck(page, kResizeOn)) {
    if (!CheckPageWhole(page, kResizeTo, image_ranges::kResizeTo, title, &whole)) return false;
    if (!CheckPageWhole(page, kBelow, image_ranges::kResizeBound, title, &whole)) return false;
    if (!CheckPageWhole(page, kAbove, image_ranges::kResizeBound, title, &whole)) return false;
    const int conditions[] = {kWidthBelow, kSizeBelow, kInputAbove};
    for (int id : conditions) {
      // A disabled condition is skipped, since the user could not type into it to correct a
      // rejected value.
      if (IsWindowEnabled(GetDlgItem(page, id)) && !CheckPageWhole(page, id, image_ranges::kCondition, title, &whole)) {
        return false;
      }
    }
  }
  if (ItemCheck(page, kStampOn) && !CheckPageDecimal(page, kFixedSize, image_ranges::kFixedSize, title, &decimal)) {
    return false;
  }
  return true;
}

// Runs when the target resolution loses the focus, so the two bounds are adjusted once for the
// finished number and not for each digit typed.
void OnResizeToLeft(HWND page) {
  int32_t below = ItemWhole(page, kBelow);
  int32_t above = ItemWhole(page, kAbove);
  KeepResizeBoundsAround(ItemWhole(page, kResizeTo), &below, &above);
  // A lower bound that comes out negative is shown as 0.
  if (below < 0) below = 0;
  SetItemWhole(page, kBelow, below);
  SetItemWhole(page, kAbove, above);
}

void OnResizeUnitChanged(HWND page) {
  ShowUnitNames(page);
  const LRESULT unit = SendDlgItemMessageA(page, kResizeUnit, CB_GETCURSEL, 0, 0);
  // The input resolution follows the main unit, but not the other way round: a change of
  // kInputUnit alone is left as chosen. CB_SETCURSEL sends no CBN_SELCHANGE, so this does not call
  // the handler again.
  if (unit != CB_ERR) SendDlgItemMessageA(page, kInputUnit, CB_SETCURSEL, unit, 0);
  UpdateEnabling(page);
}

void OnSetCrop(HWND page) {
  ChannelRecord& r = Record();
  // The dialog gets the record's own array, so OK changes the record immediately, before
  // ReadResizePage runs. The parent of the page is the owner, which blocks the whole sheet while
  // the dialog is open.
  if (EditCropFrame(GetParent(page), r.cropFrame)) ShowCropFrame(page, r.cropFrame);
}

// Each action is tied to one notification code, because the same control also sends others, such
// as EN_CHANGE while the user types.
void OnResizeCommand(HWND page, int id, int code) {
  if (id == kResizeTo && code == EN_KILLFOCUS) OnResizeToLeft(page);
  if (id == kResizeUnit && code == CBN_SELCHANGE) OnResizeUnitChanged(page);
  if ((id == kResizeOn || id == kStampOn || id == kCropOn) && code == BN_CLICKED) UpdateEnabling(page);
  if (id == kSetCrop && code == BN_CLICKED) OnSetCrop(page);
}

// The crop frame dialog.
enum CropControl { kCropLeft = 1320, kCropTop = 1321, kCropRight = 1324, kCropBottom = 1327 };
// The order matches the frame array: index 0 is left, 1 top, 2 right and 3 bottom.
const int kCropEdits[4] = {kCropLeft, kCropTop, kCropRight, kCropBottom};
const LabelText kCropLabels[] = {{1318, IDS_CROPLEFT}, {1322, IDS_CROPTOP}, {1325, IDS_CROPRIGHT},
                                 {1328, IDS_CROPBOTTOM}};

INT_PTR CALLBACK CropFrameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer. Messages that arrive earlier do not touch it,
  // as only the OK branch uses the frame.
  double* frame = reinterpret_cast<double*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      frame = reinterpret_cast<double*>(lParam);
      SetLabelTexts(dialog, kCropLabels, 4);
      for (int i = 0; i < 4; ++i) SetItemDecimal(dialog, kCropEdits[i], frame[i], 1);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        // The settling keeps every edge within 0..100 whatever was typed.
        double read[4];
        // All four edges go into a local array first, so that SettleCropFrame sees the complete
        // frame and the caller's array changes only with settled values.
        for (int i = 0; i < 4; ++i) read[i] = ItemDecimal(dialog, kCropEdits[i], frame[i], 1);
        SettleCropFrame(read);
        for (int i = 0; i < 4; ++i) frame[i] = read[i];
        EndDialog(dialog, 1);
        return TRUE;
      }
      // Cancel leaves the caller's frame as it was, because nothing has been written to it before
      // OK.
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// Gives 1 after OK and 0 after Cancel. `frame` must hold four values in the order of kCropEdits;
// the dialog is modal, so the pointer only has to last for this call.
int EditCropFrame(HWND owner, double frame[4]) {
  return static_cast<int>(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CROPFRAME), owner,
                                          CropFrameProc, reinterpret_cast<LPARAM>(frame)));
}

INT_PTR CALLBACK ResizePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // The four functions are given in the order fill, read, check, command.
  static const PageForm kResizePage = {FillResizePage, ReadResizePage, CheckResizePage, OnResizeCommand};
  return RunPageForm(kResizePage, page, message, wParam, lParam);
}
