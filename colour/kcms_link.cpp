/*
 * Turns a planned list of profiles and intents into one combined transform and runs pixel rows
 * through it. BuildKcmsTransform starts a session if the link has none, opens each slot, takes a
 * transform part from each profile and combines the parts; ApplyKcmsTransform then only describes
 * the two rows to the library. The link record owns the session and the transform between calls,
 * and FreeKcmsTransform gives both back. The profiles and parts live only for the length of one
 * build.
 */
#include "colour/kcms_link.h"

#include <cstdio>
#include <cstring>

#include "colour/builtin_profiles.h"
#include "colour/monitor_profile.h"

namespace {

// The profiles and parts opened for one build, closed whatever its outcome.
struct OpenChain {
  // Entries stay null for slots a failed build never reached, and the destructor skips them. Parts
  // are freed before the profiles they were taken from.
  CmProfile profiles[kKcmsSlots] = {};
  CmTransform parts[kKcmsSlots] = {};
  ~OpenChain() {
    for (CmTransform part : parts) {
      if (part) CmFreeTransform(part);
    }
    for (CmProfile profile : profiles) {
      if (profile) CmCloseProfile(profile);
    }
  }
};

CmStatus OpenSlot(const KcmsLinkRecord& link, int i, CmProfile* out) {
  const char kind = link.profiles[i][0];
  if (kind == kKcmsGeneratedMonitor) return MakeMonitorIccProfile(link.session, out, link.monitor) == 0 ? kCmOk : -1;
  if (kind == kKcmsBuiltInLab) {
    const ByteSpan lab = FindBuiltInProfile(kLabIdentityProfile);
    if (!lab.data || lab.size <= 0) return kCmCannotOpen;
    return CmOpenProfileMemory(link.session, lab.data, static_cast<size_t>(lab.size), out);
  }
  if (kind == kKcmsInMemory) {
    const ByteSpan& block = link.memoryProfiles[i];
    if (!block.data || block.size <= 0) return kCmCannotOpen;
    return CmOpenProfileMemory(link.session, block.data, static_cast<size_t>(block.size), out);
  }
  // The cast makes bytes of 128 and up count as path characters even where char is signed. An
  // empty slot (0) and the codes 4 to 10 are refused here.
  if (static_cast<uint8_t>(kind) < 11) return kCmCannotOpen;
  // One byte longer than a slot, so a path that fills all 256 bytes still ends in a zero.
  char path[kKcmsSlotSize + 1] = {};
  std::memcpy(path, link.profiles[i], kKcmsSlotSize);
  return CmOpenProfileFile(link.session, path, nullptr, out);
}

// The first test wins, so a chain of one profile has the role first; in a chain of three, slots 0,
// 1 and 2 are first, middle and last.
int32_t RoleOf(int i, int count) {
  if (i == 0) return kCmRoleFirst;
  return i == count - 1 ? kCmRoleLast : kCmRoleMiddle;
}

CmStatus BuildChain(KcmsLinkRecord* link) {
  if (link->count < 1 || link->count > kKcmsSlots) return kCmBadArgument;
  OpenChain chain;
  for (int i = 0; i < link->count; ++i) {
    CmStatus status = OpenSlot(*link, i, &chain.profiles[i]);
    if (status != kCmOk) return status;
    status = CmTakeTransformPart(chain.profiles[i], link->intents[i], RoleOf(i, link->count), &chain.parts[i]);
    if (status != kCmOk) return status;
  }
  const CmRowFormat input = {link->inputChannels, link->inputByteOrder, link->inputSpace};
  const CmRowFormat output = {link->outputChannels, link->outputByteOrder, link->outputSpace};
  return CmCombineParts(link->count, chain.parts, &input, &output, &link->transform);
}

CmRowLayout RowOf(uint8_t* row, int channels, int reversed, int64_t pixels) {
  CmRowLayout layout = {};
  // For a reversed three-channel row the pointers are row + 2, row + 1 and row + 0, so channel 0
  // is found in byte 2. Rows with another channel count keep their order whatever the flag says.
  for (int i = 0; i < channels; ++i) layout.channel[i] = row + (channels == 3 && reversed ? 2 - i : i);
  layout.channels = channels;
  layout.pixelStride = channels;
  layout.rowBytes = pixels * channels;
  layout.pixels = pixels;
  return layout;
}

}  // namespace

CmStatus StartKcmsSession(CmSession* out) {
  CmStatus status = CmStartSession(out, 0, "Initialize");
  if (status == kCmOk) CmCompleteSession(*out, 0, 0);
  return status;
}

void EndKcmsSession(CmSession* session) {
  if (!session || !*session) return;
  CmEndSession(*session);
  CmReleaseSession(session);
}

CmStatus BuildKcmsTransform(KcmsLinkRecord* link, char* failure) {
  if (!link) return kCmBadArgument;
  // A rebuild drops the earlier transform first but keeps a session that is already open.
  if (link->transform) CmFreeTransform(link->transform);
  link->transform = nullptr;
  if (!link->session) {
    const CmStatus started = StartKcmsSession(&link->session);
    if (started != kCmOk) return started;
  }
  const CmStatus status = BuildChain(link);
  if (status != kCmOk) {
    // The message is read through the session, so it has to be copied before EndKcmsSession. When
    // the session itself cannot start, the function has already returned and failure is untouched.
    if (failure) std::snprintf(failure, 256, "%s", link->session->lastMessage);
    link->transform = nullptr;
    EndKcmsSession(&link->session);
  }
  return status;
}

void ApplyKcmsTransform(const KcmsLinkRecord* link, uint8_t* source, uint8_t* destination, int64_t pixels) {
  if (!link || !link->transform || !source || !destination || pixels <= 0) return;
  const CmRowLayout in = RowOf(source, link->inputChannels, link->inputByteOrder, pixels);
  const CmRowLayout out = RowOf(destination, link->outputChannels, link->outputByteOrder, pixels);
  CmApplyTransform(link->transform, &in, &out);
}

void FreeKcmsTransform(KcmsLinkRecord* link) {
  if (!link) return;
  if (link->transform) CmFreeTransform(link->transform);
  link->transform = nullptr;
  EndKcmsSession(&link->session);
}

int IccColourSpaceCode(uint32_t space) {
  const struct {
    uint32_t signature;
    int code;
  } codes[] = {{CmSignature("3CLR"), 1}, {CmSignature("Lab "), 2}, {CmSignature("RGB "), 3},
               {CmSignature("CMYK"), 4}, {CmSignature("XYZ "), 5}};
  for (const auto& c : codes) {
    if (c.signature == space) return c.code;
  }
  return -1;
}

int GetIccProfileColourSpace(const char* reference, int mode) {
  CmProfileReference where = {};
  // The path must be shorter than the field, so that the copy below also has room for its
  // terminator.
  if (!reference || std::strlen(reference) >= sizeof(where.path)) return -1;
  std::strcpy(where.path, reference);
  CmProfileHeader header;
  if (CmReadReferenceHeader(&where, &header) != kCmOk) return -1;
  return mode == 1 ? IccColourSpaceCode(header.colourSpace) : 0;
}
