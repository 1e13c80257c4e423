/*
 * Wraps lcms2 behind status codes: a session owns an engine context, and profile and transform
 * handles are small heap records around engine handles. A session must be started and then
 * completed before profiles can be opened in it; parts taken from the profiles are combined into
 * one transform, which then converts rows. Parts only borrow the handle of their profile, so a
 * profile has to stay open until its parts are combined. Transforms and profiles are to be
 * released before their session, because the engine needs its context to free them.
 */
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/colour_management/cm_internal.h"

namespace {

// The engine calls this with the context an error arose in; the context's user data is the session
// given to cmsCreateContext. Texts longer than the buffer are cut to 255 characters and a NUL.
void KeepLastMessage(cmsContext context, cmsUInt32Number, const char* text) {
  auto* session = static_cast<CmSessionState*>(cmsGetContextUserData(context));
  if (!session) return;
  std::snprintf(session->lastMessage, sizeof(session->lastMessage), "%s", text ? text : "");
}

// False before CmCompleteSession and again after CmEndSession, which clears both the engine and
// the completed mark.
bool IsOpen(CmSession session) { return session && session->engine && session->completed; }

cmsContext EngineOf(CmSession session) { return static_cast<cmsContext>(session->engine); }

void SetMessage(CmSession session, const char* text) {
  if (session) std::snprintf(session->lastMessage, sizeof(session->lastMessage), "%s", text);
}

// Takes over the engine handle: it ends up in the new record or is closed here when the record
// cannot be allocated. A null handle means that the engine's open call failed.
CmStatus WrapProfile(CmSession session, cmsHPROFILE handle, CmProfile* out) {
  if (!handle) return kCmCannotOpen;
  auto* state = new (std::nothrow) CmProfileState{session, handle};
  if (!state) {
    cmsCloseProfile(handle);
    return kCmRefused;
  }
  *out = state;
  return kCmOk;
}

// A colon counts too, so a drive-relative name such as "C:a.icc" is not looked up in the system
// folder.
bool HasFolder(const char* name) { return std::strpbrk(name, "\\/:") != nullptr; }

bool IsCurveTag(uint32_t s) {
  return s == CmSignature("rTRC") || s == CmSignature("gTRC") || s == CmSignature("bTRC");
}
bool IsXyzTag(uint32_t s) {
  return s == CmSignature("wtpt") || s == CmSignature("rXYZ") || s == CmSignature("gXYZ") ||
         s == CmSignature("bXYZ");
}

// Intents 1..4 are the engine's 0 (perceptual), 1 (relative), 2 (saturation) and 3
// (absolute colorimetric).
constexpr cmsUInt32Number kEngineIntent[5] = {0, INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC, INTENT_SATURATION,
                                              INTENT_ABSOLUTE_COLORIMETRIC};

// The colour space at the start of a chain and at its end (a chain of one part ends in
// its connection space).
cmsColorSpaceSignature EntrySpace(cmsHPROFILE first) { return cmsGetColorSpace(first); }
cmsColorSpaceSignature ExitSpace(cmsHPROFILE last, int32_t count) {
  // A device link keeps its output space in the connection-space field, so that field is read for
  // a link even at the end of a longer chain. An RGB profile followed by a CMYK printer profile
  // ends in CMYK, the data space of the last.
  if (count == 1 || cmsGetDeviceClass(last) == cmsSigLinkClass) return cmsGetPCS(last);
  return cmsGetColorSpace(last);
}

bool FormatFits(const CmRowFormat& f) {
  return (f.channels == 3 || f.channels == 4) && (f.reversed == 0 || f.reversed == 1);
}

// The engine's pixel format of rows of this format holding `space`: 0 when the space
// does not have the format's channel count or differs from the one the rows hold.
cmsUInt32Number EngineFormat(const CmRowFormat& f, cmsColorSpaceSignature space) {
  if (!FormatFits(f) || cmsChannelsOf(space) != static_cast<cmsUInt32Number>(f.channels)) return 0;
  if (f.colourSpace != 0 && f.colourSpace != static_cast<uint32_t>(space)) return 0;
  // A space without a positive pixel-type code is refused, since 0 is this function's sign of
  // failure.
  const int pixelType = _cmsLCMScolorSpace(space);
  if (pixelType <= 0) return 0;
  // One byte per channel, with no extra channels. The swap bit turns RGB into BGR; for four
  // channels `reversed` has no effect.
  return COLORSPACE_SH(pixelType) | CHANNELS_SH(f.channels) | BYTES_SH(1) |
         DOSWAP_SH(f.channels == 3 ? f.reversed : 0);
}

// A layout describes rows of `format` when its channel pointers step by one in profile
// order (or back by one for reversed three-channel rows) and its extent fits.
bool LayoutFits(const CmRowLayout* l, const CmRowFormat& f, uint8_t** base) {
  if (!l || l->channels != f.channels || l->pixelStride != f.channels || l->pixels < 0) return false;
  // The row must hold all its pixels: 100 pixels of three channels need at least 300 bytes.
  if (l->rowBytes < l->pixels * f.channels) return false;
  // For BGR rows starting at address 1000, red is at 1002, green at 1001 and blue at 1000. The
  // pointers then fall by one, and the row's start is channel[2] rather than channel[0].
  const int step = f.channels == 3 && f.reversed ? -1 : 1;
  for (int i = 0; i < f.channels; ++i) {
    if (!l->channel[i]) return false;
    if (i > 0 && l->channel[i] != l->channel[i - 1] + step) return false;
  }
  *base = step < 0 ? l->channel[2] : l->channel[0];
  return true;
}

}  // namespace

