/*
 * Looks a built-in profile up through the installed source function when there is one, otherwise
 * through the build's default.
 */
#include "colour/builtin_profiles.h"

namespace {

BuiltInProfileSource installed = nullptr;

}  // namespace

ByteSpan FindBuiltInProfile(const char* name) {
  if (!name) return {nullptr, 0};
  return installed ? installed(name) : DefaultBuiltInProfile(name);
}

void SetBuiltInProfileSource(BuiltInProfileSource source) { installed = source; }
