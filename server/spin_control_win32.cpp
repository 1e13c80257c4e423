/*
 * Runs the spin button as a window. Input messages go from SpinControlWndProc through HandleInput
 * to the model, and RunEffects turns its answer into timers, capture, repaints and notifications.
 * Messages from WM_USER up go through a table to small handlers instead. Each window owns one
 * SpinControlState on the heap, its pointer in window bytes 0: allocated at WM_NCCREATE, filled at
 * WM_CREATE, freed at destruction. Notifications are sent synchronously, so the associate can
 * change or destroy the spin before they return; code that needs the state afterwards fetches the
 * pointer again.
 */
#include "server/spin_control_win32.h"

#include <windowsx.h>

#include "base/memory.h"
#include "server/app_palette_win32.h"
#include "server/panel_drawing_win32.h"

namespace {

constexpr int kSpinPaletteEntries = 8;

// Shared by all spins, so a paint selects it out of its DC but must not delete it.
HPALETTE g_spinPalette = nullptr;

// Null before CreateState and after DestroyState, because Windows zeroes the extra window bytes.
SpinControlState* StateOf(HWND window) {
  return reinterpret_cast<SpinControlState*>(GetWindowLongPtrA(window, 0));
}

HWND AssociateOf(const SpinControlState& spin) { return static_cast<HWND>(spin.associate); }

SIZE ClientSize(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

// The high word carries only the low 16 bits of the position: 70,000 arrives as 4,464. An
// associate that uses larger ranges has to ask for the full value with kSpinGetPosition.
void SendScroll(HWND window, const SpinControlState& spin, int code, int position) {
  const UINT message = (spin.style & kSpinVertical) ? WM_VSCROLL : WM_HSCROLL;
  SendMessageA(AssociateOf(spin), message, MAKEWPARAM(code, static_cast<WORD>(position)),
               reinterpret_cast<LPARAM>(window));
}

// The receiver is a parameter because OnSetAssociate has to reach both the old and the new
// associate.
void SendCommand(HWND window, HWND to, int code) {
  SendMessageA(to, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code), reinterpret_cast<LPARAM>(window));
}

// UpdateWindow paints at once instead of waiting for the message queue, so the pressed look is on
// screen before RunEffects sends a notification that may take long.
void RepaintHalf(HWND window, const SpinControlState& spin, uint16_t half) {
  const SIZE size = ClientSize(window);
  const SpinRect r = GetSpinArrowRect(spin, half, size.cx, size.cy);
  const RECT rect = {r.left, r.top, r.right, r.bottom};
  InvalidateRect(window, &rect, TRUE);
  UpdateWindow(window);
}

void RepaintAll(HWND window) {
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
}

// Carries out what the model asked for. A step notifies the associate, which may
// cancel the hold or destroy the spin: the state is read again after it, and a hold
// that ended meanwhile takes no capture and starts no timer.
void RunEffects(HWND window, SpinEffects effects) {
  // Kills and the release come before the state is fetched, so they happen even for a spin without
  // state.
  if (effects.actions & kSpinKillDelay) KillTimer(window, kSpinDelayTimer);
  if (effects.actions & kSpinKillRepeat) KillTimer(window, kSpinRepeatTimer);
  // ReleaseCapture sends WM_CAPTURECHANGED before it returns, which re-enters HandleInput; the
  // state is therefore read only afterwards. The GetCapture test leaves alone a capture that
  // another window has taken.
  if ((effects.actions & kSpinReleaseMouse) && GetCapture() == window) ReleaseCapture();
  SpinControlState* spin = StateOf(window);
  if (!spin) return;
  if (effects.actions & kSpinRepaintHalf) RepaintHalf(window, *spin, effects.half);
  if (effects.actions & kSpinTakeStep) {
    const SpinStep step = StepSpinPosition(spin);
    if (step.notify) SendScroll(window, *spin, step.code, step.position);
    spin = IsWindow(window) ? StateOf(window) : nullptr;
    if (!spin) return;
  }
  if (!(spin->state & kSpinPressedHalves)) return;
  if (effects.actions & kSpinCaptureMouse) SetCapture(window);
  // SetTimer with an id that is already running restarts that timer, so a second press cannot
  // leave two delays ticking.
  if (effects.actions & kSpinStartDelay) SetTimer(window, kSpinDelayTimer, kSpinDelayMs, nullptr);
  if (effects.actions & kSpinStartRepeat) SetTimer(window, kSpinRepeatTimer, kSpinRepeatMs, nullptr);
}

// A failure here makes WM_NCCREATE answer FALSE, which fails the creation of the window.
bool CreateState(HWND window) {
  void* block = MemAlloc(sizeof(SpinControlState));
  if (!block) return false;
  SpinControlState* spin = static_cast<SpinControlState*>(block);
  *spin = SpinControlState{};
  SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(spin));
  return true;
}

