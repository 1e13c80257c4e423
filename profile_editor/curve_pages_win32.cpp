// The two curve pages of the profile editor: "Dotgain Curves" edits the five dot-gain
// fine-tuning curves and the global dot gain, "Contrast Curves" the five contrast
// curves. One design, two sets of state; every change goes straight into the edited
// profile.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/language_strings.h"
#include "colour/curve_editing.h"
#include "colour/profile_curves.h"
#include "colour/profile_entry.h"
#include "colour/profile_record.h"
#include "colour/profile_settings.h"
#include "profile_editor/editor_frame_win32.h"
#include "profile_editor/profile_charts_win32.h"
#include "profile_editor/profile_editor_pages_win32.h"
#include "server/app_palette_win32.h"
#include "server/program_fonts_win32.h"
#include "server/spin_control_win32.h"

namespace {

// The values are also the indexes into g_pages.
enum CurvePageKind { kDotGainPage = 0, kContrastPage = 1 };
constexpr int kDotGainPageIndex = 2;
constexpr int kContrastPageIndex = 3;

constexpr int kCurveListId = 0;
constexpr int kCopyListId = 1;
constexpr int kCopyButtonId = 2;
constexpr int kResetButtonId = 3;
constexpr int kSmoothButtonId = 4;
constexpr int kFeedbackButtonId = 5;
// Boxes, spins and labels each have their own block of ids, so the box number is the control id
// less the first of its block: edit 107 and spin 207 both belong to box 7.
constexpr int kFirstEditId = 100;
constexpr int kFirstSpinId = 200;
constexpr int kFirstLabelId = 300;
// The global spin takes its id from the same block as the box spins, so OnSpin can tell it apart
// by the index alone.
constexpr int kGlobalSpinId = kFirstSpinId + kGlobalDotGainSpin;

// The chart box of the curves and the part a point edit repaints.
constexpr RECT kCurveBox = {232, 18, 455, 245};
constexpr RECT kCurveArea = {232, 15, 455, 245};
constexpr RECT kCopyRepaintArea = {242, 15, 455, 240};
constexpr RECT kGlobalValueBox = {154, 18, 185, 36};

// For each of the three columns, the x of the percent label, of the edit box and of its spin.
constexpr int kColumnX[3][3] = {{5, 33, 55}, {77, 105, 127}, {149, 177, 199}};

// The order is the curve number used throughout: 0 for black and white, then cyan, magenta, yellow
// and black. It is also the item order of both lists, so a list selection can be used directly as
// a curve number.
const LanguageKey kDotGainNames[kProfileCurveCount] = {IDS_BWSEPDOTGAIN, IDS_CYANSEPDOTGAIN, IDS_MAGENTASEPDOTGAIN,
                                                       IDS_YELLOWSEPDOTGAIN, IDS_BLACKSEPDOTGAIN};
const LanguageKey kContrastNames[kProfileCurveCount] = {IDS_BWSEPCURVE, IDS_CYANSEPCURVE, IDS_MAGENTASEPCURVE,
                                                        IDS_YELLOWSEPCURVE, IDS_BLACKSEPCURVE};

// PALETTERGB asks for the nearest entry of the selected palette, which is why the drawing code
// selects the application palette first. Curve 0 falls to the default grey.
COLORREF CurveColour(int curve) {
  switch (curve) {
    case 1:
      return PALETTERGB(0, 110, 168);
    case 2:
      return PALETTERGB(171, 0, 112);
    case 3:
      return PALETTERGB(210, 205, 0);
    case 4:
      return PALETTERGB(40, 40, 40);
    default:
      return RGB(64, 64, 64);
  }
}

// Per page, for the life of the process: the page opens on the curve chosen last.
struct CurvePageState {
  int currentCurve = 1;
  int copyTarget = 1;
  // The curve point, not the box number, whose neighbouring segments are drawn in red.
  int highlighted = 0;
  // Makes the next WM_PAINT reload the curve and the boxes from the profile before it draws.
  bool refresh = true;
  bool settingText = false;  // texts the page sets itself are not edits
  // Copy of the current curve that edits are applied to; each edit stores it whole in the profile.
  uint8_t working[kProfileCurvePoints] = {};
  // Table handed to the feedback dialog. It goes back to the identity when the page is created and
  // when another copy target is chosen, and otherwise keeps the last entries.
  uint8_t feedback[kProfileCurvePoints] = {};
  HWND edits[kCurveEditBoxes] = {};
  // One spin per edit box and one more for the global dot gain, which stays null on the contrast
  // page.
  HWND spins[kCurveEditBoxes + 1] = {};
  HWND curveList = nullptr;
  HWND copyList = nullptr;
  HBRUSH whiteBrush = nullptr;
  HBRUSH panelBrush = nullptr;
};

CurvePageState g_pages[2];

int PageIndexOf(CurvePageKind kind) { return kind == kDotGainPage ? kDotGainPageIndex : kContrastPageIndex; }

const LanguageKey* NamesOf(CurvePageKind kind) { return kind == kDotGainPage ? kDotGainNames : kContrastNames; }

// A dot-gain page of a profile that is not a standard one offers only the B&W curve.
bool OnlyBlackAndWhite(CurvePageKind kind) {
  // Without an edited profile the answer is false, so the lists then offer all five curves.
  const ProfileRecord* record = EditedProfile();
  return kind == kDotGainPage && record && GetProfileEntryType(record) != 0;
}

// Without an edited profile the curve comes back as all zeros, so callers need no check of their
// own before drawing it.
void LoadCurve(CurvePageKind kind, int curve, uint8_t* out) {
  const ProfileRecord* record = EditedProfile();
  if (!record) {
    std::memset(out, 0, kProfileCurvePoints);
    return;
  }
  if (kind == kDotGainPage) {
    GetDotGainCurve(record, out, curve);
  } else {
    GetContrastCurve(record, out, curve);
  }
}

// Writes all points of the curve at once; with no edited profile the change stays in the working
// copy only.
void StoreCurve(CurvePageKind kind, const uint8_t* points, int curve) {
  ProfileRecord* record = EditedProfile();
  if (!record) return;
  if (kind == kDotGainPage) {
    SetDotGainCurve(record, points, curve);
  } else {
    SetContrastCurve(record, points, curve);
  }
}

void SetIdentity(uint8_t* table) {
  // Points lie 5 percent apart, so point 10 gets the value 50: output equal to input.
  for (int i = 0; i < kProfileCurvePoints; ++i) table[i] = static_cast<uint8_t>(5 * i);
}

// Reads the setting of the current curve only. A step of the global spin writes one value to all
// five curves, after which it no longer matters which is read.
int GlobalDotGain(const CurvePageState& page) {
  const ProfileRecord* record = EditedProfile();
  return record ? GetCurveParam(record, page.currentCurve) : 0;
}

// For a child window the menu argument of CreateWindowEx carries the control id, which WM_COMMAND
// and GetDlgCtrlID later give back.
HWND MakeChild(HWND page, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
  HWND child = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, page,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  if (child) SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetProgramFont(kFont9First)), FALSE);
  return child;
}

