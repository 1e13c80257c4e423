// Color Balance step of the profile editor: from a slider step (WM_VSCROLL) to the end
// of the next paint of the page (store, model rebuild, four ink previews, the ink bars),
// 500 steps in the real sheet, against the 16 ms of one 60 Hz frame. Run under Wine
// with a display: wine build/win/bin/profile_editor_bench.exe
#include <windows.h>

#include <prsht.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "colour/profile_record.h"
#include "profile_editor/profile_editor_pages_win32.h"
#include "profile_editor/profile_editor_sheet_win32.h"

namespace {

constexpr int kSteps = 500;
std::vector<double> g_times;
bool g_done = false;

void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD) {
  if (g_done) return;
  HWND sheet = GetActiveWindow();
  if (!sheet) return;
  HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  if (!page) return;
  g_done = true;
  KillTimer(nullptr, timer);
  HWND bar = GetDlgItem(page, 0);
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  for (int i = 0; i < kSteps; ++i) {
    QueryPerformanceCounter(&start);
    SendMessageA(page, WM_VSCROLL, (i / 40) % 2 ? SB_LINEDOWN : SB_LINEUP, reinterpret_cast<LPARAM>(bar));
    UpdateWindow(page);
    GdiFlush();
    QueryPerformanceCounter(&end);
    g_times.push_back(1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart);
  }
  SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

}  // namespace

int main() {
  ProfileRecord* record = nullptr;
  if (NewProfileRecord(&record) != kProfileOk) return 1;
  SetEditedProfile(record);
  SetTimer(nullptr, 0, 100, Tick);
  RunProfileEditorSheet(nullptr, "bench");
  SetEditedProfile(nullptr);
  FreeProfileRecord(&record);
  if (g_times.empty()) return 1;
  std::sort(g_times.begin(), g_times.end());
  const double p50 = g_times[g_times.size() / 2], p95 = g_times[g_times.size() * 95 / 100];
  std::printf("Color Balance step to painted: median %.2f ms, 95th percentile %.2f ms (budget 16 ms) over %zu steps\n",
              p50, p95, g_times.size());
  return p95 <= 16.0 ? 0 : 2;
}
