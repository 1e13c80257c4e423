/*
 * Turns a settings record into a ready pixel converter. Opening checks the modes, reads the
 * profile, then either links an ICC chain or fills lookup tables, and chooses the row function
 * that ApplyColourTransform later calls. The tables, profile entry and chain live in one
 * ColourTransform owned by the settings. An open that ends in kTransformFailed leaves it attached,
 * so FreeColourTransform is still needed then, and also before the same settings are opened again.
 * For CMYK input converted by sample tables, FeedColourTransformSamples goes between opening and
 * applying.
 */
#include "colour/colour_transform.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/memory.h"
#include "colour/cmyk_input_tables.h"
#include "colour/icc_chains.h"
#include "colour/profile_files.h"
#include "colour/table_builders.h"
#include "colour/table_cache.h"
#include "colour/transform_rows.h"

namespace {

constexpr int kCurve = 256;
constexpr int kCells = 65536;

bool IsKnownMode(uint32_t mode) {
  return mode == kColourModeGrey || mode == kColourModeRgb || mode == kColourModeCmyk || mode == kColourModeLab;
}

// The comparison includes the terminating zero, so a longer name such as NoProfile2 does not
// match. It stops at the first difference and so never reads past the end of a shorter name.
bool IsNoProfile(const char* name) {
  static const char kName[] = "NoProfile";
  for (size_t i = 0; i < sizeof kName; ++i) {
    if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(kName[i]))) {
      return false;
    }
  }
  return true;
}

// Zeroing gives null table slots and an empty link, which lets ReleaseTransform run on a transform
// at any stage of opening.
ColourTransform* NewTransform() {
  auto* t = static_cast<ColourTransform*>(MemAlloc(sizeof(ColourTransform)));
  if (t) std::memset(t, 0, sizeof(*t));
  return t;
}

void ReleaseTransform(ColourTransform* t) {
  for (uint8_t*& table : t->tables) {
    MemFree(table);
    table = nullptr;
  }
  MemFree(t->entryData);
  FreeKcmsTransform(&t->link);
  MemFree(t);
}

// Replaces whatever the slot held with a zeroed block. The transform owns the block, and the
// returned pointer is only valid until the slot is filled again or the transform is released. A
// failed allocation leaves the slot null.
uint8_t* Table(ColourTransform& t, int slot, size_t size) {
  MemFree(t.tables[slot]);
  t.tables[slot] = static_cast<uint8_t*>(MemAlloc(size));
  if (t.tables[slot]) std::memset(t.tables[slot], 0, size);
  return t.tables[slot];
}

// Appends the decimal integer of gamma x 10 to the table base path when the gamma can
// name a cache file and the digits fit; only then may the pass use a cache file.
void AppendGammaDigits(ColourTransformSettings& s, ColourTransform& t) {
  // Cleared first, so that each early return below leaves the cache off.
  t.useCache = 0;
  const double gamma = s.gamma;
  if (!std::isfinite(gamma) || gamma < 0 || gamma >= 100) return;
  // The path is a fixed array that may lack a terminator; without one there is no end to append
  // to.
  const void* end = std::memchr(s.tableBasePath, 0, sizeof(s.tableBasePath));
  if (!end) return;
  const size_t base = static_cast<const char*>(end) - s.tableBasePath;
  char digits[8];
  // Gamma 1.8 adds "18". As gamma is below 100, there are at most three digits. They go into the
  // settings themselves, so the base path has to be set afresh before another open.
  const int n = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(std::trunc(gamma * 10)));
  if (n <= 0 || base + static_cast<size_t>(n) >= sizeof(s.tableBasePath)) return;
  std::memcpy(s.tableBasePath + base, digits, static_cast<size_t>(n) + 1);
  // With an empty base path the digits are still written, but they name no file of use and the
  // cache stays off.
  t.useCache = base > 0 ? 1 : 0;
}

bool HasCorrections(const ProfileEntry& e) {
  int sum = 0;
  for (int range = 0; range < 9; ++range) {
    for (int ink = 0; ink < 4; ++ink) sum += e.selectiveCorrection[range][ink];
  }
  return sum != 0 || e.colourSaturation != 0;
}

