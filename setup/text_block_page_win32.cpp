// The Text Block page of the channel options sheet (dialog 176): the caption band drawn
// into each image, its logos, style template and font. It reads the edited channel
// when it opens and writes its fields when the sheet is closed with OK; the font is
// written by the font dialog.
#include <windows.h>

#include "base/channel_page_rules.h"
#include "resources/channel_pages_ids.h"
#include "server/file_dialogs_win32.h"
#include "setup/channel_page_items_win32.h"
#include "setup/channel_pages_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/page_checks_win32.h"

namespace {

// Ties the controls of a dialog page to the caption band fields of the edited channel's record.
// FillTextBlockPage copies the record into the controls, OnTextBlockCommand keeps their enabled
// state in step and opens the choosers, and WriteTextBlockPage copies the controls back. A chosen
// file path stays in its control until then, while the font is kept in the record itself, where
// ShowFontDescription reads it.
const PageText kTextBlockTexts[] = {
    {1046, IDS_MAKETEXTBLOCK}, {1047, IDS_USELEFTLOGO},    {1048, IDS_SELECTLOGO}, {1049, IDS_USEBOTTOMLOGO},
    {1050, IDS_SELECTLOGO},    {1052, IDS_USETEMPLATE},    {1053, IDS_SELECTTEMPLATE}, {1051, IDS_SELECTFONT},
    {1073, IDS_PUTONWIDESIDE},
};
// The order matters: captionTextConversion picks the entry to select, and the list's selection is
// written back to it.
const LanguageKey kConversions[] = {IDS_NOCONVERSION, IDS_MAC2WIN, IDS_DOS2WIN};

// A check, the button it enables and the path text the button fills.
struct FileChoice {
  int check;
  int button;
  int text;
  LanguageKey title;
};
const FileChoice kFileChoices[] = {
    {1047, 1048, 1054, IDS_SELECTLOGO},
    {1049, 1050, 1055, IDS_SELECTLOGO},
    {1052, 1053, 1056, IDS_SELECTTEMPLATE},
};
// Everything that follows "Make text block in image".
const int kBandControls[] = {1047, 1048, 1054, 1049, 1050, 1055, 1052, 1053, 1056, 1051, 1057, 1058, 1073};
const int kBandPictures[] = {1242, 1243};

const char* PageTitle() { return LanguageText(IDS_TEXTFILEOPTIONS); }

int ScreenPixelsPerInch() {
  HDC screen = GetDC(nullptr);
  // Without a screen DC the Windows default of 96 is used.
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi;
}

void ShowFontDescription(HWND page) {
  SetDlgItemTextA(page, 1057, BandFontDescription(EditedChannel()->record.bandFont, ScreenPixelsPerInch()).c_str());
}

void ApplyBandRules(HWND page) {
  const bool on = Checked(page, 1046);
  for (int id : kBandControls) Enable(page, id, on);
  for (int id : kBandPictures) Show(page, id, on);
  // Stops here because the loop below would enable the buttons of checked choices again although
  // the band is off.
  if (!on) return;
  // The first loop enabled all three buttons, so they are narrowed here: with 1047 checked and
  // 1049 not, 1048 stays enabled and 1050 goes grey again.
  for (const FileChoice& choice : kFileChoices) Enable(page, choice.button, Checked(page, choice.check));
}

void FillTextBlockPage(HWND page) {
  const ChannelRecord& r = EditedChannel()->record;
  SetPageTexts(page, kTextBlockTexts);
  SetChecked(page, 1046, r.captionBandOn != 0);
  SetChecked(page, 1047, r.leftLogoOn != 0);
  SetDlgItemTextA(page, 1054, RecordText(r.leftLogoFile, sizeof r.leftLogoFile).c_str());
  SetChecked(page, 1049, r.lowerLogoOn != 0);
  SetDlgItemTextA(page, 1055, RecordText(r.lowerLogoFile, sizeof r.lowerLogoFile).c_str());
  SetChecked(page, 1052, r.useStyleTemplate != 0);
  SetDlgItemTextA(page, 1056, RecordText(r.styleTemplateFile, sizeof r.styleTemplateFile).c_str());
  FillList(page, 1058, kConversions, r.captionTextConversion);
  SetChecked(page, 1073, r.bandOnLongestSide != 0);
  ShowFontDescription(page);
  // Comes last, because it reads the checks set above.
  ApplyBandRules(page);
}

void WriteTextBlockPage(HWND page) {
  ChannelRecord& r = EditedChannel()->record;
  r.captionBandOn = Checked(page, 1046);
  // With the band off, the logo and template fields keep what the record held, so turning it on
  // later brings them back.
  if (r.captionBandOn) {
    struct Stored {
      int check;
      int text;
      int32_t* flag;
      char* path;
    } stored[] = {
        {1047, 1054, &r.leftLogoOn, r.leftLogoFile},
        {1052, 1056, &r.useStyleTemplate, r.styleTemplateFile},
        {1049, 1055, &r.lowerLogoOn, r.lowerLogoFile},
    };
    for (const Stored& s : stored) {
      *s.flag = Checked(page, s.check);
      // A cleared check resets only the flag; the stored path stays and is shown again when the
      // page next opens.
      if (*s.flag) StoreFieldText(ItemText(page, s.text).c_str(), s.path, 256);
    }
  }
  // Written even with the band off; the old value is passed as the fallback for a list without a
  // selection.
  r.captionTextConversion = ListSelectionOr(page, 1058, r.captionTextConversion);
  r.bandOnLongestSide = Checked(page, 1073);
}

void ChooseFile(HWND page, const FileChoice& choice) {
  char path[kFileDialogPathSize] = "";
  // A cancelled chooser or a refused path leaves the shown path as it was.
  if (!ChoosePageFile(page, path, LanguageText(choice.title))) return;
  if (!CheckStorablePath(page, path, PageTitle(), false)) return;
  SetDlgItemTextA(page, choice.text, path);
}

void SelectFont(HWND page) {
  if (ChoosePageFont(page, EditedChannel()->record.bandFont)) ShowFontDescription(page);
}

void OnTextBlockCommand(HWND page, int id) {
  if (id == 1046) {
    ApplyBandRules(page);
    // Turning the band on with no font face recorded asks for one at once. The check is tested
    // because the same click also turns the band off.
    if (Checked(page, 1046) && BandFontFace(EditedChannel()->record.bandFont).empty()) SelectFont(page);
    return;
  }
  if (id == 1051) {
    SelectFont(page);
    return;
  }
  for (const FileChoice& choice : kFileChoices) {
    if (id == choice.check) {
      Enable(page, choice.button, Checked(page, choice.check));
      // Only setting the check opens the chooser; clearing it greys the button and leaves the path
      // text in place.
      if (Checked(page, choice.check)) ChooseFile(page, choice);
      return;
    }
    if (id == choice.button) {
      ChooseFile(page, choice);
      return;
    }
  }
}

}  // namespace

INT_PTR CALLBACK CaptionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!EditedChannel()) return FALSE;  // a page only works on a sheet's channel copy
  switch (message) {
    case WM_INITDIALOG:
      FillTextBlockPage(page);
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) OnTextBlockCommand(page, LOWORD(wParam));
      return TRUE;
    case WM_NOTIFY:
      // WriteTextBlockPage is handed over as a callback, so the record's other fields change only
      // when the sheet's notifications call for it.
      return AnswerSheetNotify(page, lParam, nullptr, WriteTextBlockPage);
    default:
      return FALSE;
  }
}