// Runs twice in a normal destruction, at WM_DESTROY and again at WM_NCDESTROY. The first pass
// clears the pointer, so the second frees nothing, but it does hand null to MemFree, which must
// accept it.
void DestroyState(HWND window) {
  SpinControlState* spin = StateOf(window);
  KillTimer(window, kSpinDelayTimer);
  KillTimer(window, kSpinRepeatTimer);
  SetWindowLongPtrA(window, 0, 0);
  MemFree(spin);
}

// The whole window text, however long, so that a cut cannot turn a bad number into a
// good one.
void InitFromCreation(HWND window, const CREATESTRUCTA& create) {
  SpinControlState* spin = StateOf(window);
  if (!spin) return;
  const int length = GetWindowTextLengthA(window);
  char* text = static_cast<char*>(MemAlloc(static_cast<size_t>(length) + 1));
  if (text) {
    text[0] = '\0';
    GetWindowTextA(window, text, length + 1);
  }
  // A failed allocation leaves text null, and the model then uses its default range.
  InitSpinControlState(spin, create.hwndParent, static_cast<uint32_t>(create.style), text);
  MemFree(text);
  // Must follow InitSpinControlState, which clears the flags. A window created disabled has to
  // pick this up from its style here, as OnEnable only sees later changes.
  if (create.style & WS_DISABLED) spin->state |= kSpinDisabled;
}

// --- user messages -------------------------------------------------------------

