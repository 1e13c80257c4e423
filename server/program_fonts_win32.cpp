/*
 * Makes one GDI font per ProgramFont value and hands them out by index until they are deleted.
 */
#include "server/program_fonts_win32.h"

namespace {

struct FontChoice {
  // Positive, so CreateFontA takes it as the cell height, not the character height.
  int height;
  int weight;
};

// The rows follow the order of ProgramFont.
const FontChoice kFontChoices[kProgramFontCount] = {
    {10, FW_NORMAL}, {10, FW_NORMAL}, {10, FW_NORMAL}, {9, FW_NORMAL},
    {9, FW_NORMAL},  {9, FW_NORMAL},  {8, FW_SEMIBOLD},
};

HFONT g_fonts[kProgramFontCount] = {};

}  // namespace

void CreateProgramFonts() {
  for (int i = 0; i < kProgramFontCount; ++i) {
    // A repeated call keeps existing fonts and retries those that failed.
    if (g_fonts[i]) continue;
    g_fonts[i] = CreateFontA(kFontChoices[i].height, 0, 0, 0, kFontChoices[i].weight, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                             "MS Sans Serif");
  }
}

HFONT GetProgramFont(int which) {
  if (which < 0 || which >= kProgramFontCount || !g_fonts[which]) {
    // A stock object, which callers need not delete.
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  return g_fonts[which];
}

void DeleteProgramFonts() {
  for (HFONT& font : g_fonts) {
    if (font) DeleteObject(font);
    font = nullptr;
  }
}