void SetBoxText(CurvePageState& page, int box, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  // SetWindowText on an edit control sends EN_CHANGE before it returns, so raising the flag around
  // the call is enough to keep OnEditCommand from treating the text as typed input.
  page.settingText = true;
  SetWindowTextA(page.edits[box], text);
  page.settingText = false;
}

void MoveSpin(HWND spin, int value) {
  // The null check covers the global spin on the contrast page. Values outside the spin's range
  // are brought to 0 or 100.
  if (spin) SendMessageA(spin, kSpinSetPosition, static_cast<WPARAM>(value < 0 ? 0 : (value > 100 ? 100 : value)), 0);
}

void FillLists(CurvePageKind kind, CurvePageState& page) {
  const LanguageKey* names = NamesOf(kind);
  const int count = OnlyBlackAndWhite(kind) ? 1 : kProfileCurveCount;
  // The remembered choice may be a curve the one-item list lacks, so both selections fall back to
  // item 0. They stay there when a standard profile is opened next.
  if (count == 1) page.currentCurve = page.copyTarget = 0;
  for (HWND list : {page.curveList, page.copyList}) {
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i)
      SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LanguageText(names[i])));
  }
  SendMessageA(page.curveList, CB_SETCURSEL, static_cast<WPARAM>(page.currentCurve), 0);
  SendMessageA(page.copyList, CB_SETCURSEL, static_cast<WPARAM>(page.copyTarget), 0);
}

