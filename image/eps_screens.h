// Halftone screens in the EPS prologue: the grey screen block (one screen, with the
// custom threshold screens for coarse devices when accurate screening is off) and the
// colour screen block (one screen per process ink, chosen on the device by its band).
#pragma once
#include <cstdint>

class CountedBuffer;

// The channel's screen data: frequencies (lines per inch) and angles (degrees) of the
// black-and-white, cyan, magenta, yellow and black screens, and accurate screening.
struct EpsScreenSettings {
  int32_t frequencies[5];
  int32_t angles[5];
  int32_t accurate;
};
static_assert(sizeof(EpsScreenSettings) == 44, "the channel's 44 bytes of screen data");

enum EpsScreenIndex { kScreenGrey = 0, kScreenCyan = 1, kScreenMagenta = 2, kScreenYellow = 3, kScreenBlack = 4 };

// 1 when screen i is written: a frequency of 1..32,767 and an angle within +-32,767
// (so that x 65,536 stays within 32 bits and setscreen accepts them).
int IsScreenWritten(const EpsScreenSettings& screens, int index);
// 1 when the colour screen block is written: all four ink screens are.
int IsColourScreenWritten(const EpsScreenSettings& screens);

// The grey screen block for screen `index`.
void AppendGreyScreenBlock(CountedBuffer* out, const EpsScreenSettings& screens, int index);
// The colour screen block.
void AppendColourScreenBlock(CountedBuffer* out, const EpsScreenSettings& screens);

constexpr int32_t kCustomScreenTableBytes = 784;  // 28 x 28
// The threshold table of a screen id 2..8 (cell sizes 16, 24, 16, 20, 24, 28, 16): the
// first size x size bytes in rows of size, values 1..255, the rest 0. Null for other ids.
const uint8_t* CustomScreenTable(int screenId);
int32_t CustomScreenCellSize(int screenId);
