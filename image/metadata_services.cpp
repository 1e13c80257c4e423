/*
 * Keeps a by-value copy of the installed table; null resets every entry to nullptr.
 */
#include "metadata_services.h"

namespace {

MetadataServices g_services{};

}  // namespace

void SetMetadataServices(const MetadataServices* services) { g_services = services ? *services : MetadataServices{}; }
const MetadataServices& GetMetadataServices() { return g_services; }