LRESULT OnSetAssociate(HWND window, SpinControlState* spin, WPARAM wParam, LPARAM) {
  HWND next = reinterpret_cast<HWND>(wParam);
  if (!next || !IsWindow(next)) return -1;
  HWND old = AssociateOf(*spin);
  SendCommand(window, old, kSpinCommandAssociateLost);
  spin = IsWindow(window) ? StateOf(window) : nullptr;
  if (!spin) return reinterpret_cast<LRESULT>(old);
  spin->associate = next;
  SendCommand(window, next, kSpinCommandAssociateGained);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT OnGetAssociate(HWND, SpinControlState* spin, WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>(spin->associate);
}

// The associate hears of the change before the range is stored, so a query from its handler still
// gets the old limits. Example: with position 5 in 0..9, a new range 5..20 puts the position on an
// end; it moves to 12, code 5 is sent with 12, and the answer is 5.
LRESULT OnSetRange(HWND window, SpinControlState* spin, WPARAM wParam, LPARAM lParam) {
  // Going through INT_PTR keeps the sign, so a minimum of -10 stays -10, and on 64-bit Windows a
  // value too wide for 32 bits reaches the check uncut.
  const int64_t minimum = static_cast<INT_PTR>(wParam);
  const int64_t maximum = static_cast<INT_PTR>(lParam);
  if (!SpinRangeAccepted(minimum, maximum)) return -1;
  SendCommand(window, AssociateOf(*spin), kSpinCommandRangeChange);
  spin = IsWindow(window) ? StateOf(window) : nullptr;
  if (!spin) return -1;
  bool recentred = false;
  const int32_t result =
      ApplySpinRange(spin, static_cast<int32_t>(minimum), static_cast<int32_t>(maximum), &recentred);
  if (recentred) SendScroll(window, *spin, kSpinCodePositionSet, spin->position);
  return result;
}

// Windows does not marshal pointers for messages from WM_USER up, so both must be valid in this
// process.
LRESULT OnGetRange(HWND, SpinControlState* spin, WPARAM wParam, LPARAM lParam) {
  if (int* minimum = reinterpret_cast<int*>(wParam)) *minimum = spin->minimum;
  if (int* maximum = reinterpret_cast<int*>(lParam)) *maximum = spin->maximum;
  return 0;
}

LRESULT OnSetPosition(HWND window, SpinControlState* spin, WPARAM wParam, LPARAM) {
  int32_t old = 0;
  if (!SetSpinPositionValue(spin, static_cast<INT_PTR>(wParam), &old)) return -1;
  // Sent even when the position is unchanged. An associate that answers code 5 by setting the
  // position again would recurse without end.
  SendScroll(window, *spin, kSpinCodePositionSet, spin->position);
  return static_cast<LRESULT>(old);
}

LRESULT OnGetPosition(HWND, SpinControlState* spin, WPARAM, LPARAM) { return spin->position; }

LRESULT OnSetSilent(HWND, SpinControlState* spin, WPARAM wParam, LPARAM) {
  return SetSpinStyleBit(spin, kSpinSilentAtLimits, wParam != 0);
}
// Answers the raw style bit, 4 when on, whereas OnSetSilent answers 1; OnGetInverted likewise
// gives 16. Test for non-zero.
LRESULT OnGetSilent(HWND, SpinControlState* spin, WPARAM, LPARAM) { return spin->style & kSpinSilentAtLimits; }
LRESULT OnSetInverted(HWND, SpinControlState* spin, WPARAM wParam, LPARAM) {
  return SetSpinStyleBit(spin, kSpinInverted, wParam != 0);
}
LRESULT OnGetInverted(HWND, SpinControlState* spin, WPARAM, LPARAM) { return spin->style & kSpinInverted; }

// The index is tested here as well as in the model so that a refused one causes no repaint. An
// lParam of -1 becomes kSpinDefaultColour; when that is the old colour, 64-bit callers get
// 4,294,967,295 back, not -1.
LRESULT OnSetColour(HWND window, SpinControlState* spin, WPARAM wParam, LPARAM lParam) {
  if (wParam >= static_cast<WPARAM>(kSpinColourCount)) return 0;
  const uint32_t old = SetSpinColourValue(spin, wParam, static_cast<uint32_t>(lParam));
  RepaintAll(window);
  return static_cast<LRESULT>(old);
}

// Gives the stored value, which may be kSpinDefaultColour; SpinColour is what resolves it to a
// real colour.
LRESULT OnGetColour(HWND, SpinControlState* spin, WPARAM wParam, LPARAM) {
  return static_cast<LRESULT>(GetSpinColourValue(*spin, wParam));
}

using UserHandler = LRESULT (*)(HWND, SpinControlState*, WPARAM, LPARAM);
// Handlers are called only with an existing state, so they do not test the pointer on entry.
struct UserMessageEntry {
  UINT message;
  UserHandler handler;
  LRESULT refused;  // the answer of a spin without state
};
const UserMessageEntry kUserMessages[] = {
    {kSpinSetAssociate, OnSetAssociate, -1}, {kSpinGetAssociate, OnGetAssociate, 0},
    {kSpinSetRange, OnSetRange, -1},         {kSpinGetRange, OnGetRange, -1},
    {kSpinSetPosition, OnSetPosition, -1},   {kSpinGetPosition, OnGetPosition, -1},
    {kSpinSetSilent, OnSetSilent, 0},        {kSpinGetSilent, OnGetSilent, 0},
    {kSpinSetInverted, OnSetInverted, 0},    {kSpinGetInverted, OnGetInverted, 0},
    {kSpinSetColour, OnSetColour, 0},        {kSpinGetColour, OnGetColour, 0},
};

// --- painting ------------------------------------------------------------------

enum PenIndex { kFace, kArrow, kShadow, kHighlight, kFrame };

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  DoMoveTo(dc, x0, y0);
  DoLineTo(dc, x1, y1);
}