// Fills the tables from the cache file or builds them (and saves them); 0 or 3.
template <typename Build>
int LoadOrBuild(ColourTransformSettings& s, ColourTransform& t, Build build) {
  // Both cache calls receive only the settings, so s.transform must be set and its tables
  // allocated before this point. A hit skips the build completely.
  if (t.useCache && LoadCachedColourTables(&s)) return kTransformReady;
  if (build() != 0) return kTransformFailed;
  // The result of saving is not looked at: the tables in memory are complete, so a failed save
  // does not fail the open.
  if (t.useCache) SaveCachedColourTables(&s);
  return kTransformReady;
}

// The chain has to be planned first by one of the Plan functions. Mode 1 is a chain that does the
// whole colour step, mode 2 one that follows the CMYK-to-Lab tables; a mode other than 0 also
// turns sample feeding away.
int BuildChain(ColourTransform& t, int mode) {
  t.chainMode = mode;
  return BuildKcmsTransform(&t.link, t.chainMessage) == kCmOk ? kTransformReady : kTransformFailed;
}

ChainInput ChainInputOf(const ColourTransformSettings& s) {
  if (s.inputMode == kColourModeLab) return s.inputByteOrder == 1 ? kChainInLabSwapped : kChainInLab;
  // Chains take CMYK as polarity 1, so the other polarity is inverted on the way in; ChainOutputOf
  // mirrors this on the way out.
  if (s.inputMode == kColourModeCmyk && s.sourcePolarity != 1) return kChainInInverted;
  return kChainInPlain;
}

ChainOutput ChainOutputOf(const ColourTransformSettings& s) {
  if (s.outputMode == kColourModeGrey) return kChainOutGrey;
  if (s.outputMode == kColourModeLab) return s.outputByteOrder == 1 ? kChainOutLabSwapped : kChainOutLab;
  if (s.outputMode == kColourModeCmyk && s.outputPolarity != 1) return kChainOutInverted;
  return kChainOutPlain;
}

// The grey curve and luminance weights that turn a chain's RGB into grey.
int BuildGreyFromRgb(ColourTransformSettings& s, ColourTransform& t, TableProgress progress, void* user) {
  uint8_t* grey = Table(t, kGreyTable, kCurve);
  return BuildRgbToGreyCurves(&t, grey, s.gamma, s.secondTone, s.useProfile, kCurve, progress, user) == 0
             ? kTransformReady
             : kTransformFailed;
}

int OpenIccChain(ColourTransformSettings& s, ColourTransform& t, const ByteSpan* embedded, TableProgress progress,
                 void* user) {
  // When no chain can be planned, the caller detaches the transform, so nothing built here may be
  // needed after this return.
  if (!PlanIccChain(s, t, embedded)) return kTransformNothingToDo;
  int result = BuildChain(t, 1);
  // For grey output the chain stops at RGB, and this curve with the luminance weights makes the
  // last step.
  if (result == kTransformReady && s.outputMode == kColourModeGrey) result = BuildGreyFromRgb(s, t, progress, user);
  if (result == kTransformReady) t.apply = ChainRows(ChainInputOf(s), ChainOutputOf(s));
  return result;
}

int OpenRgbToGrey(ColourTransformSettings& s, ColourTransform& t, int storedType, TableProgress progress, void* user) {
  const bool inSwap = s.inputByteOrder == 1;
  // The stored type is tested because the entry's own type has already been changed to standard
  // for an ICC profile. Corrections depend on all three channels together, so they need the large
  // table, while curves are enough otherwise.
  if (s.useProfile && storedType != kEntryIccProfiles && HasCorrections(t.entry)) {
    t.tableKind = 1;
    uint8_t* table = Table(t, kGreyTable, kColourTableSize);
    t.apply = RgbToGreyRows(true, inSwap);
    return LoadOrBuild(s, t, [&] {
      return BuildRgbToGreyColourTable(&t, table, s.useProfile, s.gamma, s.secondTone, progress, user);
    });
  }
  t.tableKind = 0;
  t.apply = RgbToGreyRows(false, inSwap);
  return BuildGreyFromRgb(s, t, progress, user);
}

int OpenRgbToRgb(ColourTransformSettings& s, ColourTransform& t, TableProgress progress, void* user) {
  // Corrections mix the channels, so each output needs a three-dimensional table; without them a
  // 256-byte curve per channel will do.
  const bool three = s.useProfile && HasCorrections(t.entry);
  const size_t size = three ? kColourTableSize : kCurve;
  uint8_t *a = Table(t, kTableA, size), *b = Table(t, kTableB, size), *c = Table(t, kTableC, size);
  t.tableKind = three ? 1 : 0;
  t.apply = RgbToRgbRows(three, s.inputByteOrder == 1, s.outputByteOrder == 1);
  auto build = [&] {
    return BuildRgbToRgbColourTables(&t, a, b, c, s.useProfile, s.gamma, s.secondTone, three ? 1 : 0, progress, user);
  };
  // The small curves are built on each open and bypass the cache.
  if (!three) return build() == 0 ? kTransformReady : kTransformFailed;
  return LoadOrBuild(s, t, build);
}

