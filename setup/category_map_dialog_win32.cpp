// The category map dialog (154): list lines "category = new category" edited with two
// short edits and Add, Replace and Delete, over work copies of the channel's tables.
#include <windows.h>

#include <string>
#include <vector>

#include "base/category_map_lines.h"
#include "resources/channel_pages_ids.h"
#include "setup/channel_page_items_win32.h"
#include "setup/channel_pages_win32.h"

namespace {

// Borrowed pointers to the caller's tables, handed to the dialog as its creation parameter. They
// are written only when the dialog ends with OK.
struct CategoryMapWork {
  // Points to the first row of a table of four-byte fields. The casts below treat it as a whole
  // CategoryTable, so the caller must supply one of full size.
  char (*categories)[4];
  char (*newCategories)[4];
  int32_t* addUnlisted;
};

const PageText kCategoryMapTexts[] = {
    {IDC_CATMAP_CATEGORYLABEL, IDS_CATEGORY}, {IDC_CATMAP_NEWLABEL, IDS_NEWCATEGORY},
    {IDC_CATMAP_ADD, IDS_ADD},                {IDC_CATMAP_REPLACE, IDS_REPLACE},
    {IDC_CATMAP_DELETE, IDS_DELETE},          {1208, IDS_ADDCATAUTO},
};

constexpr int kCategoryEdit = 1194;
constexpr int kNewCategoryEdit = 1196;
constexpr int kLineList = 1018;

LRESULT ListMessage(HWND dialog, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessageA(dialog, kLineList, message, wParam, lParam);
}

// Also negative if the list box reports an error, as LB_ERR is -1.
int LineCount(HWND dialog) { return static_cast<int>(ListMessage(dialog, LB_GETCOUNT)); }
// Gives -1 (LB_ERR) when nothing is selected, which is why callers test for a negative index.
int SelectedLine(HWND dialog) { return static_cast<int>(ListMessage(dialog, LB_GETCURSEL)); }

// LB_GETTEXTLEN does not count the terminating zero but LB_GETTEXT writes it, so the buffer gets
// one byte more and is cut back afterwards: a line of 9 characters is read into 10 bytes and
// returned as 9. An invalid index gives an empty string.
std::string LineText(HWND dialog, int index) {
  const LRESULT length = ListMessage(dialog, LB_GETTEXTLEN, index);
  if (length < 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ListMessage(dialog, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string EditsLine(HWND dialog) {
  return CategoryLine(ItemText(dialog, kCategoryEdit), ItemText(dialog, kNewCategoryEdit));
}

bool BothEditsFilled(HWND dialog) {
  return GetWindowTextLengthA(GetDlgItem(dialog, kCategoryEdit)) > 0 &&
         GetWindowTextLengthA(GetDlgItem(dialog, kNewCategoryEdit)) > 0;
}

// "Add" while both edits hold text and the map has room, then the default button;
// "Replace" and "Delete" follow the selection.
void EnableMapButtons(HWND dialog) {
  const bool filled = BothEditsFilled(dialog);
  const bool canAdd = filled && CanAddCategoryLine(static_cast<size_t>(LineCount(dialog)));
  const bool selected = SelectedLine(dialog) >= 0;
  Enable(dialog, IDC_CATMAP_ADD, canAdd);
  // While a line can be added, Enter adds it instead of closing the dialog; once the edits are
  // empty or the map is full, Enter means OK.
  SendMessageA(dialog, DM_SETDEFID, canAdd ? IDC_CATMAP_ADD : IDOK, 0);
  Enable(dialog, IDC_CATMAP_REPLACE, filled && selected);
  Enable(dialog, IDC_CATMAP_DELETE, selected);
}

// Puts the tables into the list as lines. No line is selected and the edits are still empty, so
// the three buttons simply start disabled.
void FillCategoryMap(HWND dialog, const CategoryMapWork& work) {
  SetWindowTextA(dialog, LanguageText(IDS_SETCATEGORYMAPPING));
  SetPageTexts(dialog, kCategoryMapTexts);
  for (int id : {kCategoryEdit, kNewCategoryEdit}) {
    SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, kCategoryMaxCharacters, 0);
  }
  SetChecked(dialog, 1208, *work.addUnlisted != 0);
  const auto& categories = *reinterpret_cast<const CategoryTable*>(work.categories);
  const auto& newCategories = *reinterpret_cast<const CategoryTable*>(work.newCategories);
  for (const std::string& line : CategoryTablesToLines(categories, newCategories)) {
    ListMessage(dialog, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  Enable(dialog, IDC_CATMAP_ADD, false);
  Enable(dialog, IDC_CATMAP_REPLACE, false);
  Enable(dialog, IDC_CATMAP_DELETE, false);
}

void AddLine(HWND dialog) {
  // Repeats the conditions of the button, so that a command arriving by another way cannot add a
  // half-filled line or exceed the map's room.
  if (!BothEditsFilled(dialog) || !CanAddCategoryLine(static_cast<size_t>(LineCount(dialog)))) return;
  ListMessage(dialog, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(EditsLine(dialog).c_str()));
  SetDlgItemTextA(dialog, kCategoryEdit, "");
  SetDlgItemTextA(dialog, kNewCategoryEdit, "");
  EnableMapButtons(dialog);
  // Returns to the first edit so that several pairs can be typed in a row.
  SetFocus(GetDlgItem(dialog, kCategoryEdit));
}

// A list box cannot change a line in place, so the line is deleted and a new one inserted at the
// same index. Deleting drops the selection, which is therefore set again.
void ReplaceLine(HWND dialog) {
  const int selected = SelectedLine(dialog);
  if (selected < 0 || !BothEditsFilled(dialog)) return;
  const std::string line = EditsLine(dialog);
  ListMessage(dialog, LB_DELETESTRING, selected);
  ListMessage(dialog, LB_INSERTSTRING, selected, reinterpret_cast<LPARAM>(line.c_str()));
  ListMessage(dialog, LB_SETCURSEL, selected);
  EnableMapButtons(dialog);
}

void DeleteLine(HWND dialog) {
  const int selected = SelectedLine(dialog);
  if (selected < 0) return;
  ListMessage(dialog, LB_DELETESTRING, selected);
  // Selects the line before the deleted one, or the new first line: deleting index 2 selects 1,
  // and deleting index 0 selects 0 again. LB_SETCURSEL sends no LBN_SELCHANGE, so the edits keep
  // their text.
  if (LineCount(dialog) > 0) ListMessage(dialog, LB_SETCURSEL, selected > 0 ? selected - 1 : 0);
  EnableMapButtons(dialog);
}

// Loads the selected line into the edits, ready to be changed and put back with Replace.
void CopySelectedLineToEdits(HWND dialog) {
  const int selected = SelectedLine(dialog);
  if (selected >= 0) {
    std::string category;
    std::string newCategory;
    SplitCategoryLine(LineText(dialog, selected), &category, &newCategory);
    SetDlgItemTextA(dialog, kCategoryEdit, category.c_str());
    SetDlgItemTextA(dialog, kNewCategoryEdit, newCategory.c_str());
  }
  EnableMapButtons(dialog);
}

// Rebuilds both tables from the list lines in their displayed order, the reverse of
// FillCategoryMap. Text still standing in the edits is not stored unless it was added or replaced
// first.
void StoreCategoryMap(HWND dialog, const CategoryMapWork& work) {
  std::vector<std::string> lines;
  const int count = LineCount(dialog);
  for (int i = 0; i < count; ++i) lines.push_back(LineText(dialog, i));
  LinesToCategoryTables(lines, *reinterpret_cast<CategoryTable*>(work.categories),
                        *reinterpret_cast<CategoryTable*>(work.newCategories));
  *work.addUnlisted = Checked(dialog, 1208);
}

void OnCategoryMapCommand(HWND dialog, int id, int code) {
  // Null until WM_INITDIALOG has stored it, so only the OK branch, which needs a running dialog,
  // dereferences it.
  const auto* work = reinterpret_cast<const CategoryMapWork*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (id) {
    case kCategoryEdit:
    case kNewCategoryEdit:
      if (code == EN_CHANGE) EnableMapButtons(dialog);
      break;
    case kLineList:
      if (code == LBN_SELCHANGE) CopySelectedLineToEdits(dialog);
      break;
    case IDC_CATMAP_ADD:
      AddLine(dialog);
      break;
    case IDC_CATMAP_REPLACE:
      ReplaceLine(dialog);
      break;
    case IDC_CATMAP_DELETE:
      DeleteLine(dialog);
      break;
    case IDOK:
      StoreCategoryMap(dialog, *work);
      EndDialog(dialog, 1);
      break;
    case IDCANCEL:
      EndDialog(dialog, 0);
      break;
    default:
      break;
  }
}

}  // namespace

INT_PTR CALLBACK CategoryMapDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Stored before the dialog is filled, so that commands sent from then on find the work
      // pointers.
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      FillCategoryMap(dialog, *reinterpret_cast<const CategoryMapWork*>(lParam));
      return TRUE;
    case WM_COMMAND:
      OnCategoryMapCommand(dialog, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

// The dialog is modal, so `work` on this stack frame outlives it. Returns 1 for OK; cancelling
// gives 0, and so does a dialog that could not be created, for which DialogBoxParamA returns -1 or
// 0.
int RunCategoryMap(HWND owner, char (*categories)[4], char (*newCategories)[4], int32_t* addUnlisted) {
  CategoryMapWork work{categories, newCategories, addUnlisted};
  const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CATEGORYMAP), owner,
                                         CategoryMapDlgProc, reinterpret_cast<LPARAM>(&work));
  return result == 1 ? 1 : 0;
}
