// The native build carries no resources.
#include "colour/builtin_profiles.h"

ByteSpan DefaultBuiltInProfile(const char*) { return {nullptr, 0}; }