int OpenRgbToCmyk(ColourTransformSettings& s, ColourTransform& t, TableProgress progress, void* user) {
  uint8_t *a = Table(t, kTableA, kColourTableSize), *b = Table(t, kTableB, kColourTableSize);
  // Here tableKind is the byte size of the black table: kColourTableSize with a Photoshop table,
  // kBlackTableSmall otherwise. The openers for RGB and grey output use the same field as a 0 or 1
  // flag instead.
  uint8_t *c = Table(t, kTableC, kColourTableSize), *k = Table(t, kBlackTable, t.tableKind);
  t.apply = RgbToCmykRows(t.photoshop != 0, s.inputByteOrder == 1);
  const int result = LoadOrBuild(s, t, [&] {
    return BuildRgbToCmykColourTables(&t, a, b, c, k, s.gamma, kColourTableSize, progress, user);
  });
  // The cache keeps the tables of output polarity 0; ink amounts are the inverse bytes.
  if (result == kTransformReady && s.outputPolarity == 1) {
    for (uint8_t* table : {a, b, c}) InvertTableBytes(table, kColourTableSize);
    InvertTableBytes(k, t.tableKind);
    t.outputInverted = 1;
  }
  return result;
}

// The tables take CMYK to Lab, which is the whole job for Lab output. RGB and grey output add a
// Lab-to-monitor chain, and grey then needs its curve as well.
int OpenCmykPhotoshop(ColourTransformSettings& s, ColourTransform& t, TableProgress progress, void* user) {
  uint8_t *a = Table(t, kTableA, kColourTableSize), *b = Table(t, kTableB, kColourTableSize);
  uint8_t* c = Table(t, kTableC, kColourTableSize);
  uint8_t *lk = Table(t, kBlackCorrectionL, kCurve), *ak = Table(t, kBlackCorrectionA, kCurve);
  uint8_t* bk = Table(t, kBlackCorrectionB, kCurve);
  const bool lab = s.outputMode == kColourModeLab;
  int result = LoadOrBuild(s, t, [&] {
    return BuildCmykToRgbColourTables(&t, lab ? 0 : 1, a, b, c, lk, ak, bk, s.gamma, kColourTableSize, progress,
                                      user);
  });
  if (result != kTransformReady) return result;
  if (lab) {
    t.apply = CmykToLabRows(s.outputByteOrder == 1);
    return kTransformReady;
  }
  const bool grey = s.outputMode == kColourModeGrey;
  // Grey output asks for unswapped RGB whatever the output byte order, since that RGB is only an
  // intermediate for the grey curve.
  PlanLabToMonitor(s, t, 0, grey ? 0 : s.outputByteOrder == 1);
  result = BuildChain(t, 2);
  if (result == kTransformReady && grey) result = BuildGreyFromRgb(s, t, progress, user);
  if (result == kTransformReady) t.apply = CmykThroughLabRows(grey);
  return result;
}

int OpenCmykSamples(ColourTransformSettings& s, ColourTransform& t) {
  Table(t, kGreyTable, kCurve);
  // BuildCmykBlackTables returns without filling anything if the grey slot or A, B or C is
  // missing, so the slots are allocated before it runs.
  for (int slot : {kTableA, kTableB, kTableC, kPairTableP, kPairTableQ}) Table(t, slot, kCells);
  // Until the image's samples come, the tables are those of an all-white sample.
  BuildCmykBlackTables(&s, nullptr, 0);
  t.apply = CmykSampleRows(s.outputMode == kColourModeGrey, s.outputByteOrder == 1);
  return kTransformReady;
}

