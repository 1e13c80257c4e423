// One spin step on the profile editor's Contrast Curves page, from the WM_VSCROLL to the
// end of the next paint of the curve area (store, mean of the middle points, the five
// curves and the highlight), 500 steps; prints the median, the 95th percentile and the
// 16 ms frame it is held against. No other program draws these charts, so the frame
// budget is the reference.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "colour/profile_record.h"
#include "profile_editor/profile_editor_pages_win32.h"
#include "resources/profile_editor_ids.h"
#include "server/program_fonts_win32.h"
#include "server/spin_control_win32.h"

namespace {

// The page on the editor's empty page template, as the editor sheet hosts it.
INT_PTR CALLBACK HostPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return static_cast<INT_PTR>(ContrastCurvesPageProc(page, message == WM_INITDIALOG ? WM_CREATE : message, wParam, lParam));
}

}  // namespace

int main() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  RegisterSpinControl(instance);
  CreateProgramFonts();
  ProfileRecord* record = nullptr;
  if (NewProfileRecord(&record) != 0) return 1;
  SetEditedProfile(record);
  HWND host = CreateWindowExA(0, "STATIC", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 480, 330, nullptr, nullptr,
                              instance, nullptr);
  HWND page = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_PROFILEPAGE), host, HostPage, 0);
  if (!page) return 1;
  EnableWindow(page, TRUE);
  ShowWindow(page, SW_SHOW);
  UpdateWindow(page);
  HWND spin = GetDlgItem(page, 207);  // the 50 % point
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> ms;
  for (int i = 0; i < 500; ++i) {
    const int code = (i / 25) % 2;  // 25 steps up, 25 down
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    SendMessageA(page, WM_VSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(spin));
    UpdateWindow(page);
    GdiFlush();
    QueryPerformanceCounter(&end);
    ms.push_back(1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
  }
  std::sort(ms.begin(), ms.end());
  std::printf("contrast page spin step to painted: median %.2f ms, 95th percentile %.2f ms, frame 16.67 ms, ratio %.2f\n",
              ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms[ms.size() * 95 / 100] / 16.67);
  DestroyWindow(host);
  SetEditedProfile(nullptr);
  FreeProfileRecord(&record);
  return 0;
}