// Builds the child controls and brushes, then fills the lists and loads the curve. The box texts
// set here are only the input percents; the real values arrive with the first WM_PAINT, through
// the refresh flag.
void CreateControls(HWND window, CurvePageKind kind, CurvePageState& page) {
  // The program registers the spin class at start; a host that did not gets it here.
  RegisterSpinControlClass(GetModuleHandleA(nullptr));
  page.whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
  page.panelBrush = CreateSolidBrush(RGB(192, 192, 192));
  for (int box = 0; box < kCurveEditBoxes; ++box) {
    // Five boxes to a column, filled from the bottom up. Box 7 is column 1, row 2: its label
    // stands at x 77, its edit box at x 105, both at y 169 - 54 = 115.
    const int column = box / 5;
    const int row = box % 5;
    const int percent = InputPercentOfEditBox(box);
    char text[16];
    std::snprintf(text, sizeof text, "%i%c", percent, '%');
    MakeChild(window, "STATIC", text, SS_CENTER, kColumnX[column][0], 169 - 27 * row, 27, 18, kFirstLabelId + box);
    std::snprintf(text, sizeof text, "%i", percent);
    page.edits[box] = MakeChild(window, "EDIT", text, ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP, kColumnX[column][1],
                                169 - 27 * row, 20, 18, kFirstEditId + box);
    SendMessageA(page.edits[box], EM_LIMITTEXT, 3, 0);
    // The text carries the spin's range and start value, as in 0,100,50 for the box of the 50
    // percent point.
    std::snprintf(text, sizeof text, "0,100,%i", percent);
    page.spins[box] = MakeChild(window, kSpinControlClass, text, kSpinVertical | kSpinRangeFromText | kSpinInverted,
                                kColumnX[column][2], 162 - 27 * row, 18, 27, kFirstSpinId + box);
  }
  if (kind == kDotGainPage) {
    char text[24];
    std::snprintf(text, sizeof text, "0,100,%i", GlobalDotGain(page));
    page.spins[kGlobalDotGainSpin] =
        MakeChild(window, kSpinControlClass, text, kSpinVertical | kSpinRangeFromText | kSpinInverted, 185, 18, 18, 18,
                  kGlobalSpinId);
  }
  for (HWND spin : page.spins) {
    // The contrast page leaves the slot of the global spin empty.
    if (!spin) continue;
    SetSpinColor(spin, 0, PALETTERGB(200, 100, 100));
    SetSpinColor(spin, 1, RGB(255, 255, 255));
    SetSpinColor(spin, 2, RGB(64, 64, 64));
    SetSpinColor(spin, 3, RGB(255, 255, 255));
    SetSpinColor(spin, 4, RGB(128, 128, 128));
  }
  // CBS_HASSTRINGS makes an owner-drawn list keep its item texts, which DrawListItem and
  // OnFeedback read back with CB_GETLBTEXT.
  const DWORD listStyle = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
  page.curveList = MakeChild(window, "COMBOBOX", "", listStyle, 33, 198, 184, 110, kCurveListId);
  page.copyList = MakeChild(window, "COMBOBOX", "", listStyle, 302, 254, 153, 81, kCopyListId);
  MakeChild(window, "BUTTON", LanguageText(IDS_COPYTOBTN), BS_OWNERDRAW | WS_TABSTOP, 232, 254, 70, 21, kCopyButtonId);
  MakeChild(window, "BUTTON", LanguageText(IDS_RESETBTN), BS_OWNERDRAW | WS_TABSTOP, 33, 254, 89, 21, kResetButtonId);
  MakeChild(window, "BUTTON", LanguageText(IDS_SMOOTHBTN), BS_OWNERDRAW | WS_TABSTOP, 128, 254, 89, 21,
            kSmoothButtonId);
  if (kind == kDotGainPage) {
    MakeChild(window, "BUTTON", LanguageText(IDS_FEEDBACKBTN), BS_OWNERDRAW | WS_TABSTOP, 33, 229, 184, 21,
              kFeedbackButtonId);
  }
  SetIdentity(page.feedback);
  // Must come before LoadCurve, because it can change currentCurve to 0.
  FillLists(kind, page);
  LoadCurve(kind, page.currentCurve, page.working);
  page.refresh = true;
}

