/*
 * Writes the PostScript that installs halftone screens, either one grey screen or four ink
 * screens, into an output buffer. Each block first defines its helper procedures, then pushes
 * frequency, angle, spot function and accuracy flag per screen, and ends with the commands that
 * consume them. A grey block without accurate screens also carries seven threshold tables, from
 * which the printer picks the one that fits its resolution. The tables are computed together on
 * first use and shared afterwards. The block writers check no values, so the two query functions
 * must be asked first. The PostScript relies on `level2`, `negative` and `band` being defined
 * before it.
 */
#include "eps_screens.h"

#include <algorithm>
#include <cstdio>

#include "counted_buffer.h"
#include "eps_text.h"

namespace {

// The operands are popped from the top, hence the definitions run from flag back to frequency.
// Doubled braces make the choice once, while the prologue loads: the outer procedure that runs
// only pushes the inner one, which becomes `setscreen2`. On Level 1 the flag is used up by the
// first `if`.
const char* const kMakeType1Lines[] = {
    "/maketype1 {",
    "5 dict begin",
    "/HalftoneType 1 def",
    "/AccurateScreens exch def",
    "/SpotFunction exch def",
    "/Angle exch def",
    "/Frequency exch def",
    "currentdict end} def",
    "/setscreen2 level2",
    "{{maketype1 sethalftone}}",
    "{{{/statusdict where {pop",
    "statusdict begin",
    "/setaccuratescreens where {pop",
    "true setaccuratescreens} if",
    "end} if} if",
    "setscreen}}",
    "ifelse def",
};

// Expects 16 operands, four per ink, with black on top, so black is defined first. The Level 1
// branch removes the four flags: each one dropped leaves three more operands above the next, hence
// the rolls of 4, 7 and 10.
const char* const kSetColorScreen2Lines[] = {
    "/setcolorscreen2 level2",
    "{{10 dict begin",
    "/HalftoneType 5 def",
    "maketype1 /Black exch def",
    "maketype1 /Yellow exch def",
    "maketype1 /Magenta exch def",
    "maketype1 /Cyan exch def",
    "/Red Cyan def",
    "/Green Magenta def",
    "/Blue Yellow def",
    "/Gray Black def",
    "/Default Black def",
    "currentdict end sethalftone}}",
    "{{pop 4 -1 roll pop 7 -1 roll pop 10 -1 roll pop",
    "setcolorscreen}}",
    "ifelse def",
};

const char* const kRoundSpotLines[] = {
    "{abs exch abs 2 copy add 1 le",
    "{dup mul exch dup mul add 1 exch sub}",
    "{1 sub dup mul exch 1 sub dup mul add 1 sub}",
    "ifelse}",
    "bind",
};

// `screenid` is the screen's pitch in device pixels divided by the square root of 2, rounded: 600
// dpi at 141 lines gives 4.26 / 1.41, so 3. The spot function maps x and y from -1..1 to a column
// and row and looks up row x customsize + column. The size of 16 set here belongs to the first
// table.
const char* const kCustomScreenLines[] = {
    "5 dict begin",
    "/devicedpi 72 0 matrix defaultmatrix dtransform",
    "dup mul exch dup mul add sqrt def",
    "/setcustomscreen {devicedpi customsize div 0 {",
    "1 add 2 div customsize mul cvi exch",
    "1 add 2 div customsize mul cvi exch",
    "customsize mul add",
    "customdata exch get 256 div",
    "negative not {neg} if} setscreen} def",
    "/screenid devicedpi currentscreen pop pop div",
    "2 sqrt div",
    "0.5 add cvi def",
    "/customdata 28 28 mul string def",
    "/customsize 16 def",
    "currentfile customdata readhexstring",
};

// Leaves minus the larger of |x| and |y| when `negative` is true, and minus the smaller one
// otherwise.
const char* const kColourSpotLines[] = {
    "negative",
    "{{abs exch abs 2 copy lt {exch} if pop neg}}",
    "{{abs exch abs 2 copy gt {exch} if pop neg}}",
    "ifelse",
    "bind",
};

// The branch that runs must use up all 16 operands. For band 2, eight pops drop black and yellow,
// `setscreen2` takes magenta's four, and four more pops drop cyan.
const char* const kBandSelectionLines[] = {
    "band 0 eq {setcolorscreen2} if",
    "band 1 eq {12 {pop} repeat setscreen2} if",
    "band 2 eq {8 {pop} repeat setscreen2 4 {pop} repeat} if",
    "band 3 eq {4 {pop} repeat setscreen2 8 {pop} repeat} if",
    "band 4 ge {setscreen2 12 {pop} repeat} if",
};

// A frequency of 60 is written as "3932160 65536 div", which the interpreter turns back into 60.
// The widening comes before the multiplication so that no 32-bit product can overflow.
void AppendScreenLine(CountedBuffer* out, int32_t frequency, int32_t angle) {
  AppendInteger(out, static_cast<int64_t>(frequency) * 65536);
  AppendText(out, " 65536 div ");
  AppendInteger(out, static_cast<int64_t>(angle) * 65536);
  AppendLine(out, " 65536 div");
}

// ---- Custom threshold tables

constexpr int kFirstScreenId = 2, kLastScreenId = 8;
// Indexed by screen id - 2. Each size must be a multiple of twice its id, so that whole dots fit
// and the cell repeats without a seam, and size / (2 x id) must be 4, 2 or 1, the orders Bayer
// knows.
constexpr int32_t kCellSizes[] = {16, 24, 16, 20, 24, 28, 16};

const int kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
const int kBayer2[2][2] = {{0, 2}, {3, 1}};

int Bayer(int n, int row, int column) {
  if (n == 4) return kBayer4[row][column];
  if (n == 2) return kBayer2[row][column];
  return 0;
}

// A pixel's place within its dot, in the coordinates along the screen's 45-degree axes
// (u' = dx + dy, v' = dx - dy, each in -k..k-1).
struct DotOffset {
  int u, v;
};

// The round spot function of the prologue at a point of the dot's cell.
double RoundSpot(double a, double b) {
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  if (a + b <= 1) return 1 - (a * a + b * b);
  return (a - 1) * (a - 1) + (b - 1) * (b - 1) - 1;
}

// The order in which the pixels of one dot turn black. A dot of screen id k is the cell
// of a 45-degree screen of pitch k x sqrt(2): 2 k^2 pixels. The smallest dot grows from
// a vertical pair at its centre; larger ones follow the round spot, ties top to bottom,
// left to right.
int DotOrder(int k, DotOffset* order) {
  if (k == 2) {
    const int dx[] = {0, 0, 0, -1, -1, 1, -2, -1}, dy[] = {1, 0, -1, 0, 1, 0, 0, -1};
    for (int i = 0; i < 8; ++i) order[i] = DotOffset{dx[i] + dy[i], dx[i] - dy[i]};
    return 8;
  }
  int n = 0;
  for (int u = -k; u < k; ++u)
    for (int v = -k; v < k; ++v)
      if (((u + v) & 1) == 0) order[n++] = DotOffset{u, v};
  std::stable_sort(order, order + n, [k](const DotOffset& p, const DotOffset& q) {
    const double sp = RoundSpot(static_cast<double>(p.u) / k, static_cast<double>(p.v) / k);
    const double sq = RoundSpot(static_cast<double>(q.u) / k, static_cast<double>(q.v) / k);
    if (sp != sq) return sp > sq;
    const int pdy = (p.u - p.v) / 2, qdy = (q.u - q.v) / 2;
    if (pdy != qdy) return pdy < qdy;
    return (p.u + p.v) / 2 < (q.u + q.v) / 2;
  });
  return n;
}

// Plain division rounds towards zero; this rounds down, so that -1 / 4 gives -1 and pixels left of
// or above a dot centre find the right dot.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int Modulo(int a, int b) { return ((a % b) + b) % b; }

// Threshold of every pixel of the cell: the pixel's step within its dot decides first,
// the dot's place in a dispersed order of the dots second, so that all dots of the
// cell grow evenly one pixel at a time; values spread over 1..255.
void BuildTable(int k, int32_t size, uint8_t* table) {
  // Room for the largest id, 8, with its 128 pixels per dot.
  DotOffset order[2 * 8 * 8];
  const int perDot = DotOrder(k, order);
  const int across = size / (2 * k);  // dots of one parity along a side
  const int dots = 2 * across * across;
  const int64_t cells = static_cast<int64_t>(size) * size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // a and b number the nearest dot along the two diagonals. For k = 2, pixel (5, 1) gives a =
      // 2 and b = 1, so the offset is (-2, 0), the last of the eight steps.
      const int a = FloorDiv(x + y + k, 2 * k), b = FloorDiv(x - y + k, 2 * k);
      const DotOffset offset{x + y - 2 * k * a, x - y - 2 * k * b};
      int step = 0;
      while (step < perDot && (order[step].u != offset.u || order[step].v != offset.v)) ++step;
      // The dot's centre, wrapped into the cell: k(a + b) = 6 and k(a - b) = 2 in that example.
      // Wrapping gives a dot cut by the cell's edge the same rank on both sides.
      const int cx = Modulo(k * (a + b), size), cy = Modulo(k * (a - b), size);
      const bool odd = cx % (2 * k) != 0;
      const int column = (odd ? cx - k : cx) / (2 * k), row = (odd ? cy - k : cy) / (2 * k);
      // The dots form two interleaved square grids, and the shifted one ranks after the other. In
      // the example column 1, row 0 gives 8 + 16 = 24.
      const int dot = Bayer(across, row, column) + (odd ? across * across : 0);
      const int64_t rank = static_cast<int64_t>(step) * dots + dot;
      // Rounds (rank + 1) x 255 / cells. The example has rank 7 x 32 + 24 = 248 of 256 and gets
      // 248. With 784 cells the lowest rank rounds to 0, which the next line lifts to 1.
      const int64_t value = (2 * (rank + 1) * 255 + cells) / (2 * cells);
      table[y * size + x] = static_cast<uint8_t>(value < 1 ? 1 : value > 255 ? 255 : value);
    }
  }
}

