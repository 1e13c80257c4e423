// The file-purging panel ("MyFileMgrSetupClass"): the list of purged folders and the
// limits of the selected one.
#pragma once

#include <windows.h>

#include "base/configuration_block.h"

enum FilePurgePanelId {
  kPurgeList = 1,
  kPurgeNew = 2,
  kPurgeRename = 3,
  kPurgeDelete = 4,
  kPurgeFolderGroup = 5,
  kPurgeSelect = 6,
  kPurgeFolderText = 7,
  kPurgeWaterfallGroup = 8,
  kPurgeLimitCheck = 9,
  kPurgeLimitEdit = 10,
  kPurgeGroup = 11,
  kPurgeAgeCheck = 12,
  kPurgeDaysEdit = 13,
  kPurgeArchiveCheck = 16,
  kPurgeArchiveSelect = 17,
  kPurgeArchiveText = 18,
  kPurgeSubfolders = 19,
  kPurgeUnitList = 20,
  kPurgeDaysText = 21,
  kPurgeWaterfallCheck = 23,
  kPurgeWaterfallNumber = 26,
  kPurgeWaterfallUpDown = 27,
  kPurgeWaterfallInfo = 29,
};

struct FilePurgeControls {
  HWND panel = nullptr;
  HWND list = nullptr, newRecord = nullptr, rename = nullptr, remove = nullptr;
  HWND select = nullptr, folderText = nullptr, subfolders = nullptr;
  HWND limitCheck = nullptr, limitEdit = nullptr, unitList = nullptr;
  HWND ageCheck = nullptr, daysEdit = nullptr, daysText = nullptr;
  HWND waterfallCheck = nullptr, waterfallLabel = nullptr, waterfallNumber = nullptr, upDown = nullptr,
       waterfallInfo = nullptr;
  HWND archiveCheck = nullptr, archiveSelect = nullptr, archiveText = nullptr;
  bool recordsExist = false;
  bool filling = false;
  // Typed values not yet stored: stored and saved when the edit loses the focus,
  // before any other command of the panel, and when the panel goes.
  bool limitTyped = false;
  bool daysTyped = false;
  int32_t typedLimit = 0;
  int32_t typedDays = 0;
};

FilePurgeControls& FilePurgePanel();

void FillFilePurgePanel(FilePurgeControls* controls, ConfigurationBlock* configuration, int index, bool enable);
void EnableFilePurgeControls(FilePurgeControls* controls, bool enable);
// 1 when the panel must be refilled. Runs inside the caller's hold.
int HandleFilePurgeCommand(HWND window, int id, int code, FilePurgeControls* controls, int* selected);
// Stores and saves the typed limit and age (inside the caller's hold).
void StoreTypedPurgeValues(FilePurgeControls* controls, int selected);
// A keystroke in the limit or days edit: checked, the text put back when refused.
void CheckTypedPurgeValue(FilePurgeControls* controls, int id, int selected);
void RebuildFilePurgeList(FilePurgeControls* controls, int selected);
// The up-down control's position (the number of waterfall folders shown).
int GetWaterfallUpDownPosition(const FilePurgeControls* controls);