int OpenCmyk(ColourTransformSettings& s, ColourTransform& t, TableProgress progress, void* user) {
  // Tested before the Photoshop branch, so CMYK to CMYK uses four plain curves with every kind of
  // profile.
  if (s.outputMode == kColourModeCmyk) {
    uint8_t *c = Table(t, kTableA, kCurve), *m = Table(t, kTableB, kCurve), *y = Table(t, kTableC, kCurve);
    uint8_t* k = Table(t, kBlackTable, kCurve);
    BuildCmykCurveTables(&t, c, m, y, k, s.useProfile, s.sourcePolarity, s.outputPolarity);
    t.apply = CmykToCmykRows();
    return kTransformReady;
  }
  if (t.photoshop) return OpenCmykPhotoshop(s, t, progress, user);
  // Sample tables give only RGB or grey, so Lab output without a Photoshop table is declined.
  if (s.outputMode == kColourModeLab) return kTransformNothingToDo;
  return OpenCmykSamples(s, t);
}

int OpenLab(ColourTransformSettings& s, ColourTransform& t) {
  if (s.outputMode == kColourModeLab) {
    // Bytes are swapped only when the two orders differ; with both set to 1 the data is already in
    // the wanted order.
    t.apply = LabToLabRows((s.inputByteOrder == 1) != (s.outputByteOrder == 1));
    return kTransformReady;
  }
  if (s.outputMode != kColourModeRgb) return kTransformNothingToDo;
  PlanLabToMonitor(s, t, s.inputByteOrder == 1, s.outputByteOrder == 1);
  const int result = BuildChain(t, 1);
  if (result == kTransformReady) t.apply = ChainRows(ChainInputOf(s), kChainOutPlain);
  return result;
}

int OpenRgb(ColourTransformSettings& s, ColourTransform& t, int storedType, TableProgress progress, void* user) {
  switch (s.outputMode) {
    case kColourModeGrey:
      return OpenRgbToGrey(s, t, storedType, progress, user);
    case kColourModeRgb:
      return OpenRgbToRgb(s, t, progress, user);
    case kColourModeCmyk:
      return OpenRgbToCmyk(s, t, progress, user);
    // Only Lab is left here, as OpenColourTransform has already refused unknown modes.
    default: {
      PlanMonitorToLab(s, t);
      const int result = BuildChain(t, 1);
      if (result == kTransformReady) t.apply = ChainRows(kChainInPlain, ChainOutputOf(s));
      return result;
    }
  }
}

// Handles what ChainDecides turned down, by input mode. Grey input needs no look at the output
// mode, because grey to anything but grey was refused earlier.
int OpenTables(ColourTransformSettings& s, ColourTransform& t, int storedType, TableProgress progress, void* user) {
  switch (s.inputMode) {
    case kColourModeGrey: {
      uint8_t* grey = Table(t, kGreyTable, kCurve);
      if (BuildGreyToGreyTable(&t, grey, s.gamma, s.secondTone, s.useProfile, kCurve) != 0) return kTransformFailed;
      t.apply = GreyToGreyRows();
      return kTransformReady;
    }
    case kColourModeRgb:
      return OpenRgb(s, t, storedType, progress, user);
    case kColourModeCmyk:
      return OpenCmyk(s, t, progress, user);
    default:
      return OpenLab(s, t);
  }
}

// An ICC chain is used only when useProfile is exactly 1 and the entry carries a data block of the
// expected size. Grey input, RGB to grey and CMYK to CMYK go to the table builders even with an
// ICC profile.
bool ChainDecides(const ColourTransformSettings& s, const ColourTransform& t) {
  return s.useProfile == 1 && t.entry.type == kEntryIccProfiles && s.inputMode != kColourModeGrey && t.entryData &&
         t.entry.dataLength == kIccBlockSize &&
         !(s.inputMode == kColourModeRgb && s.outputMode == kColourModeGrey) &&
         !(s.inputMode == kColourModeCmyk && s.outputMode == kColourModeCmyk);
}

// Passes the result through, so a caller can release the transform and return in one expression.
int Detach(ColourTransformSettings& s, int result) {
  if (s.transform) ReleaseTransform(s.transform);
  s.transform = nullptr;
  return result;
}

}  // namespace

int OpenColourTransformBasic(ColourTransformSettings* settings, TableProgress progress, void* user) {
  return OpenColourTransform(settings, progress, user, nullptr, nullptr);
}

