/*
 * Tests for null and the length first, then leaves the verdict on the text to
 * IsValidPathComponent.
 */
#include "profile_names.h"

#include <cstring>
#include <string>

#include "file_name_rules.h"

bool IsValidProfileName(const char* name) {
  if (!name) return false;
  const size_t length = std::strlen(name);
  if (length == 0 || length > static_cast<size_t>(kMaxProfileNameChars)) return false;
  return IsValidPathComponent(std::string(name, length));
}
