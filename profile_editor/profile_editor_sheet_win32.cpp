/*
 * Builds a modal property sheet from tables: the entry type of the edited record picks a list of
 * page kinds, and each kind supplies a title, a dialog procedure and a template. Most of the
 * procedures are thin adapters that record the page index and pass the message to a page's window
 * procedure, while the ICC page is already a dialog procedure and is called directly. The pages
 * find their data through EditedProfile, so the record must be set before the sheet is run and
 * stay valid until it closes.
 */
#include "profile_editor/profile_editor_sheet_win32.h"

#include <commctrl.h>

#include <cstdio>

#include "base/language_strings.h"
#include "colour/profile_record.h"
#include "profile_editor/editor_colours_win32.h"
#include "profile_editor/profile_editor_pages_win32.h"
#include "profile_editor/slider_pages_win32.h"
#include "resources/profile_editor_ids.h"

namespace {

constexpr int kIccPageTemplate = 305;
constexpr int kSheetGrowth = 20;

// Each sheet page procedure sets its page index, then hands the message to the page's
// window procedure, WM_INITDIALOG as WM_CREATE.
INT_PTR ForwardToPage(WNDPROC pageProc, int index, HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // Set on every message, not just at creation, because all pages share the one index and messages
  // for different pages can alternate.
  SetEditorPageIndex(index);
  // Only the message number changes: lParam is still the one WM_INITDIALOG brought, so a page must
  // not read it as a CREATESTRUCT.
  if (message == WM_INITDIALOG) message = WM_CREATE;
  // The result goes back unchanged, which lets brush handles returned for the WM_CTLCOLOR messages
  // reach the dialog manager.
  return static_cast<INT_PTR>(pageProc(page, message, wParam, lParam));
}

// Only the standard list contains this page, and it comes first there, so sheets for the other
// entry types keep their normal height.
INT_PTR CALLBACK ColorBalanceSheetPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The sheet is made taller once, when its first standard page is created.
    HWND sheet = GetParent(page);
    RECT rect;
    // The window rectangle includes the frame, as SetWindowPos expects. Position and stacking are
    // left alone, and only the height grows, by 20 pixels.
    if (sheet && GetWindowRect(sheet, &rect))
      SetWindowPos(sheet, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top + kSheetGrowth,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return ForwardToPage(ColorBalancePageProc, kColorBalancePage, page, message, wParam, lParam);
}

INT_PTR CALLBACK GcrLevelsSheetPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return ForwardToPage(GcrLevelsPageProc, kGcrLevelsPage, page, message, wParam, lParam);
}

INT_PTR CALLBACK DotGainSheetPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return ForwardToPage(DotGainCurvesPageProc, kDotGainPage, page, message, wParam, lParam);
}

INT_PTR CALLBACK ContrastSheetPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return ForwardToPage(ContrastCurvesPageProc, kContrastPage, page, message, wParam, lParam);
}

INT_PTR CALLBACK PrintingInksSheetPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return ForwardToPage(PrintingInksPageProc, kPrintingInksPage, page, message, wParam, lParam);
}

INT_PTR CALLBACK AdvancedGcrSheetPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return ForwardToPage(AdvancedGcrPageProc, kAdvancedGcrPage, page, message, wParam, lParam);
}

// Shares the index kLastPages with the sample-colour and ICC pages, so EditorPageIndex can't tell
// these three apart.
INT_PTR CALLBACK SelectiveCorrectionSheetPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return ForwardToPage(SelectiveCorrectionPageProc, kLastPages, page, message, wParam, lParam);
}

INT_PTR CALLBACK SampleColorSheetPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return ForwardToPage(SampleColorPageProc, kLastPages, page, message, wParam, lParam);
}

// The ICC page is a dialog procedure of its own template.
INT_PTR CALLBACK IccSheetPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  SetEditorPageIndex(kLastPages);
  return IccTabDlgProc(page, message, wParam, lParam);
}

struct PageKind {
  LanguageKey title;
  DLGPROC procedure;
  int templateId;
};

// Values index kPageKinds, so both must keep the same order; a new kind needs its row at the
// matching place.
enum PageKindIndex { kCb, kGcr, kDot, kCon, kInks, kAdv, kSel, kSam, kIcc };

