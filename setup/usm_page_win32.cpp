// The Unsharp Mask page (dialog 147): four sharpening sets for size classes, switched
// on in order, edited one at a time through the list of sets.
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

// The numbers are the control ids of the dialog template, and the window messages below reach the
// controls through them, so an id changed here must change in the template too.
enum UsmControl {
  kSetList = 1000, kSetOn = 1144, kAmount = 1148, kRadius = 1150, kThreshold = 1008, kLimitLabel = 1145,
  kLimit = 1146, kLimitUnit = 1170, kNewsprint = 1164,
};
// These follow the on flag of the shown set. ShowCurrentSet passes their count as a literal 5, so
// an added control needs that call changed as well.
const int kSetEdits[] = {kAmount, kRadius, kThreshold, kLimit, kLimitUnit};
const LabelText kUsmLabels[] = {{IDC_USM_AMOUNT, IDS_AMOUNT}, {IDC_USM_RADIUS, IDS_RADIUS},
                                {IDC_USM_THRESHOLD, IDS_THRESHOLD}, {kNewsprint, IDS_NEWSPRINTDEF}};
// The order is relied on: selection 0 is inch and 1 is cm in UnitText, in FillUsmPage and in the
// newsprint button's CB_SETCURSEL.
const LanguageKey kLimitUnits[] = {IDS_INCH, IDS_CM};

// current is a zero-based index into Sets() and must stay below kSharpenSets, because the handlers
// index with it unchecked. refilling is true only while ShowCurrentSet writes the controls, so
// that OnSetEdit can tell those writes from typing.
struct UsmPageState {
  int current = 0;
  bool refilling = false;
};
UsmPageState g_usm;

// Points straight into the edited channel's record, so a change made through it is in the record
// at once.
UnsharpMaskPreset* Sets() { return EditedChannel()->record.sharpenPresets; }

// Reads the unit from the combo box and not from the record, which receives it only in
// ReadUsmPage. With no selection CB_GETCURSEL returns -1 and the text is inch.
const char* UnitText(HWND page) {
  return SendDlgItemMessageA(page, kLimitUnit, CB_GETCURSEL, 0, 0) == 1 ? LanguageText(IDS_CM)
                                                                          : LanguageText(IDS_INCH);
}

