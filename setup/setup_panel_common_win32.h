// What the three setup panels share: their fonts and brushes, control creation, the
// sunken light-grey panel, the channel and purge list rows, the cross toggle's hit
// test, saving the working configuration, and the dialogs they open (replaceable by
// tests, so that a test can answer a folder chooser or a prompt without a window).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr UINT WM_RECREATE_PANEL = 1127;
constexpr int kPanelControlId = 7;
constexpr int kPanelWidth = 626;
constexpr int kPanelHeight = 377;
constexpr int kPanelTop = 27;
constexpr int kCrossWidth = 20;
constexpr COLORREF kPanelGrey = PALETTERGB(192, 192, 192);
constexpr COLORREF kRowActive = PALETTERGB(200, 255, 200);
constexpr COLORREF kRowDisabled = PALETTERGB(255, 200, 200);
constexpr COLORREF kRowFrame = PALETTERGB(200, 100, 100);

// "MS Sans Serif" of 8 and 9 points and the light grey and white brushes, made on
// first use and kept for the process.
HFONT SetupFont8();
HFONT SetupFont9();
HBRUSH SetupGreyBrush();
HBRUSH SetupWhiteBrush();

// A child control with the font set; WS_CHILD | WS_VISIBLE added.
HWND MakePanelControl(HWND parent, const char* className, const char* text, DWORD style, DWORD exStyle, int x, int y,
                      int width, int height, int id, HFONT font);

// A text field of `fieldBytes` bytes (no NUL needed) as a string cut to outBytes - 1.
void CopyFieldText(char* out, size_t outBytes, const char* field, size_t fieldBytes);
// Sets the window text only when it differs (no flicker on refills).
void SetTextIfChanged(HWND control, const char* text);
// The whole panel: the page colour around the sunken light-grey bevel.
void PaintPanelBackground(HWND panel, HDC dc);
// One list item per record (text "1", item data the index), the selection set.
void RebuildRecordList(HWND list, int count, int selected);

// The panel background: the sunken light-grey bevel from (5, 3) to (621, 375), drawn
// with the program palette.
void PaintPanelBevel(HDC dc);
// WM_CTLCOLORSTATIC / WM_CTLCOLOREDIT: light grey, or white for `whiteControls`.
LRESULT PanelControlColour(HDC dc, HWND control, const HWND* whiteControls, int whiteCount);

// One row of the channel or purge list.
struct RecordRow {
  int number;           // shown as "%i"
  bool active;
  bool crossShown;
  const char* name;
  int nameWidth;        // pixels the name may take
  const char* folder;   // already shortened, from x 180
  const char* status;   // "ACTIVE" or "DISABLED"
};
void DrawRecordRow(const DRAWITEMSTRUCT* item, const RecordRow& row);
// The width of `text` in the list's font (for shortening the folder).
int ListTextWidth(HWND list, const char* text);

// A left-button press reported by WM_PARENTNOTIFY (`point` in the panel's client
// coordinates): true, with the item, when it falls strictly inside the rightmost 20
// pixels of the list's selected item.
bool IsCrossClickOnSelected(HWND panel, HWND list, LPARAM point, int* item);

// Saves the working configuration at the configuration path.
void SaveWorkingConfigurationNow();

// The dialogs the panels open. Tests replace them (null restores the real ones).
struct PanelDialogs {
  int (*selectFolder)(HWND owner, const char* caption, const char* startFolder, char* outFolder, size_t outBytes,
                      int32_t* optionKind, int32_t* option1, int32_t* option2, int32_t* option3);
  int (*promptText)(HWND owner, const char* caption, const char* label, char* text);
  int (*askYesNo)(HWND owner, const char* text, const char* caption);
  int (*askYesNoCancel)(HWND owner, const char* text, const char* caption);
};
const PanelDialogs& GetPanelDialogs();
void SetPanelDialogsForTests(const PanelDialogs* dialogs);

// True when the folder holds no entry at all (no file and no subfolder).
bool IsFolderWithoutEntries(const char* folder);
