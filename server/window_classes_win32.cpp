/*
 * Registers the program's window classes from one table, then the spin control. Each entry names
 * its background and icon by kind; these become handles at registration, after the two shared
 * brushes have been made. Entries without a procedure take it from the upper-layer hooks at that
 * moment, so hooks set later do not reach a class already registered. PageClassName then gives the
 * class that belongs to a page index.
 */
#include "server/window_classes_win32.h"

#include "server/activity_page_win32.h"
#include "server/logo_window_win32.h"
#include "server/main_window_win32.h"
#include "server/panel_drawing_win32.h"
#include "server/progress_bar_win32.h"
#include "server/spin_control_win32.h"
#include "server/stand_ins_win32.h"
#include "server/static_text_win32.h"
#include "server/statistics_page_win32.h"
#include "server/tab_layout.h"
#include "server/upper_layer_hooks_win32.h"

namespace {

// Made once by RegisterWindowClasses and then used by the registered classes, so whoever gets
// g_darkBrush from GetProgramDarkBrush must not delete it.
HBRUSH g_darkBrush = nullptr;
HBRUSH g_activityBrush = nullptr;

enum Background { kLightGreyStock, kBlackStock, kGreyStock, kDarkBrush, kActivityBrush, kNullBrush };
enum ClassIcon { kNoIcon, kProgramIcon, kApplicationIcon };

struct WindowClassEntry {
  const char* name;
  WNDPROC procedure;
  Background background;
  ClassIcon icon;
  bool mainMenu;
  int windowBytes;  // per-window state of the class's own procedure
};

// The setup classes (procedure null here) take theirs from the upper-layer hooks.
const WindowClassEntry kWindowClasses[] = {
    {kMainWindowClass, MainWndProc, kLightGreyStock, kProgramIcon, true, 0},
    {"MyProgressClass", ProgressBarWndProc, kBlackStock, kApplicationIcon, false, kProgressBarWindowBytes},
    {"MySetupClass", nullptr, kDarkBrush, kNoIcon, false, 0},
    {"MyConvSetup1Class", nullptr, kNullBrush, kNoIcon, false, 0},
    {"MyConvSetup3Class", nullptr, kNullBrush, kNoIcon, false, 0},
    {"MyFileMgrSetupClass", nullptr, kNullBrush, kNoIcon, false, 0},
    {"MyActivityClass", ActivityPageWndProc, kActivityBrush, kNoIcon, false, kActivityPageWindowBytes},
    {"MyStatsClass", StatisticsPageWndProc, kDarkBrush, kNoIcon, false, 0},
    {kLogoClassName, LogoWndProc, kGreyStock, kNoIcon, false, 0},
    {"MyStatic", StaticTextWndProc, kGreyStock, kNoIcon, false, kStaticTextWindowBytes},
};

// Indexed by the current page.
const char* const kPageClasses[kPageTabCount] = {"MyActivityClass", "MySetupClass", "MyStatsClass"};

HBRUSH BrushFor(Background background) {
  switch (background) {
    case kLightGreyStock:
      return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    case kBlackStock:
      return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    case kGreyStock:
      return static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    case kDarkBrush:
      return g_darkBrush;
    case kActivityBrush:
      return g_activityBrush;
    case kNullBrush:
      // This brush paints nothing when the background is erased, so what was there stays until the
      // window itself paints.
      return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  return nullptr;
}

HICON IconFor(HINSTANCE instance, ClassIcon icon) {
  if (icon == kProgramIcon) return LoadIconA(instance, kProgramIconResource);
  if (icon == kApplicationIcon) return LoadIcon(nullptr, IDI_APPLICATION);
  return nullptr;
}

WNDPROC HookedProcedure(const char* name) {
  const UpperLayerHooks& hooks = GetUpperLayerHooks();
  if (!lstrcmpA(name, "MySetupClass")) return hooks.setupWindowProc;
  if (!lstrcmpA(name, "MyConvSetup1Class")) return hooks.channelPanelProc;
  if (!lstrcmpA(name, "MyConvSetup3Class")) return hooks.errorFolderPanelProc;
  // Any name not matched above ends here, so a further entry with a null procedure needs a test of
  // its own.
  return hooks.filePurgePanelProc;
}

bool Register(HINSTANCE instance, const WindowClassEntry& entry) {
  WNDCLASSA wc = {};
  // A change of width or height repaints the whole window, not just the part uncovered.
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = entry.procedure ? entry.procedure : HookedProcedure(entry.name);
  wc.cbWndExtra = entry.windowBytes;
  wc.hInstance = instance;
  wc.hIcon = IconFor(instance, entry.icon);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = BrushFor(entry.background);
  wc.lpszMenuName = entry.mainMenu ? MAKEINTRESOURCEA(kMainMenuResource) : nullptr;
  wc.lpszClassName = entry.name;
  // A class already there counts as success, which lets RegisterWindowClasses run again, but that
  // class keeps its first procedure and brush.
  return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

bool RegisterWindowClasses(HINSTANCE instance) {
  if (!g_darkBrush) g_darkBrush = CreateSolidBrush(kPageBlueGrey);
  if (!g_activityBrush) g_activityBrush = CreateSolidBrush(kPageBlueGrey);
  bool all = true;
  // Register stands before && so that it runs for each entry even after one has failed.
  for (const WindowClassEntry& entry : kWindowClasses) all = Register(instance, entry) && all;
  all = RegisterSpinControl(instance) && all;
  return all;
}

HBRUSH GetProgramDarkBrush() { return g_darkBrush; }

// Page 2, which TabPageForButtonId gives for button 1002, yields MyStatsClass; 3 or -1 yields
// null.
const char* PageClassName(int page) { return page >= 0 && page < kPageTabCount ? kPageClasses[page] : nullptr; }
