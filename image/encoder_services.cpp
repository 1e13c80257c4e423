/*
 * Two process-wide tables of function pointers, replaced whole by their setters and handed out by
 * reference; both start empty, and a null argument empties one again.
 */
#include "encoder_services.h"

namespace {

EncoderServices g_encoders{};
IndexedColourServices g_indexed{};

}  // namespace

void SetEncoderServices(const EncoderServices* services) { g_encoders = services ? *services : EncoderServices{}; }
const EncoderServices& GetEncoderServices() { return g_encoders; }

void SetIndexedColourServices(const IndexedColourServices* services) {
  g_indexed = services ? *services : IndexedColourServices{};
}
const IndexedColourServices& GetIndexedColourServices() { return g_indexed; }
