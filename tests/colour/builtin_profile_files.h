// The built-in ICC profiles for the tests: the program's resources in the product build;
// in the native build, which has no resources, the same files read from resources/.
#pragma once
#include <string>
#include <vector>

#include "colour/builtin_profiles.h"
#include "tests/support/icc_test_profiles.h"

namespace colour_test {

#ifdef PLATEWELL_RESOURCES_DIR
inline ByteSpan BuiltInFromResourceFiles(const char* name) {
  static const std::vector<uint8_t> display = icc_test::ReadFile(std::string(PLATEWELL_RESOURCES_DIR) + "/gendisp.icc");
  static const std::vector<uint8_t> lab = icc_test::ReadFile(std::string(PLATEWELL_RESOURCES_DIR) + "/icclab1.icc");
  const std::string n = name;
  if (n == kGenericDisplayProfile) return {display.data(), static_cast<int64_t>(display.size())};
  if (n == kLabIdentityProfile) return {lab.data(), static_cast<int64_t>(lab.size())};
  return {nullptr, 0};
}
#endif

// Installs the built-in profiles for the life of the object.
class BuiltInProfiles {
 public:
  BuiltInProfiles() {
#ifdef PLATEWELL_RESOURCES_DIR
    SetBuiltInProfileSource(BuiltInFromResourceFiles);
#endif
  }
  ~BuiltInProfiles() { SetBuiltInProfileSource(nullptr); }
  BuiltInProfiles(const BuiltInProfiles&) = delete;
  BuiltInProfiles& operator=(const BuiltInProfiles&) = delete;
};

// A source without any built-in profile.
inline ByteSpan NoBuiltInProfiles(const char*) { return {nullptr, 0}; }

}  // namespace colour_test