CmStatus CmStartSession(CmSession* out, int32_t flags, const char* text) {
  if (!out) return kCmBadArgument;
  *out = nullptr;
  // Allocated before the context because its address becomes the context's user data, through
  // which KeepLastMessage finds it. Value-initialisation leaves the message empty and the session
  // not yet completed.
  auto* session = new (std::nothrow) CmSessionState{};
  if (!session) return kCmRefused;
  cmsContext engine = cmsCreateContext(nullptr, session);
  if (!engine) {
    delete session;
    return kCmRefused;
  }
  // Set for this context alone, so that errors of one session do not land in the message of
  // another.
  cmsSetLogErrorHandlerTHR(engine, KeepLastMessage);
  session->engine = engine;
  *out = session;
  return kCmOk;
}

CmStatus CmCompleteSession(CmSession session, int32_t, int32_t) {
  if (!session || !session->engine) return kCmBadArgument;
  session->completed = 1;
  return kCmOk;
}

// The record itself survives, so lastMessage can still be read. Clearing the engine makes a second
// call harmless: it finds no context to delete.
CmStatus CmEndSession(CmSession session) {
  if (!session) return kCmBadArgument;
  if (session->engine) cmsDeleteContext(EngineOf(session));
  session->engine = nullptr;
  session->completed = 0;
  return kCmOk;
}

CmStatus CmReleaseSession(CmSession* session) {
  if (!session || !*session) return kCmBadArgument;
  // Works for a session already ended as well as for one still running.
  if ((*session)->engine) CmEndSession(*session);
  delete *session;
  *session = nullptr;
  return kCmOk;
}

int CmResolveProfilePath(const char* name, char* out, size_t size) {
  if (!name || !*name || !out || size == 0) return 0;
  char folder[kCmPathSize];
  int written;
  // When the system folder cannot be had, a bare name falls through to the other branch and is
  // used as it stands.
  if (!HasFolder(name) && CmGetSystemProfileFolder(folder, 1, sizeof folder) == kCmOk) {
    written = std::snprintf(out, size, "%s\\%s", folder, name);
  } else {
    written = std::snprintf(out, size, "%s", name);
  }
  // snprintf returns the length it wanted to write, so a result equal to or above `size` means the
  // path was cut. With 260 bytes the longest accepted path has 259 characters.
  return written > 0 && static_cast<size_t>(written) < size ? 1 : 0;
}

