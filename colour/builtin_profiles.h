// The built-in ICC profiles: "IDR_GENDISP", the generic RGB display profile the
// generated monitor profile is made from, and "IDR_ICCLAB1", an abstract Lab identity
// profile. The product reads them from its resources; the native build has none unless
// a test installs a source.
#pragma once
#include "colour/byte_store.h"

constexpr const char* kGenericDisplayProfile = "IDR_GENDISP";
constexpr const char* kLabIdentityProfile = "IDR_ICCLAB1";

// The bytes of the built-in profile `name` ({nullptr, 0} when there is none). The bytes
// stay valid for the life of the process (or of the source a test installed).
using BuiltInProfileSource = ByteSpan (*)(const char* name);

ByteSpan FindBuiltInProfile(const char* name);
// nullptr restores the build's own source.
void SetBuiltInProfileSource(BuiltInProfileSource source);
ByteSpan DefaultBuiltInProfile(const char* name);