struct CustomTables {
  uint8_t table[kLastScreenId - kFirstScreenId + 1][kCustomScreenTableBytes];
  // Zeroed first, because a table smaller than 28 x 28 fills only the front of its row, yet all
  // the bytes are written out.
  CustomTables() : table{} {
    for (int id = kFirstScreenId; id <= kLastScreenId; ++id) BuildTable(id, kCellSizes[id - kFirstScreenId], table[id - kFirstScreenId]);
  }
};

const CustomTables& Tables() {
  static const CustomTables tables;
  return tables;
}

// 784 bytes as 24 lines of 64 hexadecimal digits and one of 32.
void AppendTableHex(CountedBuffer* out, const uint8_t* table) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int32_t i = 0; i < kCustomScreenTableBytes; ++i) {
    const char pair[2] = {kDigits[table[i] >> 4], kDigits[table[i] & 15]};
    out->Append(pair, 2);
    if (i % 32 == 31 || i == kCustomScreenTableBytes - 1) out->AppendByte('\n');
  }
}

// `readhexstring` takes its data from the text right after it, so each table must directly follow
// that line. Every table is read, matching or not, as its digits would otherwise be executed as
// PostScript.
void AppendCustomScreenBlock(CountedBuffer* out) {
  AppendLines(out, kCustomScreenLines);
  for (int id = kFirstScreenId; id <= kLastScreenId; ++id) {
    AppendTableHex(out, CustomScreenTable(id));
    // Drops the string and the success flag that `readhexstring` leaves.
    AppendLine(out, "pop pop");
    char line[48];
    std::snprintf(line, sizeof line, "%d screenid eq {setcustomscreen} if", id);
    AppendLine(out, line);
    if (id < kLastScreenId) {
      std::snprintf(line, sizeof line, "/customsize %d def", static_cast<int>(CustomScreenCellSize(id + 1)));
      AppendLine(out, line);
      AppendLine(out, "currentfile customdata readhexstring");
    }
  }
  AppendLine(out, "end");
}

}  // namespace

