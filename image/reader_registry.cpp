/*
 * Keeps the installed image readers, the Photo CD level chooser and the trailer services in
 * file-wide variables, so that each lookup answers with whatever was set last.
 */
#include "reader_registry.h"

namespace {

SpecialReader g_readers[kSpecialReaderSlots] = {};
PhotoCdLevelChooser g_levelChooser = nullptr;
TrailerServices g_trailer{};

}  // namespace

void SetSpecialReader(SpecialReaderSlot slot, SpecialReader reader) {
  if (slot >= 0 && slot < kSpecialReaderSlots) g_readers[slot] = reader;
}

SpecialReader GetSpecialReader(SpecialReaderSlot slot) {
  return slot >= 0 && slot < kSpecialReaderSlots ? g_readers[slot] : nullptr;
}

void SetPhotoCdLevelChooser(PhotoCdLevelChooser chooser) { g_levelChooser = chooser; }
PhotoCdLevelChooser GetPhotoCdLevelChooser() { return g_levelChooser; }

// The struct is copied, so the caller's may go away; nullptr puts both entries back to nullptr.
void SetTrailerServices(const TrailerServices* services) { g_trailer = services ? *services : TrailerServices{}; }
const TrailerServices& GetTrailerServices() { return g_trailer; }
