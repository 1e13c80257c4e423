// The core build draws no text: the caption band is made only where a test installs
// its own drawing.
#include "caption_band_drawing.h"

void InstallCaptionBandDrawing() { SetCaptionBandDrawing(nullptr); }