int OpenColourTransform(ColourTransformSettings* settings, TableProgress progress, void* user,
                        const MonitorRecord* monitor, const ByteSpan* embedded) {
  if (!settings) return kTransformNothingToDo;
  ColourTransformSettings& s = *settings;
  if (!IsKnownMode(s.inputMode) || !IsKnownMode(s.outputMode)) return kTransformNothingToDo;
  if (s.inputMode == kColourModeGrey && s.outputMode != kColourModeGrey) return kTransformNothingToDo;
  ColourTransform* t = NewTransform();
  if (!t) return kTransformOutOfMemory;
  // The name is a fixed array, and the terminator forced here keeps the comparison and the profile
  // lookup inside it.
  s.profileName[sizeof(s.profileName) - 1] = 0;
  // Same mode in and out with no profile: gamma and second tone are cleared too, because the table
  // builders receive them even when useProfile is 0.
  if (s.inputMode == s.outputMode && IsNoProfile(s.profileName)) {
    s.useProfile = 0;
    s.gamma = 0;
    s.secondTone = 0;
  }
  if (s.useProfile) {
    if (ReadTransformProfile(&s, t, 1) != 0) {
      // The transform is not yet attached to the settings, so it is released directly and not
      // through Detach.
      ReleaseTransform(t);
      return kTransformNoProfile;
    }
    // The caller's monitor replaces the profile's own before any chain or table is made from the
    // entry.
    if (monitor) t->entry.monitor = *monitor;
  }
  // Attached before the building starts, because the cache functions and BuildCmykBlackTables
  // reach the transform through the settings.
  s.transform = t;
  // The table builders place their planes with this grid, so it comes before all of them.
  BuildGridIndexTables(&t->grid);
  t->photoshop = s.useProfile && t->entry.type == kEntryPhotoshopTable ? 1 : 0;
  t->tableKind = t->photoshop ? kColourTableSize : kBlackTableSmall;
  // Runs after the reset above, so the file name carries the gamma that is really used.
  AppendGammaDigits(s, *t);
  if (ChainDecides(s, *t)) {
    const int result = OpenIccChain(s, *t, embedded, progress, user);
    return result == kTransformNothingToDo ? Detach(s, result) : result;
  }
  // The type is kept before it is overwritten: OpenRgbToGrey still has to know that the profile
  // was an ICC one.
  const int storedType = t->entry.type;
  // An ICC profile that reaches the tables is treated as a standard one without saturation change.
  // This must follow ChainDecides, which looks for the ICC type.
  if (t->entry.type == kEntryIccProfiles) {
    t->entry.type = kEntryStandard;
    t->entry.colourSaturation = 0;
  }
  const int result = OpenTables(s, *t, storedType, progress, user);
  return result == kTransformNothingToDo ? Detach(s, result) : result;
}

void FeedColourTransformSamples(ColourTransformSettings* settings, const uint8_t* pixels, int64_t count) {
  // A nonzero chainMode means that a chain, not sample tables, makes the colours. Photoshop CMYK
  // to Lab has chainMode 0 and passes this test, but BuildCmykBlackTables turns it away itself.
  if (!settings || !settings->transform || settings->inputMode != kColourModeCmyk ||
      settings->outputMode == kColourModeCmyk || settings->transform->chainMode != 0) {
    return;
  }
  // Each call rebuilds the tables from its own pixels alone, so the whole sample belongs in one
  // call.
  BuildCmykBlackTables(settings, pixels, count);
}

void ApplyColourTransform(ColourTransformSettings* settings, uint8_t* source, uint8_t* destination, int64_t pixels) {
  // A transform whose chain failed to build has no row function, and applying it leaves the
  // destination as it was.
  if (!settings || !settings->transform || !settings->transform->apply || !source || !destination || pixels <= 0) {
    return;
  }
  settings->transform->apply(*settings->transform, source, destination, pixels);
}

void FreeColourTransform(ColourTransformSettings* settings) {
  if (!settings || !settings->transform) return;
  // The pointer becomes null, so freeing the same settings twice does nothing the second time.
  Detach(*settings, 0);
}

// Reads the profile afresh, so no open transform is needed. The three curves are left untouched
// when the profile cannot be read.
int ReadProfileContrastCurves(ColourTransformSettings* settings, uint8_t* c, uint8_t* m, uint8_t* y) {
  if (!settings || !c || !m || !y) return kTransformNoProfile;
  ProfileEntry entry;
  uint8_t* data = nullptr;
  if (!ReadSettingsProfile(settings, &entry, &data, 0)) return kTransformNoProfile;
  BuildInvertedContrastTables(&entry, c, m, y);
  return 0;
}

int GetColourTransformProfileType(const ColourTransformSettings* settings) {
  // An ICC profile that was handled by tables reports kEntryStandard here, since opening changed
  // the entry's type.
  return settings && settings->transform ? settings->transform->entry.type : 0;
}
