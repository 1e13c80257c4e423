// What the caption band needs of the platform: a white 24-bit drawing surface with the
// channel's font, word-wrapped text drawn and measured on it, its pixels read back, and
// the DOS-to-Windows text conversion. The product installs the GDI implementation
// (caption_band_drawing_win32.cpp); without one the band cannot be made. Tests install
// their own.
#pragma once
#include <cstdint>

// A platform logical font as the channel record stores it (LOGFONTA): the face name is
// the 32 bytes from offset 28, the output precision the byte at offset 24.
constexpr int32_t kCaptionFontBytes = 60;
constexpr int32_t kCaptionFontFaceOffset = 28;
constexpr int32_t kCaptionFontOutPrecisionOffset = 24;
constexpr uint8_t kCaptionFontOutlinePrecision = 8;

struct CaptionSurface;  // made and owned by the drawing services

struct CaptionBandDrawing {
  // A white surface of width x height pixels with the font selected (output precision
  // outline, face name cut to 31 characters; the default GUI font when it cannot be
  // made), black text on a transparent background. Null when it cannot be had.
  CaptionSurface* (*createSurface)(int32_t width, int32_t height, const uint8_t font[kCaptionFontBytes]);
  // Draws `length` characters word-wrapped into the rectangle from (left, top) to
  // (right, bottom), clipped to it, and measures them with the same rectangle and
  // wrapping: the measured bottom (which may lie below the rectangle), -1 on failure.
  int32_t (*drawText)(CaptionSurface* surface, const char* text, int32_t length, int32_t left, int32_t top,
                      int32_t right, int32_t bottom);
  // Row y from the top: width x 3 bytes, blue, green, red; null outside the surface.
  const uint8_t* (*surfaceRow)(CaptionSurface* surface, int32_t y);
  void (*destroySurface)(CaptionSurface* surface);
  // DOS (OEM) text to Windows ANSI in place over its whole length; the new length.
  int32_t (*oemToWinText)(char* text);
};

// Installs the services (copied); null removes them.
void SetCaptionBandDrawing(const CaptionBandDrawing* drawing);
const CaptionBandDrawing& GetCaptionBandDrawing();
// The build's drawing: GDI in the product, none natively.
void InstallCaptionBandDrawing();
