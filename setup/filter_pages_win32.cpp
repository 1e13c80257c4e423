// The Lab Filter (dialog 299), Dust Removal (149) and Auto Contrast (148) pages.
#include <windows.h>

#include <prsht.h>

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

// Connects three image-option pages with the record of the edited channel. Each page supplies four
// functions in a PageForm: one writes the record into the controls, one reads the controls back,
// one checks the typed numbers and one reacts to clicks. RunPageForm drives them for the three
// dialog procedures at the end. A page's main check box enables the other inputs, and while it is
// off the numbers are not checked, though reading still takes them.
ChannelRecord& Record() { return EditedChannel()->record; }

// A number of the Lab filter set and its edit.
struct LabDecimal {
  int id;
  // A pointer to a member, so one loop can show or read the fields of the whole table.
  double LabFilterSet::*field;
};
struct LabWhole {
  int id;
  int32_t LabFilterSet::*field;
  // Whole numbers carry their own range, unlike the radii, which share kLabRadius.
  DecimalRange range;
};

// Lab Filter page.
constexpr int kLabOn = 1098;
constexpr int kLabCameraDefaults = 1163;
const LabDecimal kLabRadii[] = {{1007, &LabFilterSet::lBlurRadius},   {1003, &LabFilterSet::lSharpenRadius},
                                {1009, &LabFilterSet::lDustRadius},   {1005, &LabFilterSet::aBlurRadius},
                                {1006, &LabFilterSet::bBlurRadius},   {1008, &LabFilterSet::aDustRadius},
                                {1010, &LabFilterSet::bDustRadius}};
const LabWhole kLabWholes[] = {{1223, &LabFilterSet::lSharpenAmount, image_ranges::kLabAmount},
                               {1004, &LabFilterSet::lSharpenThreshold, image_ranges::kLevels},
                               {1013, &LabFilterSet::lDustThreshold, image_ranges::kLevels},
                               {1011, &LabFilterSet::aDustThreshold, image_ranges::kLevels},
                               {1012, &LabFilterSet::bDustThreshold, image_ranges::kLevels}};
// The 7 radii and 5 whole numbers in the order they are checked. An edit missing here would be
// neither checked nor greyed, and the count 12 given to EnableItems must match.
const int kLabEdits[] = {1007, 1223, 1003, 1004, 1009, 1013, 1005, 1006, 1008, 1011, 1010, 1012};
const LabelText kLabLabels[] = {
    {kLabOn, IDS_USELABFILTER},           {1216, IDS_LCHANNELBLUS},  {1207, IDS_LCHANNELUSM},
    {1215, IDS_LCHANNELDUST},             {1209, IDS_ACHANNELBLUR},  {1208, IDS_BCHANNELBLUR},
    {1219, IDS_ACHANNELDUST},             {1218, IDS_BCHANNELDUST},  {kLabCameraDefaults, IDS_DIGCAMERADEFAULT},
    {IDC_LAB_LBLUR_RADIUS, IDS_RADIUS},   {IDC_LAB_LUSM_AMOUNT, IDS_AMOUNT}, {IDC_LAB_LUSM_RADIUS, IDS_RADIUS},
    {IDC_LAB_LUSM_THRESHOLD, IDS_THRESHOLD}, {IDC_LAB_LDUST_RADIUS, IDS_RADIUS},
    {IDC_LAB_LDUST_THRESHOLD, IDS_THRESHOLD}, {IDC_LAB_ABLUR_RADIUS, IDS_RADIUS},
    {IDC_LAB_BBLUR_RADIUS, IDS_RADIUS},   {IDC_LAB_ADUST_RADIUS, IDS_RADIUS},
    {IDC_LAB_ADUST_THRESHOLD, IDS_THRESHOLD}, {IDC_LAB_BDUST_RADIUS, IDS_RADIUS},
    {IDC_LAB_BDUST_THRESHOLD, IDS_THRESHOLD},
};

// Kept apart from FillLabPage so that the camera defaults can refresh the values without setting
// labels and limits again.
void ShowLabValues(HWND page) {
  const LabFilterSet& lab = Record().labFilter;
  SetItemCheck(page, kLabOn, lab.on);
  for (const auto& f : kLabRadii) SetItemDecimal(page, f.id, lab.*f.field, 1);
  for (const auto& f : kLabWholes) SetItemWhole(page, f.id, lab.*f.field);
  EnableItems(page, kLabEdits, 12, lab.on != 0);
}

