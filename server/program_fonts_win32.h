// The fonts of the pages and their controls: "MS Sans Serif", made once at start-up.
#pragma once

#include <windows.h>

enum ProgramFont {
  kFont10First,  // height 10, normal weight: three fonts
  kFont10Second,
  kFont10Third,
  kFont9First,  // height 9, normal weight: three fonts
  kFont9Second,
  kFont9Third,
  kFont8Semibold,  // height 8, semibold
  kProgramFontCount
};

void CreateProgramFonts();
// The font, or the system's GUI font before CreateProgramFonts.
HFONT GetProgramFont(int which);
void DeleteProgramFonts();