// Raised: two shadow lines at the bottom and right, one highlight line at the left and top.
// Pressed: a single shadow line at the left and top. The lines are inset so that the frame and the
// dividing line stay visible. One of the two pens stays selected on return, so the caller must
// select another before deleting them.
void DrawSpinEdge(HDC dc, int l, int t, int r, int b, bool pressed, HPEN shadow, HPEN highlight) {
  SelectObject(dc, shadow);
  if (pressed) {
    DoMoveTo(dc, l + 1, b - 1);
    DoLineTo(dc, l + 1, t + 1);
    DoLineTo(dc, r, t + 1);
    return;
  }
  DoMoveTo(dc, l + 1, b - 1);
  DoLineTo(dc, r - 1, b - 1);
  DoLineTo(dc, r - 1, t);
  DoMoveTo(dc, l + 2, b - 2);
  DoLineTo(dc, r - 2, b - 2);
  DoLineTo(dc, r - 2, t + 1);
  SelectObject(dc, highlight);
  DoMoveTo(dc, l + 1, b - 2);
  DoLineTo(dc, l + 1, t + 1);
  DoLineTo(dc, r - 1, t + 1);
}

// Polygon outlines with the selected pen and fills with the selected brush; the caller selects
// both in the arrow colour first.
void Triangle(HDC dc, POINT a, POINT b, POINT c) {
  const POINT points[3] = {a, b, c};
  Polygon(dc, points, 3);
}

// Client size, centre, quarter points and the press offsets of the upper or left (oa) and lower or
// right (ob) half. A 20 x 40 client gives cx 10, cy 20, qx 5, qy 10.
struct Geometry {
  int w, h, cx, cy, qx, qy, oa, ob;
};

// For a vertical 20 x 40 spin at rest the upper tip is at (10, 8) with its base on row 11, and the
// lower tip is at (10, 31) with its base on row 28. A pressed half moves its arrow one pixel right
// and down; m already contains that shift for the lower one.
void DrawArrows(HDC dc, const Geometry& g, bool vertical) {
  if (vertical) {
    const int a = g.oa, b = g.ob, m = g.cy + g.qy + g.ob;
    Triangle(dc, {g.cx + a, g.qy + a - 2}, {g.cx + a - 3, g.qy + a + 1}, {g.cx + a + 3, g.qy + a + 1});
    Triangle(dc, {g.cx + b, m + 1}, {g.cx + b - 3, m - 2}, {g.cx + b + 3, m - 2});
  } else {
    const int a = g.oa, y = g.cy + g.oa, n = g.cx + g.qx + g.ob, y2 = g.cy + g.ob;
    Triangle(dc, {g.qx + a - 2, y}, {g.qx + a + 1, y + 3}, {g.qx + a + 1, y - 3});
    Triangle(dc, {n + 1, y2}, {n - 2, y2 + 3}, {n - 2, y2 - 3});
  }
}

// The disabled look: two sides of each arrow, the one towards the upper left in the arrow colour
// and the other in the highlight, with no fill. The press offsets are not used.
void DrawEngravedArrows(HDC dc, const Geometry& g, bool vertical, HPEN arrow, HPEN highlight, COLORREF light) {
  if (vertical) {
    const int m = g.cy + g.qy;
    SelectObject(dc, arrow);
    Line(dc, g.cx, g.qy - 2, g.cx - 3, g.qy + 1);
    Line(dc, g.cx - 3, m - 2, g.cx + 3, m - 2);
    SelectObject(dc, highlight);
    Line(dc, g.cx - 3, g.qy + 1, g.cx + 3, g.qy + 1);
    Line(dc, g.cx + 3, m - 2, g.cx, m + 1);
    // GDI lines leave out their end point, so the tip is set separately.
    SetPixel(dc, g.cx, m + 1, light);
  } else {
    const int n = g.cx + g.qx;
    SelectObject(dc, arrow);
    Line(dc, g.qx - 2, g.cy, g.qx + 1, g.cy - 3);
    Line(dc, n - 2, g.cy - 3, n - 2, g.cy + 3);
    SelectObject(dc, highlight);
    Line(dc, g.qx + 1, g.cy - 3, g.qx + 1, g.cy + 3);
    Line(dc, n + 1, g.cy, n - 2, g.cy + 3);
  }
}

