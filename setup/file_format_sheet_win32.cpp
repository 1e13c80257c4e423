// The file-format options sheet ("More file format options"): five pages on a copy of
// the channel being edited. The pages write their fields into the sheet's own copy at
// OK, so Cancel leaves the caller's copy as it was; after OK the copy handed in
// receives the pages' changes.
#include <windows.h>

#include <prsht.h>

#include "base/language_strings.h"
#include "resources/format_mapping_prompt_ids.h"
#include "server/program_shell_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/format_mapping_prompt_win32.h"
#include "setup/setup_dialogs_win32.h"

namespace {

constexpr int kNewShell = 2;
constexpr int kPageCount = 5;

struct FormatPage {
  LanguageKey title;
  int dialog;  // the old shell's form
  int newShellDialog;
  DLGPROC procedure;
};

const FormatPage kFormatPages[kPageCount] = {
    {IDS_EPSFILEOPTIONS, IDD_EPSOPTIONS, IDD_EPSOPTIONS_NEWSHELL, EpsOptionsPageProc},
    {IDS_JPEGOPTIONS, IDD_JPEGOPTIONS, IDD_JPEGOPTIONS, JpegOptionsPageProc},
    {IDS_TIFFOPTIONS, IDD_TIFFOPTIONS, IDD_TIFFOPTIONS, TiffOptionsPageProc},
    {IDS_INPUTFORMATOPTION, IDD_INPUTFORMATS, IDD_INPUTFORMATS, InputFormatsPageProc},
    {IDS_QDLFILEOPTIONS, IDD_QDLOPTIONS, IDD_QDLOPTIONS, QdlOptionsPageProc},
};

}  // namespace

INT_PTR RunFileFormatOptionsSheet(HWND owner) {
  HINSTANCE module = GetModuleHandleA(nullptr);
  const bool newShell = GetShellGeneration() == kNewShell;
  PROPSHEETPAGEA pages[kPageCount] = {};
  for (int i = 0; i < kPageCount; ++i) {
    pages[i].dwSize = sizeof pages[i];
    pages[i].dwFlags = PSP_USETITLE;
    pages[i].hInstance = module;
    pages[i].pszTemplate = MAKEINTRESOURCEA(newShell ? kFormatPages[i].newShellDialog : kFormatPages[i].dialog);
    pages[i].pfnDlgProc = kFormatPages[i].procedure;
    pages[i].pszTitle = LanguageText(kFormatPages[i].title);
  }
  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  header.hwndParent = owner;
  header.hInstance = module;
  header.pszCaption = LanguageText(IDS_MOREFILEOPTIONS);
  header.nPages = kPageCount;
  header.ppsp = pages;
  return PropertySheetA(&header);
}

int EditFileFormatOptions(HWND owner, ChannelCopy* copy) {
  if (!copy) return 0;
  // The sheet's own copy of the record; the rule blocks stay the caller's.
  ChannelCopy scratch = *copy;
  ChannelCopy* previous = EditedChannel();
  SetEditedChannel(&scratch);
  const INT_PTR result = RunFileFormatOptionsSheet(owner);
  SetEditedChannel(previous);
  const int accepted = result > 0 ? 1 : 0;
  if (accepted) copy->record = scratch.record;
  return accepted;
}
