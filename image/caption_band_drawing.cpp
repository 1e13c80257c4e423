/*
 * Keeps one shared copy of the caption band's drawing services, empty until some are installed.
 */
#include "caption_band_drawing.h"

namespace {

CaptionBandDrawing g_drawing{};

}  // namespace

void SetCaptionBandDrawing(const CaptionBandDrawing* drawing) { g_drawing = drawing ? *drawing : CaptionBandDrawing{}; }

const CaptionBandDrawing& GetCaptionBandDrawing() { return g_drawing; }
