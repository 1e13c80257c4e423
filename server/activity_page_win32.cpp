/*
 * Builds and runs a window that shows a log, a queue and the progress of the file being converted.
 * Creation allocates one state block, hangs it on the window and registers the window for engine
 * events; the window procedure then finds the block again for each message. Button commands change
 * the shared configuration block first and bring the lists into line afterwards. Engine events
 * take a snapshot of the status and go through a table to one display function each. Destruction
 * undoes the registration before the state is freed.
 */
#include "server/activity_page_win32.h"

#include <cstring>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "base/language_strings.h"
#include "base/memory.h"
#include "server/activity_page_drawing_win32.h"
#include "server/activity_texts.h"
#include "server/engine_events.h"
#include "server/history_printing.h"
#include "server/program_shell_win32.h"
#include "server/progress_bar_win32.h"

namespace {

// Must differ from each LanguageKey used in the table, because both share the text field.
constexpr int kNoText = -1;

enum ControlFont { kNoFont, kNormalFont, kSemiboldFont };

struct ControlPlace {
  const char* className;
  int id;
  int x, y, width, height;
  DWORD style;
  DWORD extendedStyle;
  int text;  // a LanguageKey, or kNoText
  ControlFont font;
};

// There is no LBS_SORT here, and the page depends on that: history lines must stay in log order,
// and a waiting line's number is turned into a queue index. Sorting would make the buttons act on
// the wrong entry.
constexpr DWORD kListStyle = WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
constexpr DWORD kButtonStyle = WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kPathStyle = SS_LEFTNOWORDWRAP | SS_NOPREFIX;

// The page's controls in creation order, in page coordinates.
const ControlPlace kControls[] = {
    {"LISTBOX", kActivityHistoryList, 5, 20, 511, 136, kListStyle, WS_EX_CLIENTEDGE, kNoText, kNormalFont},
    {"BUTTON", kActivityPrintLog, 526, 20, 95, 24, kButtonStyle, 0, IDS_LOGPRNT, kNoFont},
    {"BUTTON", kActivityClearLog, 526, 52, 95, 24, kButtonStyle, 0, IDS_LOGCLEAR, kNoFont},
    {"BUTTON", kActivitySourceFrame, 10, 156, 432, 40, BS_GROUPBOX, 0, IDS_SFRAME, kNormalFont},
    {"STATIC", kActivitySourceText, 15, 172, 422, 17, kPathStyle, 0, kNoText, kSemiboldFont},
    {"BUTTON", kActivityTargetFrame, 10, 204, 432, 40, BS_GROUPBOX, 0, IDS_TFRAME, kNormalFont},
    {"STATIC", kActivityTargetText, 15, 220, 422, 17, kPathStyle, 0, kNoText, kSemiboldFont},
    {"BUTTON", kActivityConvertingFrame, 452, 156, 164, 88, BS_GROUPBOX, 0, IDS_PFRAME, kNormalFont},
    {"MyProgressClass", kActivityProgressBar, 457, 224, 154, 15, 0, 0, kNoText, kNoFont},
    {"LISTBOX", kActivityWaitingList, 5, 276, 511, 136, kListStyle, WS_EX_CLIENTEDGE, kNoText, kNormalFont},
    {"BUTTON", kActivityCancelJob, 526, 276, 95, 24, kButtonStyle, 0, IDS_WAITCANCEL, kNoFont},
    {"BUTTON", kActivityPutJobFirst, 526, 308, 95, 24, kButtonStyle, 0, IDS_WAITFIRST, kNoFont},
};

// Everything the page owns; on the counted heap, its address in the window bytes.
struct ActivityPage {
  // Holds the fonts and the grey brush that the controls and the colour messages use, so it has to
  // live as long as the controls do.
  ActivityPageLook look;
  HWND history;
  HWND waiting;
  HWND source;
  HWND target;
  HWND bar;
  // The queue as the waiting list shows it: line s is entry s + 1.
  int shownCount;
  // Kept after the list is filled, because cancelling and promoting hand the queue the entry the
  // operator saw, not just its position.
  JobQueueEntry shown[kMaxJobQueueEntries];
};

// Null before OnCreate has stored the pointer and again after OnDestroy has cleared it; the window
// procedure relies on this to pass early and late messages to the default handler.
ActivityPage* PageOf(HWND window) { return reinterpret_cast<ActivityPage*>(GetWindowLongPtrA(window, 0)); }

ConfigurationBlock* Block() { return GetWorkingConfiguration(); }

// Null for kNoFont, in which case CreateControl sends no WM_SETFONT and the control keeps its
// default font.
HFONT FontFor(const ActivityPageLook& look, ControlFont font) {
  return font == kNormalFont ? look.normalFont : (font == kSemiboldFont ? look.semiboldFont : nullptr);
}

void CreateControl(HWND window, const ControlPlace& place, const ActivityPageLook& look) {
  const char* text = place.text == kNoText ? "" : LanguageText(static_cast<LanguageKey>(place.text));
  // For a child window the menu argument carries the control id, which OnCreate uses to find the
  // control again and WM_COMMAND reports back.
  HWND control = CreateWindowExA(place.extendedStyle, place.className, text, WS_CHILD | WS_VISIBLE | place.style,
                                 place.x, place.y, place.width, place.height, window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)),
                                 reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)), nullptr);
  HFONT font = FontFor(look, place.font);
  if (control && font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

// Keeps the newest lines in view. With 8 lines the top index becomes 3, so the view starts at the
// fifth line from the end; an empty list gives 0.
void ScrollHistory(ActivityPage* page) {
  const int count = static_cast<int>(SendMessageA(page->history, LB_GETCOUNT, 0, 0));
  SendMessageA(page->history, LB_SETTOPINDEX, HistoryTopIndex(count), 0);
}

void AddHistoryLine(ActivityPage* page, int index) {
  char line[kHistoryLineBytes];
  if (GetHistoryLogLine(Block(), line, index)) SendMessageA(page->history, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
}

void FillHistoryList(ActivityPage* page) {
  // Filled without a repaint per line: a full log is 256 lines.
  SendMessageA(page->history, WM_SETREDRAW, FALSE, 0);
  // Emptied first, so that the list can be filled again without doubling its lines.
  SendMessageA(page->history, LB_RESETCONTENT, 0, 0);
  const int count = GetHistoryLogCount(Block());
  for (int i = 0; i < count; ++i) AddHistoryLine(page, i);
  SendMessageA(page->history, WM_SETREDRAW, TRUE, 0);
  ScrollHistory(page);
  InvalidateRect(page->history, nullptr, TRUE);
}

void SetWaitingLine(ActivityPage* page, int line, bool insert) {
  char text[kFormattedQueueEntryBytes];
  FormatJobQueueEntryText(Block(), &page->shown[line + 1], text);
  const UINT message = insert ? LB_INSERTSTRING : LB_ADDSTRING;
  SendMessageA(page->waiting, message, insert ? static_cast<WPARAM>(line) : 0, reinterpret_cast<LPARAM>(text));
}

// One line per waiting entry, from a copy of the queue taken at once.
// The list is refilled on every queued and finished file, so without a repaint per
// line: the engine waits for the page while it does this.
void RebuildWaitingList(ActivityPage* page) {
  SendMessageA(page->waiting, WM_SETREDRAW, FALSE, 0);
  SendMessageA(page->waiting, LB_RESETCONTENT, 0, 0);
  page->shownCount = CopyJobQueueEntries(Block(), page->shown, kMaxJobQueueEntries);
  for (int line = 0; line + 1 < page->shownCount; ++line) SetWaitingLine(page, line, false);
  SendMessageA(page->waiting, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(page->waiting, nullptr, TRUE);
}

// The selected waiting line when its entry is shown; -1 otherwise.
int SelectedWaitingLine(const ActivityPage* page) {
  const int line = static_cast<int>(SendMessageA(page->waiting, LB_GETCURSEL, 0, 0));
  // LB_GETCURSEL answers LB_ERR, which is -1, when nothing is selected. The upper test keeps line
  // + 1 inside the entries that were copied.
  return line >= 0 && line + 1 < page->shownCount ? line : -1;
}

void SelectWaitingLine(ActivityPage* page, int line) { SendMessageA(page->waiting, LB_SETCURSEL, line, 0); }

// Marks the file of the selected line cancelled and shows it so; when the queue no
// longer holds that file there, the list is shown afresh and nothing changes.
void OnCancelJob(ActivityPage* page) {
  const int line = SelectedWaitingLine(page);
  if (line < 0) return;
  // A reference into the page's copy, so the state set below is what SetWaitingLine formats.
  // RebuildWaitingList overwrites the same array, hence the return straight after it.
  JobQueueEntry& entry = page->shown[line + 1];
  if (!CancelShownJobQueueEntry(Block(), line + 1, &entry)) {
    RebuildWaitingList(page);
    return;
  }
  entry.state = kJobQueueCancelled;
  // A list box cannot change the text of a line in place, so the line is deleted and inserted
  // again. Deleting the selected line drops the selection, which is why it is set once more at the
  // end.
  SendMessageA(page->waiting, LB_DELETESTRING, line, 0);
  SetWaitingLine(page, line, true);
  SelectWaitingLine(page, line);
}

void OnPutJobFirst(ActivityPage* page) {
  const int line = SelectedWaitingLine(page);
  if (line < 0) return;
  // The outcome is kept because the list is rebuilt either way: a refused request also means that
  // the shown copy may be out of date. Rebuilding clears the selection, and only a successful move
  // sets it again, at the same line number.
  const bool moved = PromoteShownJobQueueEntry(Block(), line + 1, &page->shown[line + 1]) != 0;
  RebuildWaitingList(page);
  if (moved) SelectWaitingLine(page, line);
}

void OnPrintLog(HWND window) {
  if (PrintHistoryLog(window) != 0) {
    MessageBoxA(window, kPrintLogFailedText, kPrintLogFailedCaption, MB_OK | MB_ICONWARNING);
  }
}

// The configuration is saved at once, so that the cleared log stays cleared.
void OnClearLog(ActivityPage* page) {
  ConfigurationBlock* block = Block();
  if (!block) return;
  // Cleared before saving, since the save writes this same block. Without a block the function has
  // already returned and the visible list is left alone.
  ClearHistoryLog(block);
  SendMessageA(page->history, LB_RESETCONTENT, 0, 0);
  SaveConfiguration(block, GetConfigurationPath());
}

// Looks at the control id only, not at the notification code. The lists send notifications too
// because of LBS_NOTIFY; their ids end in the default case.
void OnCommand(HWND window, ActivityPage* page, int id) {
  switch (id) {
    case kActivityPrintLog:
      OnPrintLog(window);
      break;
    case kActivityClearLog:
      OnClearLog(page);
      break;
    case kActivityCancelJob:
      OnCancelJob(page);
      break;
    case kActivityPutJobFirst:
      OnPutJobFirst(page);
      break;
    default:
      break;
  }
}

// Engine events: the page reads the status block the engine wrote (the engine waits
// meanwhile) and shows what changed.
struct EventView {
  HWND window;
  ActivityPage* page;
  // Refers to a local of OnEngineEvent, so a view is valid only during the call and must not be
  // stored.
  const EngineStatusBlock& status;
  int percent;
};

void ShowFileStarted(const EventView& v) { SetWindowTextA(v.page->source, v.status.sourceText); }

void ShowConverted(const EventView& v) {
  // The bar gets -1 here and when a file is done, where the progress events send a percentage.
  SendMessageA(v.page->bar, WM_SET_PROGRESS, static_cast<WPARAM>(-1), 0);
  SetWindowTextA(v.page->source, v.status.sourceText);
  SetWindowTextA(v.page->target, v.status.targetText);
}

void ShowTableProgress(const EventView& v) {
  SendMessageA(v.page->bar, WM_SET_PROGRESS, static_cast<WPARAM>(v.percent), 0);
  DrawConversionPhase(v.window, v.page->look, LanguageText(IDS_CALCOL));
}

void ShowOutputProgress(const EventView& v) {
  SendMessageA(v.page->bar, WM_SET_PROGRESS, static_cast<WPARAM>(v.percent), 0);
  char phase[kPhaseTextBytes];
  FormatConversionPhase(v.status.inputModeCode, v.status.outputModeCode, phase, sizeof phase);
  DrawConversionPhase(v.window, v.page->look, phase);
}

void ShowFileDone(const EventView& v) {
  SendMessageA(v.page->bar, WM_SET_PROGRESS, static_cast<WPARAM>(-1), 0);
  SetWindowTextA(v.page->source, "");
  SetWindowTextA(v.page->target, "");
  // Refills the whole waiting list, while the history only gains its newest line: with 12 lines in
  // the log, index 11 is appended. An empty log adds nothing.
  RebuildWaitingList(v.page);
  const int count = GetHistoryLogCount(Block());
  if (count > 0) AddHistoryLine(v.page, count - 1);
  ScrollHistory(v.page);
  DrawConversionPhase(v.window, v.page->look, nullptr);
}

void ShowQueueChanged(const EventView& v) { RebuildWaitingList(v.page); }

void ShowHistoryDropped(const EventView& v) {
  // Removes the top line, the oldest one shown, so that the list follows the log without being
  // refilled.
  SendMessageA(v.page->history, LB_DELETESTRING, 0, 0);
  ScrollHistory(v.page);
}

struct EventAction {
  int event;
  void (*show)(const EventView& view);
};

// To handle another event, add a row with its function; an event without a row is ignored.
const EventAction kEventActions[] = {
    {ENGINE_EVENT_FILE_STARTED, ShowFileStarted},       {ENGINE_EVENT_CONVERTED, ShowConverted},
    {ENGINE_EVENT_TABLE_PROGRESS, ShowTableProgress},   {ENGINE_EVENT_OUTPUT_PROGRESS, ShowOutputProgress},
    {ENGINE_EVENT_FILE_DONE, ShowFileDone},             {ENGINE_EVENT_QUEUED, ShowQueueChanged},
    {ENGINE_EVENT_HISTORY_DROPPED, ShowHistoryDropped},
};

void OnEngineEvent(HWND window, ActivityPage* page, int event, int percent) {
  EngineStatusBlock status;
  // Without a status the display functions get zeros instead of uninitialised stack memory.
  if (!GetEngineStatus(Block(), &status)) std::memset(&status, 0, sizeof status);
  const EventView view = {window, page, status, percent};
  for (const EventAction& action : kEventActions) {
    if (action.event == event) action.show(view);
  }
}

bool OnCreate(HWND window) {
  auto* page = static_cast<ActivityPage*>(MemAlloc(sizeof(ActivityPage)));
  // Zeroed so that handles not yet looked up are null and the shown count is 0 while the controls
  // are being created.
  std::memset(page, 0, sizeof *page);
  // Stored before the controls exist, so that messages they send to their parent during creation
  // already find the page.
  SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(page));
  // Has to come before the controls, which are given its fonts.
  CreateActivityPageLook(&page->look);
  for (const ControlPlace& place : kControls) CreateControl(window, place, page->look);
  page->history = GetDlgItem(window, kActivityHistoryList);
  page->waiting = GetDlgItem(window, kActivityWaitingList);
  page->source = GetDlgItem(window, kActivitySourceText);
  page->target = GetDlgItem(window, kActivityTargetText);
  page->bar = GetDlgItem(window, kActivityProgressBar);
  SetTimer(window, kActivityTimerId, kActivityTimerMs, nullptr);
  RebuildWaitingList(page);
  // Registered only once the control handles are stored, because the event functions send to them
  // without checking.
  SetStatusWindow(Block(), window);
  FillHistoryList(page);
  // A false result makes WM_CREATE answer -1. Windows then destroys the window, and WM_DESTROY
  // releases what was set up here.
  return page->history && page->waiting && page->bar;
}

void OnDestroy(HWND window) {
  KillTimer(window, kActivityTimerId);
  // Deregisters only itself: if another window has registered since, that registration stays.
  if (GetStatusWindow(Block()) == window) SetStatusWindow(Block(), nullptr);
  ActivityPage* page = PageOf(window);
  // Cleared before the memory is freed, so that messages arriving during or after destruction do
  // not reach a dead page.
  SetWindowLongPtrA(window, 0, 0);
  if (!page) return;
  DeleteActivityPageLook(&page->look);
  MemFree(page);
}

LRESULT OnControlColour(ActivityPage* page, HDC dc) {
  // The text background colour and the returned brush work together: the first fills behind the
  // letters, the second the rest of the control. The brush is kept in the look, so none is created
  // per message.
  SetBkColor(dc, kActivityGrey);
  return reinterpret_cast<LRESULT>(page->look.greyBrush);
}

}  // namespace

LRESULT CALLBACK ActivityPageWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return OnCreate(window) ? 0 : -1;
  if (message == WM_DESTROY) {
    OnDestroy(window);
    return 0;
  }
  ActivityPage* page = PageOf(window);
  if (!page) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      PaintActivityPage(window, page->look, page->history, page->waiting);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole page
    case WM_TIMER:
      if (wParam == kActivityTimerId) DrawMemoryUse(window, page->look);
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
      return OnControlColour(page, reinterpret_cast<HDC>(wParam));
    case WM_COMMAND:
      OnCommand(window, page, LOWORD(wParam));
      return 0;
    case WM_ENGINE_EVENT:
      OnEngineEvent(window, page, static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
