// The format services installed for the life of the object (InstallImageFormatServices)
// and every service, reader slot and Photo CD hook removed again afterwards, so that
// other tests find the image model as it is without them.
#pragma once
#include "image/camera_raw_reader.h"
#include "image/encoder_services.h"
#include "image/format_services.h"
#include "image/metadata_files.h"
#include "image/metadata_services.h"
#include "image/metadata_text_services.h"
#include "image/photo_cd_reader.h"
#include "image/reader_registry.h"
#include "platform/image_library/image_library.h"

class FormatServicesScope {
 public:
  FormatServicesScope() { InstallImageFormatServices(); }
  ~FormatServicesScope() {
    SetMetadataServices(nullptr);
    SetTrailerServices(nullptr);
    SetEncoderServices(nullptr);
    SetMetadataTextServices(nullptr);
    SetMetadataFileReader(nullptr);
    for (int s = 0; s < kSpecialReaderSlots; ++s) SetSpecialReader(static_cast<SpecialReaderSlot>(s), nullptr);
    SetPhotoCdLevelChooser(nullptr);
    LibSetPhotoCdDecoder(nullptr);
    SetPhotoCdCalls(nullptr);
    SetCameraCalls(nullptr);
    SetPhotoCdLabMode(0);
  }
  FormatServicesScope(const FormatServicesScope&) = delete;
  FormatServicesScope& operator=(const FormatServicesScope&) = delete;
};
