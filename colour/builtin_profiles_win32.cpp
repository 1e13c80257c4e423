// The built-in profiles are RCDATA resources of the program.
#include <windows.h>

#include "colour/builtin_profiles.h"

ByteSpan DefaultBuiltInProfile(const char* name) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (!found) return {nullptr, 0};
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {nullptr, 0};
  return {bytes, static_cast<int64_t>(SizeofResource(module, found))};
}