void FillLabPage(HWND page) {
  SetLabelTexts(page, kLabLabels, sizeof kLabLabels / sizeof kLabLabels[0]);
  // The limit comes from the table's range, so it follows the same maximum that CheckLabPage tests
  // against.
  for (const auto& f : kLabWholes) LimitNumberEdit(page, f.id, static_cast<int64_t>(f.range.maximum));
  ShowLabValues(page);
}

// Writes straight into the edited record, including the values of greyed edits, so switching the
// filter off does not lose them.
void ReadLabPage(HWND page) {
  LabFilterSet& lab = Record().labFilter;
  lab.on = ItemCheck(page, kLabOn);
  for (const auto& f : kLabRadii) lab.*f.field = ItemDecimal(page, f.id, lab.*f.field, 1);
  for (const auto& f : kLabWholes) lab.*f.field = ItemWhole(page, f.id);
}

bool CheckLabPage(HWND page) {
  if (!ItemCheck(page, kLabOn)) return true;
  const char* title = LanguageText(IDS_LABFILTER);
  // The outer loop sets the order, and each id occurs in exactly one of the two tables, so one
  // check runs per edit. For 1223 the radii loop finds nothing and the second loop tests it
  // against kLabAmount. The first failure ends the check, leaving later edits untested.
  for (int id : kLabEdits) {
    double decimal = 0.0;
    int32_t whole = 0;
    for (const auto& f : kLabRadii) {
      if (f.id == id && !CheckPageDecimal(page, id, image_ranges::kLabRadius, title, &decimal)) return false;
    }
    for (const auto& f : kLabWholes) {
      if (f.id == id && !CheckPageWhole(page, id, f.range, title, &whole)) return false;
    }
  }
  return true;
}

void OnLabCommand(HWND page, int id, int code) {
  if (code != BN_CLICKED) return;
  if (id == kLabOn) EnableItems(page, kLabEdits, 12, ItemCheck(page, kLabOn) != 0);
  if (id == kLabCameraDefaults) {
    // The defaults go into the record, not the edits. Without the refresh that follows, the next
    // ReadLabPage would write the old texts over them.
    LoadDigitalCameraLabDefaults(&Record().labFilter);
    ShowLabValues(page);
  }
}

// Dust Removal page.
enum DustControl { kDustOn = 1158, kDustRadius = 1150, kDustThreshold = 1008, kBlackDust = 1159, kWhiteDust = 1160 };
// The main check box is left out, since greying it would make it impossible to switch the filter
// on again. The id 1008 is also used on the Lab page, without a clash because control ids count
// within one dialog.
const int kDustItems[] = {1149, kDustRadius, 1162, 1151, kDustThreshold, 1161, kBlackDust, kWhiteDust};
const LabelText kDustLabels[] = {{kDustOn, IDS_DODUSTFILTER}, {1149, IDS_RADIUS},          {1162, IDS_PIXELS},
                                 {1151, IDS_THRESHOLD},       {1161, IDS_LEVELS},          {kBlackDust, IDS_REMOVEBLACKDUST},
                                 {kWhiteDust, IDS_REMOVEWHITEDUST}};

void FillDustPage(HWND page) {
  const ChannelRecord& r = Record();
  SetLabelTexts(page, kDustLabels, sizeof kDustLabels / sizeof kDustLabels[0]);
  LimitNumberEdit(page, kDustThreshold, 255);
  SetItemCheck(page, kDustOn, r.dustFilterOn);
  SetItemDecimal(page, kDustRadius, r.dustRadius, 1);
  SetItemWhole(page, kDustThreshold, r.dustThreshold);
  SetItemCheck(page, kBlackDust, r.removeBlackDust);
  SetItemCheck(page, kWhiteDust, r.removeWhiteDust);
  // Comes after SetLabelTexts, because the fit depends on the text now in the box.
  FitCheckToText(GetDlgItem(page, kDustOn));
  EnableItems(page, kDustItems, 8, r.dustFilterOn != 0);
}

void ReadDustPage(HWND page) {
  ChannelRecord& r = Record();
  r.dustFilterOn = ItemCheck(page, kDustOn);
  r.dustRadius = ItemDecimal(page, kDustRadius, r.dustRadius, 1);
  r.dustThreshold = ItemWhole(page, kDustThreshold);
  r.removeBlackDust = ItemCheck(page, kBlackDust);
  r.removeWhiteDust = ItemCheck(page, kWhiteDust);
}