// The child windows go with their parent, so only the brushes need deleting. The handles are
// cleared since the state outlives the window; the chosen curve, copy target and highlight are
// kept for the next opening.
void DestroyControls(CurvePageState& page) {
  if (page.whiteBrush) DeleteObject(page.whiteBrush);
  if (page.panelBrush) DeleteObject(page.panelBrush);
  page.whiteBrush = page.panelBrush = nullptr;
  std::memset(page.edits, 0, sizeof page.edits);
  std::memset(page.spins, 0, sizeof page.spins);
  page.curveList = page.copyList = nullptr;
}

// Reloads the boxes from the curve the list selects; the spins follow by their
// set-position message, whose notification the page ignores.
void RefreshBoxes(CurvePageKind kind, CurvePageState& page) {
  const LRESULT selection = SendMessageA(page.curveList, CB_GETCURSEL, 0, 0);
  // This is where a new choice in the curve list takes effect. With no selection the current curve
  // stays.
  if (selection != CB_ERR) page.currentCurve = static_cast<int>(selection);
  LoadCurve(kind, page.currentCurve, page.working);
  for (int box = 0; box < kCurveEditBoxes; ++box) {
    // Boxes show only some of the curve's points; CurvePointOfEditBox maps the box to its point.
    const int value = page.working[CurvePointOfEditBox(box)];
    SetBoxText(page, box, value);
    MoveSpin(page.spins[box], value);
  }
  MoveSpin(page.spins[kGlobalDotGainSpin], GlobalDotGain(page));
  // If the box did not have the focus yet, its EN_SETFOCUS comes back through OnEditCommand and
  // moves the highlight to the first box's point.
  if (page.edits[0]) SetFocus(page.edits[0]);
  page.refresh = false;
}

