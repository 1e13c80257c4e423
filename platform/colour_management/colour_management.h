// The colour-management library: sessions, ICC profiles from files and memory, header
// and tag access, transform parts chained into one transform, 8-bit pixel conversion,
// and a profile picker filtered by device class. Every call answers a status, 0 for
// success. Built over lcms2; the system colour-profile folder and the picker dialog are
// its only Win32 code.
#pragma once
#include <cstddef>
#include <cstdint>

using CmStatus = int32_t;
constexpr CmStatus kCmOk = 0;
constexpr CmStatus kCmBadArgument = 1;    // a handle, size or value the call cannot take
constexpr CmStatus kCmCannotOpen = 2;     // missing or unreadable file, or no ICC profile
constexpr CmStatus kCmWrongSpace = 3;     // a profile whose colour space does not fit its place
constexpr CmStatus kCmRefused = 4;        // the engine could not build or change what was asked
constexpr CmStatus kCmNotAvailable = 5;   // no such service here
constexpr CmStatus kCmCancelled = 6;      // the user closed the picker without a choice

constexpr size_t kCmPathSize = 260;
constexpr size_t kCmMessageSize = 256;

// ICC signatures as big-endian four-character codes.
constexpr uint32_t CmSignature(const char (&code)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) | static_cast<uint8_t>(code[3]);
}

// A session: the engine's context, and the text of the last error the engine reported
// in it (empty while none), for the caller to show or log. No message box is shown.
struct CmSessionState {
  void* engine;
  int32_t completed;
  char lastMessage[kCmMessageSize];
};
using CmSession = CmSessionState*;

struct CmProfileState;
using CmProfile = CmProfileState*;
// A transform part (one profile with its intent and role) or a combined transform.
struct CmTransformState;
using CmTransform = CmTransformState*;

// Where a profile lives: a full path (bare names are looked up in the system
// colour-profile folder when opened).
struct CmProfileReference {
  char path[kCmPathSize];
};

// The header fields of a profile that callers read and write back.
struct CmProfileHeader {
  uint32_t version;          // encoded, e.g. 0x02100000
  uint32_t deviceClass;      // 'mntr', 'scnr', 'prtr', 'abst', 'spac', 'link'
  uint32_t colourSpace;      // data colour space, e.g. 'RGB ', 'CMYK', 'Lab '
  uint32_t connectionSpace;  // 'XYZ ' or 'Lab '
  uint32_t flags;
  uint32_t manufacturer;
  uint32_t model;
  uint64_t attributes;
  uint32_t renderingIntent;
  uint32_t creator;
};

// A tag being written: a curve of one unsigned 8.8 gamma entry, or one XYZ value of three
// signed 16.16 numbers.
struct CmTagBuffer {
  uint32_t signature;  // rTRC, gTRC, bTRC, wtpt, rXYZ, gXYZ, bXYZ
  uint32_t type;       // 'curv' or 'XYZ ', set by CmPrepareTag
  uint16_t gamma;
  int32_t xyz[3];
};

// Roles of the parts of a chain, and rendering intents 1..4 (perceptual, relative
// colorimetric, saturation, absolute colorimetric).
constexpr int32_t kCmRoleFirst = 1;
constexpr int32_t kCmRoleLast = 2;
constexpr int32_t kCmRoleMiddle = 4;
constexpr int32_t kCmIntentPerceptual = 1;
constexpr int32_t kCmIntentRelative = 2;
constexpr int32_t kCmIntentSaturation = 3;
constexpr int32_t kCmIntentAbsolute = 4;
constexpr int32_t kCmMaxParts = 10;

// The rows at one end of a transform: 8-bit interleaved channels; with `reversed` a
// three-channel pixel is stored with its first and third bytes exchanged. `colourSpace`
// is the signature the rows hold ('RGB ', 'Lab ', 'CMYK'); the end profile must have it.
// Four-channel rows hold ink amounts (0 = no ink).
struct CmRowFormat {
  int32_t channels;
  int32_t reversed;
  uint32_t colourSpace;
};

// One row handed to a transform: the address of each channel's first sample in the
// profile's channel order, the distance between pixels, and the row's extent.
struct CmRowLayout {
  uint8_t* channel[4];
  int32_t channels;
  int32_t pixelStride;
  int64_t rowBytes;
  int64_t pixels;
};

// What the picker offers: profiles of the listed device classes (none: every class)
// that carry the required tag (0: any).
struct CmProfileSearch {
  const uint32_t* classes;
  int32_t classCount;
  uint32_t requiredTag;
};

// Sessions. Starting makes the session (text "Initialize"); completing readies it;
// ending closes it, releasing frees it and clears the handle.
CmStatus CmStartSession(CmSession* out, int32_t flags, const char* text);
CmStatus CmCompleteSession(CmSession session, int32_t flags, int32_t reserved);
CmStatus CmEndSession(CmSession session);
CmStatus CmReleaseSession(CmSession* session);

// The system colour-profile folder (`kind` 1), at most `size` bytes with its NUL.
CmStatus CmGetSystemProfileFolder(char* out, int32_t kind, int32_t size);

// Opens the profile file `fileName` (a bare name is looked up in the system folder);
// `reference`, when given, receives where it was found.
CmStatus CmOpenProfileFile(CmSession session, const char* fileName, CmProfileReference* reference, CmProfile* out);
// Opens a profile from exactly `length` bytes (copied; the block may go afterwards).
CmStatus CmOpenProfileMemory(CmSession session, const void* bytes, size_t length, CmProfile* out);
CmStatus CmReadProfileHeader(CmProfile profile, CmProfileHeader* out);
// Writes the header fields back; the header illuminant is always D50.
CmStatus CmWriteProfileHeader(const CmProfileHeader* header, CmProfile profile);
CmStatus CmReadReferenceHeader(const CmProfileReference* reference, CmProfileHeader* out);

CmStatus CmPrepareTag(CmProfile profile, uint32_t signature, CmTagBuffer* tag);
CmStatus CmSetTagData(const CmTagBuffer* tag, CmProfile profile);

CmStatus CmTakeTransformPart(CmProfile profile, int32_t intent, int32_t role, CmTransform* out);
// One transform from `count` parts in chain order, for rows of the two formats. A chain
// of one part ends in its connection space, delivered as Lab. The engine's transform is
// made here, so that every failure shows now rather than when rows are converted.
CmStatus CmCombineParts(int32_t count, const CmTransform* parts, const CmRowFormat* input, const CmRowFormat* output,
                        CmTransform* out);
// Converts the source row into the destination row; the layouts must match the formats
// the transform was made for. Source and destination may not overlap.
CmStatus CmApplyTransform(CmTransform transform, const CmRowLayout* source, const CmRowLayout* destination);
CmStatus CmFreeTransform(CmTransform handle);
CmStatus CmCloseProfile(CmProfile profile);

// The picker (Win32): a modal dialog listing the profiles of `startFolder` (none: the
// system folder) that fit the search, with a browse button. On a choice the full path
// goes to `fileName` (at most `nameSize` bytes with its NUL) and `reference`.
CmStatus CmPickProfile(CmSession session, const char* startFolder, const CmProfileSearch* search, int32_t nameSize,
                       char* fileName, CmProfileReference* reference);
