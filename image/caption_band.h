// The caption band: the picture's caption printed into the image itself, in a white
// band with the channel's font, optionally a logo left of the text and one below it,
// joined below the image or, for portrait images when the channel asks for it, turned
// a quarter to the left and joined at the image's right side.
#pragma once
#include <cstdint>

#include "caption_band_drawing.h"
#include "image_record.h"

struct ChannelRecord;
struct MetadataCarrier;

// The band is drawn on a white surface this high; text lies from y = 5 to 795.
constexpr int32_t kCaptionSurfaceHeight = 800;
constexpr int32_t kCaptionTextTop = 5;
constexpr int32_t kCaptionTextBottom = 795;
constexpr int32_t kCaptionMargin = 20;
// The text buffer: room for a text of 3,999 characters whose line ends all grow.
constexpr int32_t kCaptionBandTextBytes = 8000;
constexpr int32_t kCaptionFileTextBytes = 4000;
constexpr int32_t kCaptionIptcTextBytes = 2000;

constexpr int32_t kCaptionTextAsIs = 0;
constexpr int32_t kCaptionTextFromMac = 1;
constexpr int32_t kCaptionTextFromDos = 2;

struct CaptionBandSettings {
  int32_t leftLogoOn;
  char leftLogoFile[256];
  int32_t bottomLogoOn;
  char bottomLogoFile[256];
  int32_t textFileOn;  // the text file's caption in place of the IPTC caption
  char textFile[256];
  int32_t textConversion;  // kCaptionTextAsIs, kCaptionTextFromMac, kCaptionTextFromDos
  uint8_t font[kCaptionFontBytes];
  int32_t longestSide;  // 1: portrait images get the band at their right side
};

// The channel's caption band settings, paths terminated within their fields.
void CaptionBandSettingsFromChannel(const ChannelRecord* channel, CaptionBandSettings* settings);

// Where the band goes for an image of this size.
struct CaptionBandLayout {
  int32_t bandWidth;     // the image's width, or its height when turned
  int32_t surfaceWidth;  // the band width rounded up to a multiple of 4
  int32_t textLeft;      // 20, or the left logo's width + 20
  int32_t textRight;     // surface width - 20; no text when not above textLeft
  int turned;
};
// false when the band would be wider than a surface can be.
bool PlanCaptionBand(int32_t imageWidth, int32_t imageHeight, int longestSide, int32_t leftLogoWidth,
                     CaptionBandLayout* layout);

// The band's text into `text` (kCaptionBandTextBytes): with the text-file flag and an
// existing file, the file rendered as a caption template (at most 3,999 characters);
// otherwise the carrier's caption 2:120 (at most 2,000 bytes). Then converted from Mac
// or DOS text as the settings say (any other value: none). Its length.
int32_t ChooseCaptionBandText(const MetadataCarrier* carrier, const CaptionBandSettings* settings, char* text);

// Joins the band to the image. 1 when the band is joined, when there was nothing to
// join (no text and no logo) and for CMYK images, which are left unchanged; 0 when the
// band cannot be made (no drawing services, a surface, image or join that cannot be
// had), with the image unchanged.
int AddCaptionBand(ImageRecord* image, const CaptionBandSettings* settings);