Geometry GeometryOf(const SpinControlState& spin, int width, int height) {
  Geometry g = {width, height, width / 2, height / 2, 0, 0, 0, 0};
  g.qx = g.cx / 2;
  g.qy = g.cy / 2;
  // With the captured mouse outside, the half keeps its pressed flag but gets offset 0, so it is
  // drawn raised until the mouse returns.
  const bool inside = !(spin.state & kSpinMouseOutside);
  g.oa = (spin.state & kSpinUpperPressed) && inside ? 1 : 0;
  g.ob = (spin.state & kSpinLowerPressed) && inside ? 1 : 0;
  return g;
}

void OnPaint(HWND window) {
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint run even without state: they validate the update region, and otherwise
  // Windows would keep sending WM_PAINT.
  HDC dc = BeginPaint(window, &paint);
  const SpinControlState* spin = StateOf(window);
  if (dc && spin) {
    const SIZE size = ClientSize(window);
    PaintSpinControl(dc, size.cx, size.cy, *spin);
  }
  EndPaint(window, &paint);
}

LRESULT OnEnable(HWND window, WPARAM enabled) {
  if (SpinControlState* spin = StateOf(window)) {
    spin->state = enabled ? spin->state & ~kSpinDisabled : spin->state | kSpinDisabled;
    RepaintAll(window);
  }
  return 0;
}

// Mouse, timer and capture messages: the model decides, RunEffects acts.
bool HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SpinControlState* spin = StateOf(window);
  if (!spin) return false;
  const SIZE size = ClientSize(window);
  // Signed extraction matters under capture, where a point left of or above the window is
  // negative. For timer and capture messages lParam is no point, and those cases ignore x and y.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
    // CS_DBLCLKS turns the second of two quick presses into this message; without the case, fast
    // clicking would lose steps.
    case WM_LBUTTONDBLCLK:
      RunEffects(window, SpinPress(spin, x, y, size.cx, size.cy));
      return true;
    case WM_MOUSEMOVE:
      RunEffects(window, SpinMouseMove(spin, x, y, size.cx, size.cy));
      return true;
    case WM_LBUTTONUP:
      RunEffects(window, SpinRelease(spin));
      return true;
    case WM_TIMER:
      RunEffects(window, SpinTimerTick(spin, static_cast<unsigned>(wParam)));
      return true;
    case WM_CANCELMODE:
      RunEffects(window, SpinCancel(spin));
      return true;
    case WM_CAPTURECHANGED:
      // Losing the capture ends a hold like cancel mode; taking it ourselves does not.
      if (reinterpret_cast<HWND>(lParam) != window) RunEffects(window, SpinCancel(spin));
      return true;
  }
  return false;
}

}  // namespace

