// The IPTC page of the channel options sheet (dialog 135): category mapping, the
// character map of texts, the IPTC template, text copied from text files and the
// merging of images with text files. It reads the edited channel when it opens and
// writes its fields when the sheet is closed with OK.
#include <windows.h>

#include <cstring>

#include "base/channel_page_rules.h"
#include "resources/channel_pages_ids.h"
#include "base/category_map_lines.h"
#include "server/control_helpers_win32.h"
#include "server/file_dialogs_win32.h"
#include "setup/channel_page_items_win32.h"
#include "setup/channel_pages_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/page_checks_win32.h"
#include "setup/setup_dialogs_win32.h"

namespace {

// The edit takes at most this many typed characters and FillIptcPage reads back no more than that.
// WriteIptcPage passes one more as the size, so change the limit here and not at its three uses.
constexpr int kTextExtensionCharacters = 9;

const PageText kIptcTexts[] = {
    {1084, IDS_USECATEGORYMAP},   {1240, IDS_SETCATEGORYMAPPING}, {1085, IDS_CHARMAP},
    {1227, IDS_USEIPTCTEMPLATE},  {1230, IDS_SELECTTEMPLATE},     {1228, IDS_ADDTEMPLATETEXT},
    {1229, IDS_CLEARTEMPLATETEXT}, {1232, IDS_USECOPYTEXT},        {1233, IDS_SELECTFOLDER},
    {1237, IDS_COMPARE},          {1238, IDS_FORMATCH},           {1235, IDS_ADDCOPYTEXT},
    {1236, IDS_CLEARCOPYTEXT},    {1306, IDS_REMOVETEXTFILE},     {1088, IDS_IMAGEEXTENSION},
    {1330, IDS_TEXTEXTENSION},
};
// Usable only while 1227 is checked; 1231 shows the path of the template.
const int kTemplateControls[] = {1230, 1231, 1228, 1229};
// Usable only while 1232 is checked; 1202 shows the text folder and 1239 the compare count.
const int kCopyTextControls[] = {1233, 1202, 1239, 1235, 1236, 1306};
// Usable only while 1234 is checked. The label 1330 is not in the list: ShowTextExtension hides
// it, but it is not greyed.
const int kMergeControls[] = {1089, 1331};
const char* const kImageExtensions[] = {"JPG", "JIF", "TIF"};

const char* PageTitle() { return LanguageText(IDS_IPTCFILEOPTIONS); }

// N is deduced from the array, so a control added to one of the lists above is covered without a
// count to keep in step.
template <size_t N>
void EnableAll(HWND page, const int (&ids)[N], bool on) {
  for (int id : ids) Enable(page, id, on);
}

// Derives the enabled state of the dependent controls from the four check boxes alone, so it can
// be called again at any time. FillIptcPage has to set the boxes before it calls this.
void EnableIptcControls(HWND page) {
  Enable(page, 1240, Checked(page, 1084));
  EnableAll(page, kTemplateControls, Checked(page, 1227));
  EnableAll(page, kCopyTextControls, Checked(page, 1232));
  EnableAll(page, kMergeControls, Checked(page, 1234));
}

// The combo's text; during a selection change the newly selected item, whose text the
// edit part does not show yet.
std::string ImageExtensionText(HWND page, bool selectionChange) {
  HWND combo = GetDlgItem(page, 1089);
  const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  // CB_GETLBTEXT takes no buffer size, so the length is asked for first: 1023 characters and the
  // terminator just fit. With nothing selected CB_GETCURSEL gives -1, and the text of the edit
  // part is used.
  if (selectionChange && selected >= 0 && SendMessageA(combo, CB_GETLBTEXTLEN, selected, 0) < 1024) {
    char text[1024] = "";
    SendMessageA(combo, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text));
    return text;
  }
  return ItemText(page, 1089);
}

// Works apart from EnableIptcControls: this one hides the text extension, that one greys it. A
// hidden extension stays in its edit and is still written back by WriteIptcPage.
void ShowTextExtension(HWND page, const std::string& imageExtension) {
  const bool shown = !IsReutersExtensionText(imageExtension.c_str());
  Show(page, 1330, shown);
  Show(page, 1331, shown);
}

// Needs an edited channel, which TextOptionsPageProc has checked before it calls this.
void FillIptcPage(HWND page) {
  const ChannelRecord& r = EditedChannel()->record;
  SetPageTexts(page, kIptcTexts);
  SetChecked(page, 1084, r.categoryTranslationOn != 0);
  SetChecked(page, 1227, r.useIptcTemplate != 0);
  SetDlgItemTextA(page, 1231, RecordText(r.iptcTemplateFile, sizeof r.iptcTemplateFile).c_str());
  SetChecked(page, 1228, r.templateAddToOriginal != 0);
  SetChecked(page, 1229, r.templateClearEmptyFields != 0);
  SetChecked(page, 1232, r.copyTextFromFile != 0);
  SetDlgItemTextA(page, 1202, RecordText(r.textFolder, sizeof r.textFolder).c_str());
  // TRUE shows the count as signed, so a stored -1 appears as -1 and not as 4294967295.
  SetDlgItemInt(page, 1239, static_cast<UINT>(r.compareCount), TRUE);
  SetChecked(page, 1235, r.copiedTextAddToOriginal != 0);
  SetChecked(page, 1236, r.copiedTextClearEmptyFields != 0);
  SetChecked(page, 1306, r.removeTextFile != 0);
  SetChecked(page, 1234, r.mergeCaptionText != 0);

  HWND combo = GetDlgItem(page, 1089);
  for (const char* extension : kImageExtensions) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(extension));
  }
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LanguageText(IDS_ALLFILES)));
  FitComboDropDown(combo);
  const std::string shown = ShownImageExtension(r.mergeImageExtension, LanguageText(IDS_ALLFILES));
  // Sets the text instead of selecting an item, so a stored extension that is not in the list can
  // be shown too.
  SetWindowTextA(combo, shown.c_str());
  ShowTextExtension(page, shown);

  // EM_LIMITTEXT holds back typing but not a text set by the program, so the next line limits the
  // stored text itself.
  SendDlgItemMessageA(page, 1331, EM_LIMITTEXT, kTextExtensionCharacters, 0);
  SetDlgItemTextA(page, 1331, RecordText(r.captionExtension, kTextExtensionCharacters).c_str());
  for (int id : {1227, 1232, 1234}) FitControlToText(GetDlgItem(page, id));
  // Comes last because it reads the check boxes set above.
  EnableIptcControls(page);
}

