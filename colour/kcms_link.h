// The ICC transform chain of a colour pass: up to ten profiles with their intents,
// opened through the colour-management library and combined into one transform that
// converts 8-bit rows. A slot holds a profile file path, or a kind code in its first
// byte: the generated monitor profile, the built-in Lab profile, or a profile in memory.
#pragma once
#include <cstdint>

#include "colour/byte_store.h"
#include "colour/monitor_record.h"
#include "platform/colour_management/colour_management.h"

constexpr int kKcmsSlots = 10;
constexpr int kKcmsSlotSize = 256;
constexpr char kKcmsGeneratedMonitor = 1;
constexpr char kKcmsBuiltInLab = 2;
constexpr char kKcmsInMemory = 3;

struct KcmsLinkRecord {
  char profiles[kKcmsSlots][kKcmsSlotSize];  // a path (first byte 11 or more) or a kind code
  ByteSpan memoryProfiles[kKcmsSlots];       // the exact bytes of each kind-3 slot
  CmTransform transform;                     // none until built
  CmSession session;
  int32_t intents[kKcmsSlots];  // 1..4
  int32_t count;                // profiles in the chain, 1..10
  int32_t inputChannels;        // 3 or 4
  int32_t outputChannels;
  int32_t inputByteOrder;       // 1: three-channel pixels stored with bytes 0 and 2 exchanged
  int32_t outputByteOrder;
  const MonitorRecord* monitor;  // for the generated monitor profile; none gives the defaults
  uint32_t inputSpace;           // ICC colour space the rows at each end hold
  uint32_t outputSpace;
};

// Starts a session ("Initialize") and completes it; the library's status (0 success).
CmStatus StartKcmsSession(CmSession* out);
// Ends and releases the session; the handle is cleared.
void EndKcmsSession(CmSession* session);

// 0, or the library's status (-1 when the generated monitor profile cannot be made).
// On failure no transform remains, the session is ended and its last message is kept in
// `failure` (when given, at most 256 bytes).
CmStatus BuildKcmsTransform(KcmsLinkRecord* link, char* failure = nullptr);
// Converts n pixels; without a built transform the destination is left as it was.
void ApplyKcmsTransform(const KcmsLinkRecord* link, uint8_t* source, uint8_t* destination, int64_t pixels);
// Frees the transform and ends the session.
void FreeKcmsTransform(KcmsLinkRecord* link);

// For mode 1: 1 for a '3CLR' profile, 2 'Lab ', 3 'RGB ', 4 'CMYK', 5 'XYZ ', -1 for any
// other data colour space; 0 for other modes. -1 in every mode when the header of the
// profile named `reference` cannot be read.
int GetIccProfileColourSpace(const char* reference, int mode);
// The same answer for a data colour space signature (mode 1).
int IccColourSpaceCode(uint32_t colourSpace);
