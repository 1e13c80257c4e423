// The waiting images of index sheets: one set of five slots per channel (found by the
// channel's name), each slot a thumbnail and the text printed beside it. A set keeps
// the print settings and printer of the channel's last image, so that a partial sheet
// can be printed when the engine stops.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image/image_record.h"
#include "server/print_layout.h"
#include "server/printer_device_mode.h"

constexpr size_t kPrintTextBytes = 6000;  // job text and caption
constexpr int kIndexSheetSlots = 5;
constexpr int kIndexSheetSets = 256;

struct IndexSheetSlot {
  ImageRecord image;  // the thumbnail, RGB or grey
  char text[kPrintTextBytes];
};

struct IndexSheetSet {
  char channelName[64];
  int32_t count;
  PrintSettings settings;
  uint8_t deviceMode[kDeviceModeBytes];
  IndexSheetSlot slots[kIndexSheetSlots];
};

// The set of the channel named `name` (made on first use; null when all sets are
// taken).
IndexSheetSet* GetIndexSheetSet(const char* name, size_t nameBytes);
// The set at position `index` of the table, or null.
IndexSheetSet* GetIndexSheetSetAt(int index);
// Frees the set's thumbnails and empties it.
void EmptyIndexSheetSet(IndexSheetSet* set);
// Frees every set (the sets' memory included).
void FreeIndexSheetSets();
