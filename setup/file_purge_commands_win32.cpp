// Commands of the file-purging panel, inside the caller's engine hold. A change is
// made on a copy of the record, stored back and saved at once.
#include <cstdio>
#include <cstring>

#include "base/configuration_access.h"
#include "base/folder_ownership.h"
#include "base/language_strings.h"
#include "base/purge_panel_rules.h"
#include "server/program_shell_win32.h"
#include "server/working_configuration.h"
#include "setup/file_purge_panel_win32.h"
#include "setup/page_checks_win32.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_panel_common_win32.h"

namespace {

// Carries out the panel's commands on the purge records of the working configuration.
// HandleFilePurgeCommand brings the selected index into range and passes the command to one
// handler, which asks the user where needed, changes the record and saves. A result of 1 tells the
// caller to refill the panel, 0 that there is nothing new to show. Creating and deleting also
// rebuild the list and may move the selection through the caller's pointer, so the index must be
// read again afterwards.
ConfigurationBlock* Block() { return GetWorkingConfiguration(); }

void StoreAndSave(const FilePurgeRecord& record, int index) {
  SetFilePurgeRecord(Block(), &record, index);
  SaveWorkingConfigurationNow();
}

// A folder that purging may work on, else the refusal box.
bool AcceptPurgeFolder(HWND window, const char* folder, const char* caption) {
  // The storable check comes first. A path it rejects returns without the refusal box below, which
  // is for folders that could be stored but must not be purged.
  if (!CheckStorablePath(window, folder, caption, false)) return false;
  if (IsPurgeableFolder(folder, GetProgramFolder())) return true;
  char text[1024];
  std::snprintf(text, sizeof text, LanguageFormat(IDS_NOPURGEFOLDER), folder);
  SetupMessageBox(window, text, caption, MB_OK | MB_ICONWARNING);
  return false;
}

bool ChooseFolder(HWND window, const char* caption, const char* start, char* chosen, size_t bytes) {
  chosen[0] = 0;
  return GetPanelDialogs().selectFolder(window, caption, start, chosen, bytes, nullptr, nullptr, nullptr, nullptr) != 0;
}

int NewRecord(HWND window, FilePurgeControls* c, int* selected) {
  char name[64] = "";
  if (!GetPanelDialogs().promptText(window, LanguageText(IDS_NEWFOLDER), LanguageText(IDS_NEWFOLDERNAME), name)) return 0;
  // Cuts the name to 32 characters: of 40 typed, the last 8 are lost.
  name[32] = 0;
  char start[300] = "";
  const int count = GetFilePurgeCount(Block());
  // The dialog starts from the selected record's folder; with no valid selection, as in an empty
  // list, start stays empty.
  if (*selected >= 0 && *selected < count) CopyFieldText(start, 256, GetFilePurgeFolder(Block(), *selected), 351);
  const char* caption = LanguageText(IDS_FRAMEINPUT);
  char folder[MAX_PATH + 1];
  if (!ChooseFolder(window, caption, start, folder, sizeof folder) || !AcceptPurgeFolder(window, folder, caption)) {
    return 0;
  }
  MarkConfigurationChanged();
  FilePurgeRecord record;
  InitFilePurgeRecord(&record, name, folder);
  if (AddFilePurgeRecord(Block(), &record) <= 0) return 0;
  SaveWorkingConfigurationNow();
  *selected = GetFilePurgeCount(Block()) - 1;
  RebuildFilePurgeList(c, *selected);
  c->recordsExist = true;
  // Needed after the first record, when these controls were disabled. It switches on all of them;
  // the refill that follows the result 1 then disables those whose option is off.
  EnableFilePurgeControls(c, true);
  return 1;
}

int RenameRecord(HWND window, FilePurgeControls* c, int index) {
  FilePurgeRecord record;
  GetFilePurgeCopy(Block(), &record, index);
  char name[64] = "";
  CopyFieldText(name, 33, record.name, sizeof record.name);
  if (!GetPanelDialogs().promptText(window, LanguageText(IDS_NEWFOLDER), LanguageText(IDS_NEWFOLDERNAME), name)) return 0;
  // Clears the whole field, so no end of a longer old name remains behind a shorter new one.
  std::memset(record.name, 0, sizeof record.name);
  CopyFieldText(record.name, sizeof record.name, name, sizeof name);
  StoreAndSave(record, index);
  // Rows are drawn from the records, so a repaint shows the new name without a rebuild.
  InvalidateRect(c->list, nullptr, TRUE);
  return 1;
}

int DeleteRecord(HWND window, FilePurgeControls* c, int* selected) {
  FilePurgeRecord record;
  GetFilePurgeCopy(Block(), &record, *selected);
  char name[sizeof record.name + 1];
  CopyFieldText(name, sizeof name, record.name, sizeof record.name);
  char question[256];
  std::snprintf(question, sizeof question, "%s %s ?", LanguageText(IDS_DELETESURE), name);
  if (!GetPanelDialogs().askYesNo(window, question, LanguageText(IDS_DELETEFOLDER))) return 0;
  DeleteFilePurgeRecord(Block(), *selected);
  SaveWorkingConfigurationNow();
  const int count = GetFilePurgeCount(Block());
  // Deleting the last of 3 records leaves a count of 2 and moves the index from 2 to 1; deleting
  // the only one gives -1, meaning no selection.
  if (*selected > count - 1) *selected = count - 1;
  RebuildFilePurgeList(c, *selected);
  if (count == 0) {
    c->recordsExist = false;
    EnableFilePurgeControls(c, false);
  }
  return 1;
}

int SelectPurgedFolder(HWND window, int index) {
  FilePurgeRecord record;
  GetFilePurgeCopy(Block(), &record, index);
  char start[300];
  CopyFieldText(start, 256, record.folder, sizeof record.folder);
  const char* caption = LanguageText(IDS_FRAMEINPUT);
  char folder[MAX_PATH + 1];
  if (!ChooseFolder(window, caption, start, folder, sizeof folder) || !AcceptPurgeFolder(window, folder, caption)) {
    return 0;
  }
  std::memset(record.folder, 0, sizeof record.folder);
  // Copies no terminator; the zeros left by the memset end a path shorter than the field.
  std::memcpy(record.folder, folder, std::strlen(folder));
  StoreAndSave(record, index);
  return 1;
}

int SelectArchiveFolder(HWND window, int index) {
  FilePurgeRecord record;
  GetFilePurgeCopy(Block(), &record, index);
  char start[sizeof record.targetFolder + 1];
  CopyFieldText(start, sizeof start, record.targetFolder, sizeof record.targetFolder);
  const char* caption = LanguageText(IDS_FRAMEIMAGE);
  char folder[MAX_PATH + 1];
  if (!ChooseFolder(window, caption, start, folder, sizeof folder) || !CheckStorablePath(window, folder, caption, false)) {
    return 0;
  }
  std::memset(record.targetFolder, 0, sizeof record.targetFolder);
  std::memcpy(record.targetFolder, folder, std::strlen(folder));
  StoreAndSave(record, index);
  return 1;
}

// The check boxes and the unit list: the change on a copy, stored and saved.
int ChangeRecord(FilePurgeControls* c, int id, int index) {
  FilePurgeRecord record;
  // The cases below edit this copy, and the returns inside the switch leave before StoreAndSave,
  // so the stored record stays untouched by them.
  GetFilePurgeCopy(Block(), &record, index);
  switch (id) {
    case kPurgeLimitCheck:
      FlipPurgeLimit(&record);
      break;
    case kPurgeAgeCheck:
      FlipPurgeAge(&record);
      break;
    case kPurgeArchiveCheck:
      record.move = record.move ? 0 : 1;
      break;
    case kPurgeSubfolders:
      record.includeSubfolders = record.includeSubfolders ? 0 : 1;
      break;
    case kPurgeWaterfallCheck:
      FlipWaterfall(&record);
      break;
    case kPurgeUnitList: {
      const LRESULT unit = SendMessageA(c->unitList, CB_GETCURSEL, 0, 0);
      // No entry chosen (CB_ERR is -1): nothing is stored, but 1 makes the caller refill the
      // panel.
      if (unit < 0) return 1;
      // The list index is the stored flag: 0 for the files entry, 1 for the megabytes entry, in
      // the order the panel added them.
      record.limitInMegabytes = static_cast<int32_t>(unit);
      break;
    }
    case kPurgeWaterfallUpDown:
      record.generationCount = GetWaterfallUpDownPosition(c);
      break;
    default:
      return 0;
  }
  StoreAndSave(record, index);
  return 1;
}

int SelectRecord(FilePurgeControls* c, int* selected) {
  const LRESULT item = SendMessageA(c->list, LB_GETCURSEL, 0, 0);
  if (item == LB_ERR) return 0;
  *selected = static_cast<int>(SendMessageA(c->list, LB_GETITEMDATA, item, 0));
  InvalidateRect(c->list, nullptr, TRUE);
  // The waterfall picture is drawn only while painting, so the panel must repaint to match the new
  // record.
  InvalidateRect(c->panel, nullptr, FALSE);
  return 1;
}

}  // namespace

int HandleFilePurgeCommand(HWND window, int id, int code, FilePurgeControls* c, int* selected) {
  (void)code;
  // Handled before the count check, because creating the first record must work with none present.
  if (id == kPurgeNew) return NewRecord(window, c, selected);
  const int count = GetFilePurgeCount(Block());
  if (count <= 0) return 0;
  // With 2 records, an index of 5 becomes 1 and -1 becomes 0; the handlers below rely on a valid
  // index.
  if (*selected > count - 1) *selected = count - 1;
  if (*selected < 0) *selected = 0;
  switch (id) {
    case kPurgeList:
      return SelectRecord(c, selected);
    case kPurgeRename:
      return RenameRecord(window, c, *selected);
    case kPurgeDelete:
      return DeleteRecord(window, c, selected);
    case kPurgeSelect:
      return SelectPurgedFolder(window, *selected);
    case kPurgeArchiveSelect:
      return SelectArchiveFolder(window, *selected);
    case kPurgeLimitEdit:
    case kPurgeDaysEdit:
      return 1;  // the typed value was stored before the command
    default:
      return ChangeRecord(c, id, *selected);
  }
}