CmStatus CmOpenProfileFile(CmSession session, const char* fileName, CmProfileReference* reference, CmProfile* out) {
  if (!out) return kCmBadArgument;
  *out = nullptr;
  if (!IsOpen(session)) return kCmBadArgument;
  char path[kCmPathSize];
  if (!CmResolveProfilePath(fileName, path, sizeof path)) {
    SetMessage(session, "profile name missing or too long");
    return kCmCannotOpen;
  }
  // Filled before the file is opened, so the caller learns the resolved path even when opening
  // fails.
  if (reference) std::memcpy(reference->path, path, sizeof path);
  return WrapProfile(session, cmsOpenProfileFromFileTHR(EngineOf(session), path, "r"), out);
}

CmStatus CmOpenProfileMemory(CmSession session, const void* bytes, size_t length, CmProfile* out) {
  if (!out) return kCmBadArgument;
  *out = nullptr;
  // The engine takes a 32-bit length; a larger one would be truncated by the cast below.
  if (!IsOpen(session) || !bytes || length == 0 || length > 0xFFFFFFFFu) return kCmBadArgument;
  return WrapProfile(session,
                     cmsOpenProfileFromMemTHR(EngineOf(session), bytes, static_cast<cmsUInt32Number>(length)), out);
}

CmStatus CmReadProfileHeader(CmProfile profile, CmProfileHeader* out) {
  if (!profile || !profile->handle || !out) return kCmBadArgument;
  cmsHPROFILE h = profile->handle;
  out->version = cmsGetEncodedICCversion(h);
  out->deviceClass = cmsGetDeviceClass(h);
  out->colourSpace = cmsGetColorSpace(h);
  out->connectionSpace = cmsGetPCS(h);
  out->flags = cmsGetHeaderFlags(h);
  out->manufacturer = cmsGetHeaderManufacturer(h);
  out->model = cmsGetHeaderModel(h);
  cmsGetHeaderAttributes(h, &out->attributes);
  out->renderingIntent = cmsGetHeaderRenderingIntent(h);
  out->creator = cmsGetHeaderCreator(h);
  return kCmOk;
}

// Changes the open profile in memory, not the file it came from. The creator is not written back,
// so a changed value in the record has no effect.
CmStatus CmWriteProfileHeader(const CmProfileHeader* header, CmProfile profile) {
  if (!profile || !profile->handle || !header) return kCmBadArgument;
  cmsHPROFILE h = profile->handle;
  cmsSetEncodedICCversion(h, header->version);
  cmsSetDeviceClass(h, static_cast<cmsProfileClassSignature>(header->deviceClass));
  cmsSetColorSpace(h, static_cast<cmsColorSpaceSignature>(header->colourSpace));
  cmsSetPCS(h, static_cast<cmsColorSpaceSignature>(header->connectionSpace));
  cmsSetHeaderFlags(h, header->flags);
  cmsSetHeaderManufacturer(h, header->manufacturer);
  cmsSetHeaderModel(h, header->model);
  cmsSetHeaderAttributes(h, header->attributes);
  cmsSetHeaderRenderingIntent(h, header->renderingIntent);
  return kCmOk;
}

CmStatus CmReadReferenceHeader(const CmProfileReference* reference, CmProfileHeader* out) {
  // The path is used as a C string further on, so its NUL must lie inside the array.
  if (!reference || !out || std::memchr(reference->path, 0, sizeof(reference->path)) == nullptr) return kCmBadArgument;
  CmSession s = nullptr;
  // A session of its own spares the caller from having one. The engine's message goes with it, and
  // only the status comes out.
  if (CmStartSession(&s, 0, "Initialize") != kCmOk) return kCmRefused;
  CmCompleteSession(s, 0, 0);
  CmProfile profile = nullptr;
  CmStatus status = CmOpenProfileFile(s, reference->path, nullptr, &profile);
  if (status == kCmOk) {
    status = CmReadProfileHeader(profile, out);
    // Must come before the session is released, as the profile belongs to its context.
    CmCloseProfile(profile);
  }
  CmReleaseSession(&s);
  return status;
}

