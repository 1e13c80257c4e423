// The caption band's settings from the channel and the choice and conversion of its
// text.
#include <algorithm>
#include <cstring>

#include "base/channel_record.h"
#include "base/char_conversion.h"
#include "caption_band.h"
#include "caption_text.h"
#include "iptc_dataset.h"
#include "metadata_carrier.h"
#include "metadata_files.h"

namespace {

// Copies a fixed 256 bytes whatever the string's length, so both buffers must be at least that
// large. The last byte is overwritten with 0, which limits a path to 255 characters.
void CopyPath(char* out, const char* field) {
  std::memcpy(out, field, 256);
  out[255] = 0;
}

// An empty path or an absent reader counts as no file, while a file of size 0 counts as existing.
bool FileExists(const char* path) {
  MetadataFileReader* reader = GetMetadataFileReader();
  return path[0] && reader && reader->FileSize(path) >= 0;
}

int32_t IptcCaption(const MetadataCarrier* carrier, char* text) {
  if (!carrier || GetIptcLength(carrier) < 1) return 0;
  const int32_t n = GetIptcDataset(GetIptcLength(carrier), 2, 120, GetIptcData(carrier),
                                   reinterpret_cast<uint8_t*>(text), kCaptionIptcTextBytes, 0);
  return std::max(n, 0);
}

}  // namespace

void CaptionBandSettingsFromChannel(const ChannelRecord* channel, CaptionBandSettings* settings) {
  *settings = CaptionBandSettings{};
  settings->leftLogoOn = channel->leftLogoOn;
  CopyPath(settings->leftLogoFile, channel->leftLogoFile);
  settings->bottomLogoOn = channel->lowerLogoOn;
  CopyPath(settings->bottomLogoFile, channel->lowerLogoFile);
  settings->textFileOn = channel->useStyleTemplate;
  CopyPath(settings->textFile, channel->styleTemplateFile);
  settings->textConversion = channel->captionTextConversion;
  std::memcpy(settings->font, channel->bandFont, sizeof settings->font);
  settings->longestSide = channel->bandOnLongestSide;
}

int32_t ChooseCaptionBandText(const MetadataCarrier* carrier, const CaptionBandSettings* settings, char* text) {
  // Starts from an all-zero buffer, so a carrier without a caption gives an empty text and length
  // 0.
  std::memset(text, 0, kCaptionBandTextBytes);
  char path[256];
  CopyPath(path, settings->textFile);
  if (settings->textFileOn && FileExists(path)) {
    // A template that exists but renders to nothing leaves the band empty; the caption branch is
    // not tried afterwards.
    ApplyCaptionTemplateFile(carrier, path, text, kCaptionFileTextBytes);
  } else {
    IptcCaption(carrier, text);
  }
  // The cut applies to both sources and comes before the conversion, which needs a terminated
  // text.
  text[kCaptionFileTextBytes - 1] = 0;
  if (settings->textConversion == kCaptionTextFromMac) {
    MacToWinText(text, kCaptionBandTextBytes);
  } else if (settings->textConversion == kCaptionTextFromDos && GetCaptionBandDrawing().oemToWinText) {
    // Without an installed converter the DOS text stays as it was.
    GetCaptionBandDrawing().oemToWinText(text);
  }
  // Terminates again after the conversion so that strlen stays within the buffer.
  text[kCaptionBandTextBytes - 1] = 0;
  return static_cast<int32_t>(std::strlen(text));
}