const PageKind kPageKinds[] = {
    {IDS_PROFEDITPAGE1, ColorBalanceSheetPageProc, IDD_PROFILEPAGE},
    {IDS_PROFEDITPAGE2, GcrLevelsSheetPageProc, IDD_PROFILEPAGE},
    {IDS_PROFEDITPAGE3, DotGainSheetPageProc, IDD_PROFILEPAGE},
    {IDS_PROFEDITPAGE4, ContrastSheetPageProc, IDD_PROFILEPAGE},
    {IDS_PROFEDITPAGE5, PrintingInksSheetPageProc, IDD_PROFILEPAGE},
    {IDS_PROFEDITPAGE6, AdvancedGcrSheetPageProc, IDD_PROFILEPAGE},
    {IDS_PROFEDITPAGE7, SelectiveCorrectionSheetPageProc, IDD_PROFILEPAGE},
    {IDS_PROFEDITPAGE8, SampleColorSheetPageProc, IDD_PROFILEPAGE},
    {IDS_PROFEDITPAGE9, IccSheetPageProc, kIccPageTemplate},
};

struct PageList {
  // Needed because unused places in `pages` are zero, which is the valid kind kCb and not an end
  // mark.
  int count;
  // Eight is also the size of the page array in RunProfileEditorSheet; a longer list needs both
  // enlarged.
  PageKindIndex pages[8];
};

// The pages of each entry type: standard, Photoshop table, ICC.
const PageList kPagesByType[3] = {
    {8, {kCb, kGcr, kDot, kCon, kInks, kAdv, kSel, kSam}},
    {5, {kDot, kCon, kAdv, kSel, kSam}},
    {3, {kIcc, kDot, kCon}},
};

// Without this fallback, a missing template would keep the page from being created.
int TemplateOrEmptyPage(int templateId) {
  // Until the ICC page's template is in the program, the page is an empty one.
  HMODULE module = GetModuleHandleA(nullptr);
  return FindResourceA(module, MAKEINTRESOURCEA(templateId), reinterpret_cast<LPCSTR>(RT_DIALOG)) ? templateId
                                                                                                    : IDD_PROFILEPAGE;
}

}  // namespace

int RunProfileEditorSheet(HWND parent, const char* name) {
  ProfileRecord* record = EditedProfile();
  if (!record) return 0;
  EnsureProfileEditorStrings();
  int type = GetProfileEntryType(record);
  // An unknown type is edited as a standard profile, which also keeps the table index in range: 7
  // becomes 0 and gives eight pages.
  if (type < 0 || type > 2) type = 0;
  const PageList& list = kPagesByType[type];

  // Zeroed so that fields not set below are empty. The array and the caption can be local because
  // PropertySheetA returns only after the modal sheet has closed.
  PROPSHEETPAGEA pages[8] = {};
  for (int i = 0; i < list.count; ++i) {
    const PageKind& kind = kPageKinds[list.pages[i]];
    pages[i].dwSize = sizeof pages[i];
    // The title given here replaces the template's own caption, which the pages sharing
    // IDD_PROFILEPAGE need to get different tabs.
    pages[i].dwFlags = PSP_USETITLE;
    pages[i].hInstance = GetModuleHandleA(nullptr);
    pages[i].pszTemplate = MAKEINTRESOURCEA(TemplateOrEmptyPage(kind.templateId));
    pages[i].pfnDlgProc = kind.procedure;
    pages[i].pszTitle = LanguageText(kind.title);
  }
  char caption[300];
  // A null name leaves the part after the dash empty, and a long one is cut to fit the buffer.
  std::snprintf(caption, sizeof caption, "%s - %s", LanguageText(IDS_PROFILEEDIT), name ? name : "");

  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  // PSH_PROPSHEETPAGE says that `ppsp` points to page structures, not to page handles.
  // PSH_NOAPPLYNOW removes the Apply button.
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  header.hwndParent = parent;
  header.hInstance = GetModuleHandleA(nullptr);
  header.pszCaption = caption;
  header.nPages = static_cast<UINT>(list.count);
  header.nStartPage = 0;
  header.ppsp = pages;
  const INT_PTR result = PropertySheetA(&header);
  // PropertySheetA returns -1 on failure, so a sheet that couldn't be shown counts as cancelled.
  return result > 0 ? 1 : 0;
}