// Chooses the tag type from the signature and zeroes the values; the caller fills in gamma or xyz
// and then calls CmSetTagData. The profile is not changed here.
CmStatus CmPrepareTag(CmProfile profile, uint32_t signature, CmTagBuffer* tag) {
  if (!profile || !profile->handle || !tag) return kCmBadArgument;
  if (!IsCurveTag(signature) && !IsXyzTag(signature)) return kCmBadArgument;
  *tag = CmTagBuffer{};
  tag->signature = signature;
  tag->type = IsCurveTag(signature) ? CmSignature("curv") : CmSignature("XYZ ");
  return kCmOk;
}

CmStatus CmSetTagData(const CmTagBuffer* tag, CmProfile profile) {
  if (!profile || !profile->handle || !tag) return kCmBadArgument;
  cmsHPROFILE h = profile->handle;
  const auto signature = static_cast<cmsTagSignature>(tag->signature);
  if (IsCurveTag(tag->signature) && tag->type == CmSignature("curv")) {
    // The 8.8 number 563 gives 563 / 256 = 2.19921875 as the exponent of the curve.
    cmsToneCurve* curve = cmsBuildGamma(EngineOf(profile->session), tag->gamma / 256.0);
    const bool written = curve && cmsWriteTag(h, signature, curve);
    // cmsWriteTag stores its own copy, so the curve is freed whether or not the write succeeded; a
    // null curve is accepted.
    cmsFreeToneCurve(curve);
    return written ? kCmOk : kCmRefused;
  }
  // In 16.16 form 63190 stands for about 0.9642, the X of the D50 white point.
  if (IsXyzTag(tag->signature) && tag->type == CmSignature("XYZ ")) {
    // Values that are whole multiples of 1/65536 are encoded without rounding.
    const cmsCIEXYZ xyz = {tag->xyz[0] / 65536.0, tag->xyz[1] / 65536.0, tag->xyz[2] / 65536.0};
    return cmsWriteTag(h, signature, &xyz) ? kCmOk : kCmRefused;
  }
  // Reached when the type does not go with the signature, for example "curv" with wtpt.
  return kCmBadArgument;
}

// The part holds the profile's engine handle without owning it. The role is checked and kept,
// while CmCombineParts takes the chain's order from its array.
CmStatus CmTakeTransformPart(CmProfile profile, int32_t intent, int32_t role, CmTransform* out) {
  if (!out) return kCmBadArgument;
  *out = nullptr;
  if (!profile || !profile->handle || intent < 1 || intent > 4) return kCmBadArgument;
  if (role != kCmRoleFirst && role != kCmRoleLast && role != kCmRoleMiddle) return kCmBadArgument;
  auto* part = new (std::nothrow) CmTransformState{};
  if (!part) return kCmRefused;
  part->kind = kCmPart;
  part->profile = profile->handle;
  part->engine = EngineOf(profile->session);
  part->intent = intent;
  part->role = role;
  *out = part;
  return kCmOk;
}

