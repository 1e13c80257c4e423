// The base text services that caption and IPTC code relies on, reached through one
// process-wide table so that this layer stands without them: the table-driven
// character maps with their line-end change, the system's case-insensitive comparison
// and the date and time texts of caption placeholders. Start-up installs the base
// implementations; tests install their own.
#pragma once
#include <cstdint>

struct MetadataTextServices {
  // Each byte through the 256-byte table; CR LF becomes CR. Output length.
  int32_t (*mapTextCrLfToCr)(uint8_t* out, const uint8_t* in, int32_t length, const uint8_t* table);
  // Each byte through the table; a CR not followed by LF becomes CR LF (out holds
  // twice the input). Output length.
  int32_t (*mapTextCrToCrLf)(uint8_t* out, const uint8_t* in, int32_t length, const uint8_t* table);
  // The whole text a against the first n characters of b, ignoring case: 0 when equal.
  int (*compareTextNoCase)(const char* a, const char* b, int32_t n);
  // Today plus the days as "yyyyMMdd"; the time as "hhmmss+hh00"; the locale's short
  // date plus the days; the locale's time. Each writes at most 100 characters.
  void (*formatIptcDate)(char* out, int32_t dayOffset);
  void (*formatIptcTime)(char* out);
  void (*formatShortDate)(char* out, int32_t dayOffset);
  void (*formatLocalTime)(char* out);
};

// Installs the services (copied); null restores the defaults: no character maps (texts
// are left as they are), an ASCII comparison ignoring case, and empty date texts.
void SetMetadataTextServices(const MetadataTextServices* services);
const MetadataTextServices& GetMetadataTextServices();