// The ranges keep a value times 65536 within 32 bits: 32767 x 65536 = 2,147,418,112.
int IsScreenWritten(const EpsScreenSettings& screens, int index) {
  if (index < 0 || index > 4) return 0;
  const int32_t f = screens.frequencies[index], a = screens.angles[index];
  return f >= 1 && f <= 32767 && a >= -32767 && a <= 32767 ? 1 : 0;
}

int IsColourScreenWritten(const EpsScreenSettings& screens) {
  // One unusable ink screen rules out the whole colour block, which needs all four.
  for (int i = kScreenCyan; i <= kScreenBlack; ++i)
    if (!IsScreenWritten(screens, i)) return 0;
  return 1;
}

void AppendGreyScreenBlock(CountedBuffer* out, const EpsScreenSettings& screens, int index) {
  AppendLines(out, kMakeType1Lines);
  AppendScreenLine(out, screens.frequencies[index], screens.angles[index]);
  AppendLines(out, kRoundSpotLines);
  AppendLine(out, screens.accurate ? "true" : "false");
  AppendLine(out, "setscreen2");
  // Must follow `setscreen2`, because the block works out `screenid` from the screen then in
  // force.
  if (!screens.accurate) AppendCustomScreenBlock(out);
}

// Pushes the screens from cyan to black and leaves them on the stack for the band lines, so the
// order of this loop must match their pop counts.
void AppendColourScreenBlock(CountedBuffer* out, const EpsScreenSettings& screens) {
  AppendLines(out, kMakeType1Lines);
  AppendLines(out, kSetColorScreen2Lines);
  for (int i = kScreenCyan; i <= kScreenBlack; ++i) {
    AppendScreenLine(out, screens.frequencies[i], screens.angles[i]);
    AppendLines(out, kColourSpotLines);
    AppendLine(out, screens.accurate ? "true" : "false");
  }
  AppendLines(out, kBandSelectionLines);
}

// The table is packed in rows of CustomScreenCellSize bytes, not 28. It belongs to the shared set,
// so callers must not free it; ids outside 2..8 give null.
const uint8_t* CustomScreenTable(int screenId) {
  if (screenId < kFirstScreenId || screenId > kLastScreenId) return nullptr;
  return Tables().table[screenId - kFirstScreenId];
}

int32_t CustomScreenCellSize(int screenId) {
  if (screenId < kFirstScreenId || screenId > kLastScreenId) return 0;
  return kCellSizes[screenId - kFirstScreenId];
}