CmStatus CmCombineParts(int32_t count, const CmTransform* parts, const CmRowFormat* input, const CmRowFormat* output,
                        CmTransform* out) {
  if (!out) return kCmBadArgument;
  *out = nullptr;
  if (count < 1 || count > kCmMaxParts || !parts || !input || !output) return kCmBadArgument;
  // One more slot: a chain of one part is closed with a Lab profile of the engine.
  cmsHPROFILE profiles[kCmMaxParts + 1];
  cmsUInt32Number intents[kCmMaxParts + 1];
  // All zero: no black point compensation at any step.
  cmsBool blackPoint[kCmMaxParts + 1] = {};
  cmsFloat64Number adaptation[kCmMaxParts + 1];
  for (int i = 0; i < count; ++i) {
    // Refuses combined transforms as parts, and parts from different sessions, whose profiles live
    // in different contexts.
    if (!parts[i] || parts[i]->kind != kCmPart || parts[i]->engine != parts[0]->engine) return kCmBadArgument;
    profiles[i] = parts[i]->profile;
    // The index is in range because CmTakeTransformPart lets only intents 1 to 4 through.
    intents[i] = kEngineIntent[parts[i]->intent];
    // Full adaptation to the white point; it matters only for the absolute intent.
    adaptation[i] = 1.0;
  }
  cmsContext engine = parts[0]->engine;
  const cmsUInt32Number inFormat = EngineFormat(*input, EntrySpace(profiles[0]));
  cmsColorSpaceSignature exit = ExitSpace(profiles[count - 1], count);
  int total = count;
  cmsHPROFILE lab = nullptr;
  // A single ordinary profile has only one device end, so a Lab profile is added as the other. A
  // device link already has both ends and stays alone.
  if (count == 1 && cmsGetDeviceClass(profiles[0]) != cmsSigLinkClass) {
    lab = cmsCreateLab4ProfileTHR(engine, nullptr);
    if (!lab) return kCmRefused;
    profiles[1] = lab;
    intents[1] = INTENT_RELATIVE_COLORIMETRIC;
    adaptation[1] = 1.0;
    total = 2;
    // Lab replaces the profile's own connection space, which may be XYZ.
    exit = cmsSigLabData;
  }
  const cmsUInt32Number outFormat = EngineFormat(*output, exit);
  CmStatus status = kCmOk;
  cmsHTRANSFORM transform = nullptr;
  // The status is noted instead of returned at once, so that the Lab profile below is closed on
  // every path.
  if (!inFormat || !outFormat) {
    status = kCmWrongSpace;
  } else {
    transform = cmsCreateExtendedTransform(engine, total, profiles, blackPoint, intents, adaptation, nullptr, 0,
                                           inFormat, outFormat, 0);
    if (!transform) status = kCmRefused;
  }
  // The finished transform no longer needs the profiles it was built from.
  if (lab) cmsCloseProfile(lab);
  if (status != kCmOk) return status;
  auto* combined = new (std::nothrow) CmTransformState{};
  if (!combined) {
    cmsDeleteTransform(transform);
    return kCmRefused;
  }
  combined->kind = kCmCombined;
  combined->engine = engine;
  combined->transform = transform;
  combined->input = *input;
  combined->output = *output;
  *out = combined;
  return kCmOk;
}

CmStatus CmApplyTransform(CmTransform transform, const CmRowLayout* source, const CmRowLayout* destination) {
  if (!transform || transform->kind != kCmCombined || !transform->transform) return kCmBadArgument;
  uint8_t* in = nullptr;
  uint8_t* out = nullptr;
  // Both rows must have the same number of pixels, and that number must fit the engine's 32-bit
  // count.
  if (!LayoutFits(source, transform->input, &in) || !LayoutFits(destination, transform->output, &out) ||
      source->pixels != destination->pixels || source->pixels > 0xFFFFFFFFll) {
    return kCmBadArgument;
  }
  // An empty row succeeds without calling the engine, though its layout still had to pass the
  // checks.
  if (source->pixels > 0) {
    cmsDoTransform(transform->transform, in, out, static_cast<cmsUInt32Number>(source->pixels));
  }
  return kCmOk;
}

// Takes both kinds: a part has no engine transform, so only its record goes and its profile stays
// open.
CmStatus CmFreeTransform(CmTransform handle) {
  if (!handle) return kCmBadArgument;
  if (handle->transform) cmsDeleteTransform(handle->transform);
  delete handle;
  return kCmOk;
}

// Parts taken from this profile must not be combined afterwards, as they still hold the closed
// handle.
CmStatus CmCloseProfile(CmProfile profile) {
  if (!profile) return kCmBadArgument;
  if (profile->handle) cmsCloseProfile(profile->handle);
  delete profile;
  return kCmOk;
}

// The required tag is tested before the classes, so a profile of a listed class still fails
// without it. No search, or an empty class list, lets every class pass.
int CmProfileFitsSearch(cmsHPROFILE profile, const CmProfileSearch* search) {
  if (!profile) return 0;
  if (!search) return 1;
  if (search->requiredTag && !cmsIsTag(profile, static_cast<cmsTagSignature>(search->requiredTag))) return 0;
  if (!search->classes || search->classCount <= 0) return 1;
  const uint32_t deviceClass = cmsGetDeviceClass(profile);
  for (int i = 0; i < search->classCount; ++i) {
    if (search->classes[i] == deviceClass) return 1;
  }
  return 0;
}
