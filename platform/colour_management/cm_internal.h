// What the colour-management layer's own sources (and its tests) share beyond the
// public calls: the states behind the handles, over lcms2.
#pragma once
#define CMS_NO_REGISTER_KEYWORD 1
#include <lcms2.h>

#include "platform/colour_management/colour_management.h"

struct CmProfileState {
  CmSessionState* session;
  cmsHPROFILE handle;
};

enum CmTransformKind { kCmPart = 1, kCmCombined = 2 };

struct CmTransformState {
  int32_t kind;
  // A part: its profile, the engine's intent and the role in the chain.
  cmsHPROFILE profile;
  cmsContext engine;
  int32_t intent;
  int32_t role;
  // A combined transform: the engine's transform and the row formats it was made for.
  cmsHTRANSFORM transform;
  CmRowFormat input;
  CmRowFormat output;
};

// The engine's profile behind a handle, or nullptr.
inline cmsHPROFILE CmEngineProfile(CmProfile profile) { return profile ? profile->handle : nullptr; }

// The full path of a profile name: names without a folder are looked up in the system
// colour-profile folder. 0 when the result would not fit `size`.
int CmResolveProfilePath(const char* name, char* out, size_t size);

// 1 when the profile's class is one of the search's and it carries the required tag.
int CmProfileFitsSearch(cmsHPROFILE profile, const CmProfileSearch* search);
