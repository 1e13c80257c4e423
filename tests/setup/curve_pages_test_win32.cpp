// The profile editor's curve pages, run as real windows over a profile record.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "colour/profile_record.h"
#include "colour/profile_settings.h"
#include "profile_editor/profile_editor_pages_win32.h"
#include "resources/profile_editor_ids.h"
#include "server/program_fonts_win32.h"
#include "server/spin_control_win32.h"
#include "tests/support/window_shot_win32.h"

namespace {

// Each test builds a page on a bare host window over a fresh profile record, which the page
// reaches through SetEditedProfile rather than a parameter. Input goes in as control messages to
// the lists, boxes and spins. The outcome is read from the record, from the page's own controls,
// or from both. SetUp has to finish before a page is made, and a page has to be made before the
// helpers that use page_ are called.
constexpr int kCurveList = 0;
constexpr int kCopyList = 1;
constexpr int kCopyButton = 2;
constexpr int kCyan = 1;
constexpr int kMagenta = 2;

class CurvePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_TRUE(RegisterSpinControl(instance));
    CreateProgramFonts();
    host_ = CreateWindowExA(0, "STATIC", "curves", WS_POPUP | WS_VISIBLE | WS_BORDER, 40, 40, 480, 330, nullptr,
                            nullptr, instance, nullptr);
    ASSERT_NE(host_, nullptr);
    ASSERT_EQ(NewProfileRecord(&record_), 0);
    SetEditedProfile(record_);
  }

  // Runs even when an ASSERT stopped SetUp, hence the test of host_. The host goes first and takes
  // the page with it, so no page is left alive when the edited profile is cleared and the record
  // freed.
  void TearDown() override {
    if (host_) DestroyWindow(host_);
    SetEditedProfile(nullptr);
    FreeProfileRecord(&record_);
  }

  // The page on the editor's empty page template, its messages handed on as the
  // editor sheet does: WM_INITDIALOG as WM_CREATE, the answer as the dialog's.
  static INT_PTR CALLBACK HostPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // The page procedure arrives as the dialog's init parameter. It is kept in the user data
    // because later messages do not carry it.
    if (message == WM_INITDIALOG) SetWindowLongPtrA(page, GWLP_USERDATA, lParam);
    const auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(page, GWLP_USERDATA));
    // Messages that reach the dialog before WM_INITDIALOG find no procedure stored yet and get the
    // default handling.
    if (!procedure) return FALSE;
    return static_cast<INT_PTR>(procedure(page, message == WM_INITDIALOG ? WM_CREATE : message, wParam, lParam));
  }

  HWND MakePage(WNDPROC procedure) {
    HWND page = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PROFILEPAGE), host_, HostPage,
                                   reinterpret_cast<LPARAM>(procedure));
    if (page) {
      EnableWindow(page, TRUE);
      SetWindowPos(page, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    return page;
  }

  // Opens the page on `curve` and lets it paint (the boxes load from the curve).
  void Open(WNDPROC procedure, int curve) {
    page_ = MakePage(procedure);
    ASSERT_NE(page_, nullptr);
    ChooseCurve(curve);
  }

  void ChooseCurve(int curve) {
    // CB_SETCURSEL raises no CBN_SELCHANGE, so the notification is sent by hand. Without it the
    // page would stay on its former curve.
    SendDlgItemMessageA(page_, kCurveList, CB_SETCURSEL, static_cast<WPARAM>(curve), 0);
    SendMessageA(page_, WM_COMMAND, MAKEWPARAM(kCurveList, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page_, kCurveList)));
    // Paints at once instead of waiting for a WM_PAINT, since a test may read the boxes right
    // after this.
    UpdateWindow(page_);
    LetWindowsSettle(50);
  }

  void SetBox(int id, const char* text) {
    SendDlgItemMessageA(page_, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }

  std::string BoxText(int id) {
    char text[32] = "";
    GetDlgItemTextA(page_, id, text, sizeof text);
    return text;
  }

  void Contrast(int curve, uint8_t* out) { GetContrastCurve(record_, out, curve); }

  // Sends the page the WM_VSCROLL of one spin step, with the spin's present position in the high
  // word. Code 0 steps up and 1 steps down.
  void StepSpin(int id, int code) {
    HWND spin = GetDlgItem(page_, id);
    const LRESULT position = SendMessageA(spin, kSpinGetPosition, 0, 0);
    SendMessageA(page_, WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)), reinterpret_cast<LPARAM>(spin));
  }

  ProfileRecord* record_ = nullptr;
  HWND host_ = nullptr;
  HWND page_ = nullptr;
};