// The caller selects the font. WM_PAINT draws the text transparent; the opaque form, padded with a
// blank on each side, is for drawing straight to the screen after a spin step.
void DrawGlobalValue(HDC dc, const CurvePageState& page, bool opaque) {
  HGDIOBJ oldBrush = SelectObject(dc, page.whiteBrush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, kGlobalValueBox.left, kGlobalValueBox.top, kGlobalValueBox.right, kGlobalValueBox.bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  char text[16];
  std::snprintf(text, sizeof text, opaque ? " %i%c " : "%i%c", GlobalDotGain(page), '%');
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, opaque ? OPAQUE : TRANSPARENT);
  RECT inside = {kGlobalValueBox.left + 1, kGlobalValueBox.top + 1, kGlobalValueBox.right - 1,
                 kGlobalValueBox.bottom - 1};
  DrawTextA(dc, text, -1, &inside, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Draws the other curves first and the current one over them, then the red segments at the
// highlighted point. With curve 2 current, curves 1, 3 and 4 come first and curve 1 brings the
// grid. With curve 0 current no other curve is shown, and the grid comes with the current one.
void DrawCurves(HDC dc, CurvePageKind kind, const CurvePageState& page) {
  const RECT& box = kCurveBox;
  bool gridDrawn = false;
  if (page.currentCurve != 0) {
    for (int curve = 1; curve < kProfileCurveCount; ++curve) {
      if (curve == page.currentCurve) continue;
      uint8_t points[kProfileCurvePoints];
      // The other curves are read from the profile each time, so a copy to one of them shows at
      // the next repaint.
      LoadCurve(kind, curve, points);
      DrawCurve(dc, box.left, box.top, box.right, box.bottom, points, CurveColour(curve), 0, gridDrawn ? 0 : 1, -1);
      gridDrawn = true;
    }
  }
  DrawCurve(dc, box.left, box.top, box.right, box.bottom, page.working, CurveColour(page.currentCurve), 1,
            gridDrawn ? 0 : 1, -1);
  // Passing a point instead of -1 limits the drawing to the segments beside it.
  DrawCurve(dc, box.left, box.top, box.right, box.bottom, page.working, RGB(255, 0, 0), 1, 0, page.highlighted);
}

void PaintPage(HWND window, HDC dc, CurvePageKind kind, CurvePageState& page) {
  HPALETTE oldPalette = SelectAppPalette(dc, FALSE);
  HFONT oldFont = static_cast<HFONT>(SelectObject(dc, GetProgramFont(kFont9First)));
  if (kind == kDotGainPage) {
    DrawGlobalValue(dc, page, false);
    RECT label = {0, 18, 150, 36};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextA(dc, LanguageText(IDS_GLOBALDOTGAIN), -1, &label, DT_RIGHT | DT_SINGLELINE);
  }
  HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ oldPen = SelectObject(dc, grey);
  HGDIOBJ oldBrush = SelectObject(dc, page.whiteBrush);
  const int frameLeft[3] = {32, 104, 176};
  for (int column = 0; column < 3; ++column) {
    // Five frames per column, with tops at 54, 81, 108, 135 and 162. The lowest surrounds the row
    // 0 edit box at y 169, starting one pixel to its left.
    for (int top = 54; top < 189; top += 27) Rectangle(dc, frameLeft[column], top, frameLeft[column] + 23, top + 27);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  // A pen cannot be deleted while it is selected into a device context, so the old one is put back
  // first.
  DeleteObject(grey);
  DrawCurves(dc, kind, page);
  DrawPhotoshopNote(dc);
  SelectObject(dc, oldFont);
  if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
  (void)window;
}

void RepaintRect(HWND window, const RECT& rect) { InvalidateRect(window, &rect, TRUE); }

// The following paint reloads the working copy from the profile, so a change has to be stored
// before this call or it is lost.
void RepaintWhole(HWND window, CurvePageState& page) {
  page.refresh = true;
  InvalidateRect(window, nullptr, TRUE);
}

// Redraws the segments beside the highlighted point: the old ones in the curve colour,
// the new ones in red.
void MoveHighlight(HWND window, CurvePageState& page, int point) {
  // Draws at once on the window instead of waiting for WM_PAINT, so moving between boxes does not
  // repaint the whole chart.
  HDC dc = GetDC(window);
  if (dc) {
    HPALETTE oldPalette = SelectAppPalette(dc, FALSE);
    const RECT& box = kCurveBox;
    DrawCurve(dc, box.left, box.top, box.right, box.bottom, page.working, CurveColour(page.currentCurve), 1, 0,
              page.highlighted);
    DrawCurve(dc, box.left, box.top, box.right, box.bottom, page.working, RGB(255, 0, 0), 1, 0, point);
    if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    ReleaseDC(window, dc);
  }
  // Set only after the drawing, which needs the old point to restore its segments, and set even
  // when no device context was available.
  page.highlighted = point;
}

// Common path of typed values and spin steps: change the working copy, store it, then repaint the
// chart. The box text is left alone, since it is what the user is typing; OnSpin writes it itself.
void StorePoint(HWND window, CurvePageKind kind, CurvePageState& page, int box, int value) {
  SetCurvePointSmoothed(page.working, CurvePointOfEditBox(box), value);
  StoreCurve(kind, page.working, page.currentCurve);
  MoveSpin(page.spins[box], value);
  RepaintRect(window, kCurveArea);
}

// Any notification from a box, gaining the focus included, moves the highlight to its point. Text
// that does not parse leaves the curve as it was, and on leaving the box the stored value replaces
// it.
void OnEditCommand(HWND window, CurvePageKind kind, CurvePageState& page, int box, int code) {
  if (page.settingText) return;
  const int point = CurvePointOfEditBox(box);
  if (point != page.highlighted) MoveHighlight(window, page, point);
  if (code == EN_CHANGE) {
    char text[32] = "";
    GetWindowTextA(page.edits[box], text, sizeof text);
    int value = 0;
    if (ParseCurvePointText(text, &value)) StorePoint(window, kind, page, box, value);
  } else if (code == EN_KILLFOCUS) {
    SetBoxText(page, box, page.working[point]);
  }
}

// Turns the feedback table entered in the dialog into the current curve: the table is smoothed in
// place, and its inverse replaces the working copy and is stored. If the dialog is cancelled only
// the repaint follows.
void OnFeedback(HWND window, CurvePageState& page) {
  char name[256] = "";
  SendMessageA(page.curveList, CB_GETLBTEXT, static_cast<WPARAM>(page.currentCurve), reinterpret_cast<LPARAM>(name));
  char label[512];
  std::snprintf(label, sizeof label, "%s %s", LanguageText(IDS_FEEDBACKTEXT), name);
  if (ShowDotGainFeedbackDialog(window, LanguageText(IDS_FEEDBACKBTN), label, page.feedback)) {
    SmoothCurveOdd(page.feedback);
    InvertCurveUpToLastRise(page.feedback, page.working);
    // The page kind is fixed because OnCommand lets the feedback button through on the dot-gain
    // page only.
    StoreCurve(kDotGainPage, page.working, page.currentCurve);
  }
  RepaintWhole(window, page);
}

void OnCommand(HWND window, CurvePageKind kind, CurvePageState& page, int id, int code) {
  if (id >= kFirstEditId && id < kFirstEditId + kCurveEditBoxes) {
    OnEditCommand(window, kind, page, id - kFirstEditId, code);
    return;
  }
  switch (id) {
    case kCurveListId:
      // The new selection is not read here: the repaint sets the refresh flag, and RefreshBoxes
      // asks the list for it.
      if (code == CBN_SELCHANGE) RepaintWhole(window, page);
      break;
    case kCopyListId:
      if (code == CBN_SELCHANGE) {
        const LRESULT selection = SendMessageA(page.copyList, CB_GETCURSEL, 0, 0);
        if (selection == CB_ERR) break;
        page.copyTarget = static_cast<int>(selection);
        SetIdentity(page.feedback);
        RepaintWhole(window, page);
      }
      break;
    case kCopyButtonId:
      if (code == BN_CLICKED) {
        // Copies the current curve over the target curve in the profile. The boxes still show the
        // current curve, so repainting the chart is enough.
        StoreCurve(kind, page.working, page.copyTarget);
        RepaintRect(window, kCopyRepaintArea);
      }
      break;
    case kResetButtonId:
      // GetLinearCurve reads the profile record, so without one the reset does nothing.
      if (code == BN_CLICKED && EditedProfile()) {
        GetLinearCurve(EditedProfile(), page.working);
        StoreCurve(kind, page.working, page.currentCurve);
        RepaintWhole(window, page);
      }
      break;
    case kSmoothButtonId:
      if (code == BN_CLICKED) {
        // Works on the working copy in place, so each click smooths the result of the one before.
        SmoothCurve(page.working);
        StoreCurve(kind, page.working, page.currentCurve);
        RepaintWhole(window, page);
      }
      break;
    case kFeedbackButtonId:
      if (code == BN_CLICKED && kind == kDotGainPage) OnFeedback(window, page);
      break;
    default:
      break;
  }
}

// The step is counted from the current curve's value and limited by kGlobalDotGainMaximum; the
// result goes to all five curves. For code 5 the spin is not moved again, since that message
// follows from moving it.
void OnGlobalDotGainStep(HWND window, CurvePageState& page, int code, int position) {
  ProfileRecord* record = EditedProfile();
  if (!record) return;
  const int old = GetCurveParam(record, page.currentCurve);
  int value = 0;
  if (CurveSpinStep(code, position, old, kGlobalDotGainMaximum, &value)) {
    for (int curve = 0; curve < kProfileCurveCount; ++curve) SetCurveParam(record, value, curve);
  }
  // The spin may have moved past 45 on its own: it shows the stored value again.
  if (code != 5) MoveSpin(page.spins[kGlobalDotGainSpin], GetCurveParam(record, page.currentCurve));
  HDC dc = GetDC(window);
  if (dc) {
    HFONT oldFont = static_cast<HFONT>(SelectObject(dc, GetProgramFont(kFont9First)));
    DrawGlobalValue(dc, page, true);
    SelectObject(dc, oldFont);
    ReleaseDC(window, dc);
  }
}

// Box spins change one curve point, while the global spin has its own handler. Code 5 is dropped
// for the boxes, because MoveSpin causes it and handling it would turn the page's own updates into
// edits.
void OnSpin(HWND window, CurvePageKind kind, CurvePageState& page, HWND spin, int code, int position) {
  const int index = GetDlgCtrlID(spin) - kFirstSpinId;
  if (index == kGlobalDotGainSpin && kind == kDotGainPage) {
    OnGlobalDotGainStep(window, page, code, position);
    return;
  }
  if (index < 0 || index >= kCurveEditBoxes || code == 5) return;
  const int point = CurvePointOfEditBox(index);
  const int old = page.working[point];
  int value = 0;
  // The spin may already have moved by itself, so on a refused step both box and spin are put back
  // to the old value.
  if (!CurveSpinStep(code, position, old, 100, &value)) {
    SetBoxText(page, index, old);
    MoveSpin(page.spins[index], old);
    return;
  }
  StorePoint(window, kind, page, index, value);
  SetBoxText(page, index, value);
  if (point != page.highlighted) MoveHighlight(window, page, point);
  // If another box had the focus, its EN_KILLFOCUS moves the highlight there for a moment, and the
  // EN_SETFOCUS of this box brings it back.
  SetFocus(page.edits[index]);
}

// The selection field of a curve list takes the colour of the curve it selects.
void DrawListItem(const DRAWITEMSTRUCT* item) {
  // An item number of -1 means a list without a selection, so there is neither a text nor a curve
  // colour to draw.
  if (item->itemID == static_cast<UINT>(-1)) return;
  const bool selectionField = (item->itemState & ODS_COMBOBOXEDIT) != 0;
  const bool highlighted = (item->itemState & ODS_SELECTED) != 0;
  COLORREF fill = GetSysColor(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  COLORREF ink = GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  if (selectionField) {
    // Item numbers equal curve numbers in both lists, so the item gives the colour directly: item
    // 1 makes the field cyan.
    fill = CurveColour(static_cast<int>(item->itemID));
    ink = RGB(255, 255, 255);
  }
  HPALETTE oldPalette = SelectAppPalette(item->hDC, FALSE);
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(item->hDC, &item->rcItem, brush);
  DeleteObject(brush);
  char text[256] = "";
  SendMessageA(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  SetTextColor(item->hDC, ink);
  SetBkMode(item->hDC, TRANSPARENT);
  RECT area = item->rcItem;
  area.left += 2;
  DrawTextA(item->hDC, text, -1, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (oldPalette) SelectPalette(item->hDC, oldPalette, FALSE);
}

// Push buttons: black text on list grey.
void DrawButton(const DRAWITEMSTRUCT* item) {
  RECT area = item->rcItem;
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  FillRect(item->hDC, &area, grey);
  DeleteObject(grey);
  DrawEdge(item->hDC, &area, (item->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  char text[128] = "";
  GetWindowTextA(item->hwndItem, text, sizeof text);
  SetTextColor(item->hDC, RGB(0, 0, 0));
  SetBkMode(item->hDC, TRANSPARENT);
  DrawTextA(item->hDC, text, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (item->itemState & ODS_FOCUS) {
    // Brings the focus rectangle inside the raised or sunken edge drawn above.
    InflateRect(&area, -3, -3);
    DrawFocusRect(item->hDC, &area);
  }
}

// Shared procedure of both pages; the kind selects the state. The editor's page index is set on
// every message, before any handler runs.
LRESULT CurvePageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, CurvePageKind kind) {
  CurvePageState& page = g_pages[kind];
  SetEditorPageIndex(PageIndexOf(kind));
  switch (message) {
    case WM_CREATE:
      CreateControls(window, kind, page);
      return TRUE;
    case WM_DESTROY:
      DestroyControls(page);
      return 0;
    case WM_PAINT: {
      // Done before BeginPaint because it sets texts, moves the focus and may draw on the window;
      // the paint then shows the reloaded curve over all that.
      if (page.refresh) RefreshBoxes(kind, page);
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      PaintPage(window, dc, kind, page);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      // Draws the state as it is, without the reload that WM_PAINT does.
      PaintPage(window, reinterpret_cast<HDC>(wParam), kind, page);
      return 0;
    case WM_COMMAND:
      OnCommand(window, kind, page, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_VSCROLL:
      // A zero lParam means a scroll bar of the window itself, not a spin. The position travels in
      // 16 bits, so the cast to short restores negative values: 65535 becomes -1.
      if (lParam)
        OnSpin(window, kind, page, reinterpret_cast<HWND>(lParam), LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Sent while the list is being created, before its handle is in the page state, so only the
      // message's own data is used.
      if (measure->CtlType == ODT_COMBOBOX) measure->itemHeight = 14;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlType == ODT_COMBOBOX) DrawListItem(item);
      if (item->CtlType == ODT_BUTTON) DrawButton(item);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      // The text background gets the same grey as the returned brush, so the percent labels show
      // no box around their digits.
      SetBkColor(reinterpret_cast<HDC>(wParam), RGB(192, 192, 192));
      return reinterpret_cast<LRESULT>(page.panelBrush);
    default:
      // Everything else is the dialog manager's: the sheet hands this answer back as
      // the page dialog's.
      return 0;
  }
}

}  // namespace

// The two exported procedures differ only in the kind they pass, and through it in the state, the
// names and the profile curves used.
LRESULT CALLBACK DotGainCurvesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return CurvePageProc(page, message, wParam, lParam, kDotGainPage);
}

LRESULT CALLBACK ContrastCurvesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return CurvePageProc(page, message, wParam, lParam, kContrastPage);
}