// Stores greyed and hidden controls as well, so switching an option off keeps its path, folder or
// extension for the next time it is switched on. The category tables are not touched here;
// EditCategoryMap stores them itself.
void WriteIptcPage(HWND page) {
  ChannelRecord& r = EditedChannel()->record;
  r.useIptcTemplate = Checked(page, 1227);
  StoreFieldText(ItemText(page, 1231).c_str(), r.iptcTemplateFile, sizeof r.iptcTemplateFile);
  r.templateAddToOriginal = Checked(page, 1228);
  r.templateClearEmptyFields = Checked(page, 1229);
  r.copyTextFromFile = Checked(page, 1232);
  StoreFieldText(ItemText(page, 1202).c_str(), r.textFolder, sizeof r.textFolder);
  r.compareCount = CompareCountFromText(ItemText(page, 1239).c_str());
  r.copiedTextAddToOriginal = Checked(page, 1235);
  r.copiedTextClearEmptyFields = Checked(page, 1236);
  r.removeTextFile = Checked(page, 1306);
  r.categoryTranslationOn = Checked(page, 1084);
  r.mergeCaptionText = Checked(page, 1234);
  // The text for all files is passed in the current language because FillIptcPage put that same
  // text into the combo. Both places must use the same language entry, or the choice would be
  // taken for an ordinary extension.
  StoreImageExtension(ItemText(page, 1089).c_str(), LanguageText(IDS_ALLFILES), r.mergeImageExtension);
  StoreFieldText(ItemText(page, 1331).c_str(), r.captionExtension, kTextExtensionCharacters + 1);
}

// Changes only the text on the page; the record gets the path in WriteIptcPage. A cancelled dialog
// or a path that fails the check leaves the former template showing.
void SelectTemplate(HWND page) {
  char path[kFileDialogPathSize] = "";
  if (!ChoosePageFile(page, path, LanguageText(IDS_SELECTTEMPLATE))) return;
  if (!CheckStorablePath(page, path, PageTitle(), false)) return;
  SetDlgItemTextA(page, 1231, path);
}

void SelectTextFolder(HWND page) {
  char folder[256] = "";
  if (!SelectFolder(page, LanguageText(IDS_SELECTFOLDER), "", folder, sizeof folder, nullptr, nullptr, nullptr,
                    nullptr)) {
    return;
  }
  // Ends the text even if the folder fills all 256 bytes, since SetDlgItemTextA reads up to the
  // terminator.
  folder[sizeof folder - 1] = '\0';
  SetDlgItemTextA(page, 1202, folder);
}

// The dialog works on local copies, and the edited record is changed only when it returns 1. The
// two tables and the flag are then stored together and at once, without waiting for WriteIptcPage.
void EditCategoryMap(HWND page) {
  ChannelRecord& r = EditedChannel()->record;
  CategoryTable categories;
  CategoryTable newCategories;
  std::memcpy(categories, r.categories, sizeof categories);
  std::memcpy(newCategories, r.newCategories, sizeof newCategories);
  int32_t addUnlisted = r.addUnlistedCategories;
  if (RunCategoryMap(page, categories, newCategories, &addUnlisted) != 1) return;
  std::memcpy(r.categories, categories, sizeof categories);
  std::memcpy(r.newCategories, newCategories, sizeof newCategories);
  r.addUnlistedCategories = addUnlisted;
}

// The notification code matters only for the combo 1089; the other cases act on the id alone.
void OnIptcCommand(HWND page, int id, int code) {
  switch (id) {
    case 1084:
    case 1227:
    case 1232:
    case 1234:
      EnableIptcControls(page);
      break;
    case 1085:
      EditCharTranslation(page, LanguageText(IDS_CHARMAP), EditedChannel());
      break;
    case 1089:
      // If TIF is picked while JPG was shown, the edit part still holds JPG during CBN_SELCHANGE,
      // so the text is then taken from the list. For other notifications the edit part is current.
      ShowTextExtension(page, ImageExtensionText(page, code == CBN_SELCHANGE));
      break;
    case 1230:
      SelectTemplate(page);
      break;
    case 1233:
      SelectTextFolder(page);
      break;
    case 1240:
      EditCategoryMap(page);
      break;
    default:
      break;
  }
}

// The text extension becomes part of a file name in the input folder: it may not
// leave the folder or name a stream.
bool CheckIptcPage(HWND page) { return CheckPageNameText(page, 1331, PageTitle()); }

}  // namespace

INT_PTR CALLBACK TextOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!EditedChannel()) return FALSE;  // a page only works on a sheet's channel copy
  switch (message) {
    case WM_INITDIALOG:
      FillIptcPage(page);
      return TRUE;
    case WM_COMMAND:
      OnIptcCommand(page, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY:
      // The check and the write are handed over as a pair, so the sheet's notifications decide
      // when each one runs.
      return AnswerSheetNotify(page, lParam, CheckIptcPage, WriteIptcPage);
    default:
      return FALSE;
  }
}