TEST_F(CurvePageTest, TypedPointStoresTheCurveWithItsNeighboursRecomputed) {
  Open(ContrastCurvesPageProc, kCyan);
  SetBox(106, "55");  // the 40 % box
  uint8_t curve[21];
  Contrast(kCyan, curve);
  // The curve has 21 points 5 % apart, so 40 % is point 8. The expected neighbours are halved
  // sums, rounded down, with 30 at point 6 and 50 at point 10: (30 + 55) / 2 gives 42 and (55 +
  // 50) / 2 gives 52.
  EXPECT_EQ(curve[7], 42);
  EXPECT_EQ(curve[8], 55);
  EXPECT_EQ(curve[9], 52);
  // Out of range or not a number: nothing stored.
  for (const char* text : {"150", "1000", "55abc", ""}) {
    // "55abc" begins with a valid number, so it shows that the whole text has to be numeric. The
    // comparison covers all 21 points, neighbours included.
    SetBox(106, text);
    uint8_t after[21];
    Contrast(kCyan, after);
    EXPECT_EQ(std::memcmp(curve, after, sizeof curve), 0) << text;
  }
  EXPECT_EQ(EditorPageIndex(), 3);
  SaveArtifactShot(host_, "profile_contrast_curves_page");
}

TEST_F(CurvePageTest, KeysStoreLiveAndTheBoxShowsTheStoredValueWhenLeft) {
  Open(ContrastCurvesPageProc, kMagenta);
  HWND box = GetDlgItem(page_, 105);  // 30 %
  SetFocus(box);
  // With everything selected, the first key replaces the loaded text instead of adding to it.
  SendMessageA(box, EM_SETSEL, 0, -1);
  // Each key is taken as it comes: "15" is in range and is stored, while "150" is refused. The
  // record therefore holds 15 while the box still reads 150.
  for (char key : {'1', '5', '0'}) SendMessageA(box, WM_CHAR, static_cast<WPARAM>(key), 0);
  EXPECT_EQ(BoxText(105), "150");
  // Moving the focus away makes the box drop the refused text and show the stored 15.
  SetFocus(GetDlgItem(page_, 100));
  LetWindowsSettle(20);
  EXPECT_EQ(BoxText(105), "15");
  uint8_t curve[21];
  Contrast(kMagenta, curve);
  EXPECT_EQ(curve[6], 15);
}

TEST_F(CurvePageTest, ViewingThePageRewritesNoPoint) {
  uint8_t uneven[21];
  // Point 1, for example, is 90 between 0 and 10, where smoothing would give 5. Any store made
  // while loading the boxes would therefore show in the comparison.
  for (int i = 0; i < 21; ++i) uneven[i] = static_cast<uint8_t>(i % 2 ? 90 : 5 * i);  // odd points not smoothed
  SetContrastCurve(record_, uneven, kCyan);
  Open(ContrastCurvesPageProc, kCyan);
  ChooseCurve(kMagenta);
  ChooseCurve(kCyan);
  uint8_t after[21];
  Contrast(kCyan, after);
  EXPECT_EQ(std::memcmp(uneven, after, sizeof uneven), 0);
  EXPECT_EQ(BoxText(101), "90");
}