// Rebuilds all lines rather than one, since a line is formatted from the whole array of sets and a
// changed limit can show in a neighbour's line. The unit list must be filled before this runs.
void FillSetLines(HWND page) {
  const SharpenLineTexts texts = {LanguageText(IDS_USMFILTER),   LanguageText(IDS_ON),       LanguageText(IDS_OFF),
                                  LanguageText(IDS_APPLYONALL),  LanguageText(IDS_APPLYABOVE),
                                  LanguageText(IDS_APPLYUNDER),  LanguageText(IDS_APPLYBETWEEN), UnitText(page)};
  HWND list = GetDlgItem(page, kSetList);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (int n = 0; n < kSharpenSets; ++n) {
    char line[512];
    FormatSharpenLine(line, sizeof line, Sets(), n, texts);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  }
  // LB_RESETCONTENT dropped the selection. Setting it again sends no LBN_SELCHANGE, so this does
  // not come back through OnUsmCommand.
  SendMessageA(list, LB_SETCURSEL, g_usm.current, 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

// The controls of the current set: its on flag, its numbers and the limit it edits.
void ShowCurrentSet(HWND page) {
  // Filling an edit raises EN_CHANGE. Without the flag OnSetEdit would store the displayed text,
  // shortened decimals included, over the set's own numbers.
  g_usm.refilling = true;
  const UnsharpMaskPreset* sets = Sets();
  const int n = g_usm.current;
  char text[256];
  std::snprintf(text, sizeof text, "%s %i", LanguageText(IDS_USEUSMNR), n + 1);
  SetDlgItemTextA(page, kSetOn, text);
  FitCheckToText(GetDlgItem(page, kSetOn));
  SetItemCheck(page, kSetOn, sets[n].on);
  EnableWindow(GetDlgItem(page, kSetOn), CanSwitchSharpenSetOn(sets, n));
  SetItemWhole(page, kAmount, sets[n].amount);
  SetItemDecimal(page, kRadius, sets[n].radius, 1);
  SetItemWhole(page, kThreshold, sets[n].threshold);
  // shown is the index of the set whose sizeLimit is edited here, which need not be n. A negative
  // value means the set has no limit: the label then says it applies to all sizes, and the limit
  // and its unit are hidden.
  const int shown = SharpenLimitShown(sets, n);
  const LanguageKey label = shown < 0 ? IDS_APPLYONALL : SharpenLimitIsLower(sets, n) ? IDS_APPLYABOVE : IDS_APPLYUNDER;
  SetDlgItemTextA(page, kLimitLabel, LanguageText(label));
  ShowWindow(GetDlgItem(page, kLimit), shown < 0 ? SW_HIDE : SW_SHOW);
  ShowWindow(GetDlgItem(page, kLimitUnit), shown < 0 ? SW_HIDE : SW_SHOW);
  if (shown >= 0) SetItemDecimal(page, kLimit, sets[shown].sizeLimit, 1);
  EnableItems(page, kSetEdits, 5, sets[n].on != 0);
  g_usm.refilling = false;
}

void Refill(HWND page) {
  FillSetLines(page);
  ShowCurrentSet(page);
}

// The state is reset first, so a page created again starts at set 0. The unit list is filled
// before Refill because the list lines take their unit text from its selection. One unit serves
// the page and is kept in set 0; a stored value other than 1 shows as inch.
void FillUsmPage(HWND page) {
  g_usm = UsmPageState();
  SetLabelTexts(page, kUsmLabels, sizeof kUsmLabels / sizeof kUsmLabels[0]);
  LimitNumberEdit(page, kAmount, 500);
  LimitNumberEdit(page, kThreshold, 255);
  FillUnitList(page, kLimitUnit, kLimitUnits, 2, Sets()[0].sizeLimitUnit == 1 ? 1 : 0);
  Refill(page);
}

// What is typed takes effect at once, for a set that is on; entries outside their
// ranges are not stored (the page check refuses them when the page is left).
void OnSetEdit(HWND page, int id) {
  if (g_usm.refilling) return;
  UnsharpMaskPreset& set = Sets()[g_usm.current];
  if (!set.on) return;
  char text[64] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  double value = 0.0;
  int32_t whole = 0;
  if (id == kAmount && ReadWholeInRange(text, image_ranges::kSharpenAmount, &whole)) set.amount = whole;
  if (id == kThreshold && ReadWholeInRange(text, image_ranges::kLevels, &whole)) set.threshold = whole;
  if (id == kRadius && ParseDecimalEntry(text, image_ranges::kSharpenRadius, &value) == NumberEntry::kValid) {
    set.radius = value;
  }
  if (id == kLimit && ParseDecimalEntry(text, image_ranges::kSharpenLimit, &value) == NumberEntry::kValid) {
    // The limit goes to the set that SharpenLimitShown names, not simply to the current one. Only
    // the list is rebuilt, because ShowCurrentSet would rewrite the field while the user is still
    // typing in it.
    StoreSharpenLimit(Sets(), SharpenLimitShown(Sets(), g_usm.current), value);
    FillSetLines(page);
  }
}

// Switching a set can change which limit is shown and whether the box may be used, so both the
// list and the controls are filled again.
void OnSetSwitched(HWND page) {
  SwitchSharpenSet(Sets(), g_usm.current, ItemCheck(page, kSetOn) != 0);
  Refill(page);
}

void OnUsmCommand(HWND page, int id, int code) {
  if (id == kSetList && code == LBN_SELCHANGE) {
    const LRESULT selected = SendDlgItemMessageA(page, kSetList, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL returns -1 when nothing is selected; the current set then stays as it was.
    if (selected >= 0 && selected < kSharpenSets) g_usm.current = static_cast<int>(selected);
    ShowCurrentSet(page);
  }
  if (id == kSetOn && code == BN_CLICKED) OnSetSwitched(page);
  if ((id == kAmount || id == kRadius || id == kThreshold || id == kLimit) && code == EN_CHANGE) OnSetEdit(page, id);
  // Only the unit text in the lines changes; the limits are not converted.
  if (id == kLimitUnit && code == CBN_SELCHANGE) FillSetLines(page);
  if (id == kNewsprint && code == BN_CLICKED) {
    LoadNewsprintSharpening(Sets());
    // The unit must be selected before Refill, which reads it for the lines. CB_SETCURSEL sends no
    // CBN_SELCHANGE of its own.
    SendDlgItemMessageA(page, kLimitUnit, CB_SETCURSEL, 1, 0);
    Refill(page);
  }
}

// The current set's edits as typed; a limit of 0 stores nothing and passes.
bool CheckShownSet(HWND page) {
  const char* title = LanguageText(IDS_USMFILTER);
  int32_t whole = 0;
  double value = 0.0;
  if (!CheckPageWhole(page, kAmount, image_ranges::kSharpenAmount, title, &whole)) return false;
  if (!CheckPageDecimal(page, kRadius, image_ranges::kSharpenRadius, title, &value)) return false;
  if (!CheckPageWhole(page, kThreshold, image_ranges::kLevels, title, &whole)) return false;
  if (SharpenLimitShown(Sets(), g_usm.current) < 0) return true;
  char text[64] = "";
  GetDlgItemTextA(page, kLimit, text, sizeof text);
  // The second test asks that the text is also a number within 0 to 0, so "0" passes while a text
  // that merely reads as zero goes on to the ordinary limit check.
  if (DecimalTextValue(text) == 0.0 && ParseDecimalEntry(text, {0, 0, "0", "0"}, &value) == NumberEntry::kValid) {
    return true;
  }
  return CheckPageDecimal(page, kLimit, image_ranges::kSharpenLimit, title, &value);
}

// Both ends of each range are allowed: a radius of 0.1 passes, 0.05 does not. The size limit is
// not looked at here.
bool IsStoredSetValid(const UnsharpMaskPreset& set) {
  return set.amount >= 1 && set.amount <= 500 && set.radius >= 0.1 && set.radius <= 250 && set.threshold >= 0 &&
         set.threshold <= 255;
}

// Every set that is on must hold usable numbers: a set other than the shown one with
// a stored value out of range is shown, and its edits refused.
bool CheckUsmPage(HWND page) {
  UnsharpMaskPreset* sets = Sets();
  // The shown set is judged by its text and not its stored values: a refused entry leaves the
  // previous number in the record, which would look valid.
  if (sets[g_usm.current].on && !CheckShownSet(page)) return false;
  for (int n = 0; n < kSharpenSets; ++n) {
    if (n == g_usm.current || !sets[n].on || IsStoredSetValid(sets[n])) continue;
    // current must move before Refill, so that the stored values of the faulty set are in the
    // controls when CheckShownSet reads them.
    g_usm.current = n;
    Refill(page);
    return CheckShownSet(page);
  }
  return true;
}

// The other numbers reached the record while they were typed; only the settling of the limits and
// the unit are left to do.
void ReadUsmPage(HWND page) {
  SettleSharpenLimits(Sets());
  ReadUnitList(page, kLimitUnit, &Sets()[0].sizeLimitUnit);
}

}  // namespace

INT_PTR CALLBACK UsmPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // The callbacks receive just the page window, which is why their shared state lives in g_usm.
  static const PageForm kUsmPage = {FillUsmPage, ReadUsmPage, CheckUsmPage, OnUsmCommand};
  return RunPageForm(kUsmPage, page, message, wParam, lParam);
}