bool CheckDustPage(HWND page) {
  if (!ItemCheck(page, kDustOn)) return true;
  const char* title = LanguageText(IDS_DUSTFILTER);
  double radius = 0.0;
  int32_t threshold = 0;
  // The second check runs only if the first passes, so a bad radius leaves the threshold untested.
  return CheckPageDecimal(page, kDustRadius, image_ranges::kDustRadius, title, &radius) &&
         CheckPageWhole(page, kDustThreshold, image_ranges::kLevels, title, &threshold);
}

// At least one kind of dust stays selected: clearing one selects the other.
void OnDustCommand(HWND page, int id, int code) {
  if (code != BN_CLICKED) return;
  if (id == kDustOn) EnableItems(page, kDustItems, 8, ItemCheck(page, kDustOn) != 0);
  // With black on and white off, clearing black turns white on, so the pair goes from 1,0 to 0,1.
  // Clearing black while white is on leaves white as it is.
  if (id == kBlackDust && !ItemCheck(page, kBlackDust)) SetItemCheck(page, kWhiteDust, 1);
  if (id == kWhiteDust && !ItemCheck(page, kWhiteDust)) SetItemCheck(page, kBlackDust, 1);
}

// Auto Contrast page.
enum AutoControl { kAutoOn = 1152, kBlackClip = 1155, kWhiteClip = 1157, kKeepBalance = 1153 };
// Seven entries, the count passed to EnableItems; the main check box stays outside for the same
// reason as on the dust page.
const int kAutoItems[] = {1154, kBlackClip, IDC_AUTO_BLACKPERCENT, 1156, kWhiteClip, IDC_AUTO_WHITEPERCENT,
                          kKeepBalance};
const LabelText kAutoLabels[] = {{kAutoOn, IDS_USEAUTOCONTRAST}, {1154, IDS_BLACKCLIP}, {1156, IDS_WHITECLIP},
                                 {kKeepBalance, IDS_KEEPCOLORBALANCE}};

void FillAutoPage(HWND page) {
  const ChannelRecord& r = Record();
  SetLabelTexts(page, kAutoLabels, sizeof kAutoLabels / sizeof kAutoLabels[0]);
  SetItemCheck(page, kAutoOn, r.autoBlackWhitePoint);
  SetItemDecimal(page, kBlackClip, r.blackClip, 1);
  SetItemDecimal(page, kWhiteClip, r.whiteClip, 1);
  SetItemCheck(page, kKeepBalance, r.keepColourBalance);
  FitCheckToText(GetDlgItem(page, kAutoOn));
  EnableItems(page, kAutoItems, 7, r.autoBlackWhitePoint != 0);
}

void ReadAutoPage(HWND page) {
  ChannelRecord& r = Record();
  r.autoBlackWhitePoint = ItemCheck(page, kAutoOn);
  r.blackClip = ItemDecimal(page, kBlackClip, r.blackClip, 1);
  r.whiteClip = ItemDecimal(page, kWhiteClip, r.whiteClip, 1);
  r.keepColourBalance = ItemCheck(page, kKeepBalance);
}

// Both clips share one range and one scratch variable; the record gets its values from
// ReadAutoPage, not from here.
bool CheckAutoPage(HWND page) {
  if (!ItemCheck(page, kAutoOn)) return true;
  const char* title = LanguageText(IDS_AUTOLEVELS);
  double clip = 0.0;
  return CheckPageDecimal(page, kBlackClip, image_ranges::kClip, title, &clip) &&
         CheckPageDecimal(page, kWhiteClip, image_ranges::kClip, title, &clip);
}

void OnAutoCommand(HWND page, int id, int code) {
  if (id == kAutoOn && code == BN_CLICKED) EnableItems(page, kAutoItems, 7, ItemCheck(page, kAutoOn) != 0);
}

// The position in the table decides the role: fill, read, check, command. The tables are constant
// and hold no page state, which stays in the controls and the record.
const PageForm kLabPage = {FillLabPage, ReadLabPage, CheckLabPage, OnLabCommand};
const PageForm kDustPage = {FillDustPage, ReadDustPage, CheckDustPage, OnDustCommand};
const PageForm kAutoPage = {FillAutoPage, ReadAutoPage, CheckAutoPage, OnAutoCommand};

}  // namespace

INT_PTR CALLBACK LabFilterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunPageForm(kLabPage, page, message, wParam, lParam);
}

INT_PTR CALLBACK DustFilterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunPageForm(kDustPage, page, message, wParam, lParam);
}

INT_PTR CALLBACK AutoLevelsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunPageForm(kAutoPage, page, message, wParam, lParam);
}