TEST_F(CurvePageTest, HoldingTheSpinOfAPointAtHundredLeavesHundred) {
  Open(ContrastCurvesPageProc, kCyan);
  HWND spin = GetDlgItem(page_, 214);  // the 100 % point
  ASSERT_NE(spin, nullptr);
  // The button stays down for a second, long enough for repeated up steps, which must not carry
  // the point beyond 100.
  SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 3));  // upper half
  LetWindowsSettle(1000);
  SendMessageA(spin, WM_LBUTTONUP, 0, MAKELPARAM(9, 3));
  uint8_t curve[21];
  Contrast(kCyan, curve);
  EXPECT_EQ(curve[20], 100);
  EXPECT_EQ(BoxText(114), "100");
  // One step down, then two up: 99, then back at 100 and no further.
  StepSpin(214, 1);
  Contrast(kCyan, curve);
  EXPECT_EQ(curve[20], 99);
  StepSpin(214, 0);
  StepSpin(214, 0);
  Contrast(kCyan, curve);
  EXPECT_EQ(curve[20], 100);
  // The spin's own position is checked beside the record, because StepSpin passes that position on
  // with the next step.
  EXPECT_EQ(SendMessageA(spin, kSpinGetPosition, 0, 0), 100);
}

TEST_F(CurvePageTest, GlobalDotGainStopsAtFortyFiveForAllCurves) {
  for (int curve = 0; curve < 5; ++curve) SetCurveParam(record_, 43, curve);
  Open(DotGainCurvesPageProc, kCyan);
  // From 43 the first two steps reach 44 and 45, and the other two must change nothing. Spin 215
  // moves all five curves together.
  for (int i = 0; i < 4; ++i) StepSpin(215, 0);
  for (int curve = 0; curve < 5; ++curve) EXPECT_EQ(GetCurveParam(record_, curve), 45) << curve;
  EXPECT_EQ(SendMessageA(GetDlgItem(page_, 215), kSpinGetPosition, 0, 0), 45);
  EXPECT_EQ(EditorPageIndex(), 2);
  SaveArtifactShot(host_, "profile_dotgain_curves_page");
}

TEST_F(CurvePageTest, CopyToStoresTheWorkingCurveAsTheTarget) {
  Open(ContrastCurvesPageProc, kCyan);
  SetBox(107, "70");  // 50 %
  SendDlgItemMessageA(page_, kCopyList, CB_SETCURSEL, kMagenta, 0);
  SendMessageA(page_, WM_COMMAND, MAKEWPARAM(kCopyList, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(page_, kCopyList)));
  // Choosing the target in the list is a separate step; the click on the button does the copying.
  SendMessageA(page_, WM_COMMAND, MAKEWPARAM(kCopyButton, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(page_, kCopyButton)));
  uint8_t cyan[21];
  uint8_t magenta[21];
  Contrast(kCyan, cyan);
  Contrast(kMagenta, magenta);
  // Point 10 is 50 %. Checking for 70 first proves that the typed value arrived, since two
  // untouched curves could be equal as well.
  EXPECT_EQ(magenta[10], 70);
  EXPECT_EQ(std::memcmp(cyan, magenta, sizeof cyan), 0);
}

TEST_F(CurvePageTest, OtherProfileKindsOfferOnlyTheBlackAndWhiteDotGainCurve) {
  // The entry type is set before the page is made, because the lists are already filled when
  // creation returns: they are counted without a paint.
  SetProfileEntryType(record_, 2);
  page_ = MakePage(DotGainCurvesPageProc);
  ASSERT_NE(page_, nullptr);
  EXPECT_EQ(SendDlgItemMessageA(page_, kCurveList, CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(SendDlgItemMessageA(page_, kCopyList, CB_GETCOUNT, 0, 0), 1);
  DestroyWindow(page_);
  page_ = MakePage(ContrastCurvesPageProc);
  // The contrast page keeps all five curves for this kind of profile; only the dot gain page is
  // cut down to one.
  EXPECT_EQ(SendDlgItemMessageA(page_, kCurveList, CB_GETCOUNT, 0, 0), 5);
}

}  // namespace