bool RegisterSpinControlClass(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = SpinControlWndProc;
  // Reserves the bytes that StateOf and CreateState use at offset 0.
  wc.cbWndExtra = kSpinControlWindowBytes;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kSpinControlClass;
  return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool RegisterSpinControl(HINSTANCE instance) { return RegisterSpinControlClass(instance); }

LRESULT SetSpinColor(HWND spin, int index, COLORREF colour) {
  return SendMessageA(spin, kSpinSetColour, static_cast<WPARAM>(index), static_cast<LPARAM>(colour));
}

COLORREF SpinColour(const SpinControlState& spin, int index) {
  // The -1 marks the highlight, whose default is plain white rather than a system colour.
  static const int kSystemColours[kSpinColourCount] = {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_BTNSHADOW, -1,
                                                       COLOR_WINDOWFRAME};
  if (index < 0 || index >= kSpinColourCount) return 0;
  if (spin.colours[index] != kSpinDefaultColour) return spin.colours[index];
  return kSystemColours[index] < 0 ? RGB(255, 255, 255) : GetSysColor(kSystemColours[index]);
}

HPALETTE GetSpinPalette() {
  // A null result is not kept, so the next paint tries again.
  if (!g_spinPalette) g_spinPalette = CreateAppPaletteOf(kSpinPaletteEntries);
  return g_spinPalette;
}

void PaintSpinControl(HDC dc, int width, int height, const SpinControlState& spin) {
  HPALETTE oldPalette = SelectPalette(dc, GetSpinPalette(), FALSE);
  RealizePalette(dc);
  HPEN pens[kSpinColourCount];
  // Pen i takes colour i, so PenIndex must keep the order of the colours array.
  for (int i = 0; i < kSpinColourCount; ++i) pens[i] = CreatePen(PS_SOLID, 1, SpinColour(spin, i));
  HBRUSH faceBrush = CreateSolidBrush(SpinColour(spin, kFace));
  HBRUSH arrowBrush = CreateSolidBrush(SpinColour(spin, kArrow));
  HGDIOBJ oldPen = SelectObject(dc, pens[kFrame]);
  HGDIOBJ oldBrush = SelectObject(dc, faceBrush);

  const bool vertical = (spin.style & kSpinVertical) != 0;
  const Geometry g = GeometryOf(spin, width, height);
  // Fills the whole client area with the face brush, which is why WM_ERASEBKGND can answer 1
  // without erasing.
  Rectangle(dc, 0, 0, g.w, g.h);
  if (vertical) {
    Line(dc, 0, g.cy, g.w, g.cy);
    DrawSpinEdge(dc, 0, 0, g.w - 1, g.cy, g.oa != 0, pens[kShadow], pens[kHighlight]);
    DrawSpinEdge(dc, 0, g.cy, g.w - 1, g.h - 1, g.ob != 0, pens[kShadow], pens[kHighlight]);
  } else {
    Line(dc, g.cx, 0, g.cx, g.h);
    DrawSpinEdge(dc, 0, 0, g.cx, g.h - 1, g.oa != 0, pens[kShadow], pens[kHighlight]);
    DrawSpinEdge(dc, g.cx, 0, g.w - 1, g.h - 1, g.ob != 0, pens[kShadow], pens[kHighlight]);
  }
  if (spin.state & kSpinDisabled) {
    DrawEngravedArrows(dc, g, vertical, pens[kArrow], pens[kHighlight], SpinColour(spin, kHighlight));
  } else {
    SelectObject(dc, pens[kArrow]);
    SelectObject(dc, arrowBrush);
    DrawArrows(dc, g, vertical);
  }

  // GDI does not delete a pen or brush that is still selected into a DC, so the old ones go back
  // first.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  for (HPEN pen : pens) DeleteObject(pen);
  DeleteObject(faceBrush);
  DeleteObject(arrowBrush);
  if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
}

LRESULT SpinHandleUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  for (const UserMessageEntry& entry : kUserMessages) {
    if (entry.message != message) continue;
    SpinControlState* spin = StateOf(window);
    return spin ? entry.handler(window, spin, wParam, lParam) : entry.refused;
  }
  return 0;
}

LRESULT CALLBACK SpinControlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) return SpinHandleUserMessage(window, message, wParam, lParam);
  if (HandleInput(window, message, wParam, lParam)) return 0;
  switch (message) {
    case WM_NCCREATE:
      if (!CreateState(window)) return FALSE;
      // DefWindowProcA stores the window text during this message, and InitFromCreation reads it
      // at WM_CREATE.
      break;
    case WM_CREATE:
      InitFromCreation(window, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
      return 0;
    case WM_DESTROY:
      DestroyState(window);
      return 0;
    case WM_NCDESTROY:  // a creation that failed after WM_NCCREATE sends no WM_DESTROY
      DestroyState(window);
      break;
    case WM_ENABLE:
      return OnEnable(window, wParam);
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
