/*
 * Turns stored record fields into the values the page controls show, and those values back into
 * fields. Each page has a Read function that fills its state and a Write function that puts it
 * back, both built on the same small rules for lists, switches and text. A list value that matches
 * no entry is shown as no selection and survives the round trip, so a Write function needs a
 * record that still holds the old values.
 */
#include "base/format_sheet_rules.h"

#include <cstring>

#include "base/entry_checks.h"

namespace {

// Declared ahead because WriteTextField calls it above its definition. It looks at no more than
// `most` characters, so a longer text is read only that far.
size_t BoundedLength(const char* text, size_t most);

// A text field of the record read within its bytes, NUL-ended.
void ReadTextField(const char* field, size_t fieldBytes, char* out, size_t outBytes) {
  // Stops at the first NUL, at the end of the field or one byte before `out` is full, so a field
  // filled to its last byte needs no NUL of its own. `outBytes` must be at least 1, as the NUL is
  // written in any case.
  size_t length = 0;
  while (length < fieldBytes && length + 1 < outBytes && field[length] != '\0') ++length;
  std::memcpy(out, field, length);
  out[length] = '\0';
}

// Writes `text` into the field only when it differs from what the field holds, so that
// an unchanged text leaves every byte of the field as it was.
void WriteTextField(const char* text, char* field, size_t fieldBytes) {
  char stored[256];
  ReadTextField(field, fieldBytes, stored, sizeof stored);
  if (std::strcmp(stored, text) == 0) return;
  // One byte is held back for the NUL: 40 characters for a 33-byte field are cut to 32.
  const size_t length = BoundedLength(text, fieldBytes - 1);
  // Clearing the whole field leaves no tail of a longer old text and supplies the ending NUL.
  // `text` must not point into the field, or it would be wiped here.
  std::memset(field, 0, fieldBytes);
  std::memcpy(field, text, length);
}

bool On(int32_t value) { return value != 0; }

size_t BoundedLength(const char* text, size_t most) {
  size_t length = 0;
  while (length < most && text[length] != '\0') ++length;
  return length;
}

}  // namespace

int ListSelectionFor(int32_t stored, int entries) { return stored >= 0 && stored < entries ? stored : -1; }

// The counterpart of ListSelectionFor: a stored 7 in a list of 2 shows as -1, and -1 then gives
// back 7, so closing the page does not alter a value the list cannot show.
int32_t ListValueToStore(int selection, int entries, int32_t stored) {
  return selection >= 0 && selection < entries ? selection : stored;
}

int32_t NumberToStore(const char* text, NumberRange range, int32_t stored) {
  int64_t value = 0;
  if (ParseNumberEntry(text, range.minimum, range.maximum, &value) != NumberEntry::kValid) return stored;
  // The cast loses nothing as long as the range lies within 32 bits, as the three ranges in the
  // header do.
  return static_cast<int32_t>(value);
}

int32_t JpegLevelInRange(int32_t level) {
  if (level < kJpegLevelMinimum) return kJpegLevelMinimum;
  if (level > kJpegLevelMaximum) return kJpegLevelMaximum;
  return level;
}

int32_t FlagWordFromChecks(const bool* checks, int count) {
  int32_t word = 0;
  // Stops before bit 31, the sign bit, so the word is never negative. Checks on, off, on give 1 +
  // 4 = 5.
  for (int i = 0; i < count && i < 31; ++i) {
    if (checks[i]) word |= static_cast<int32_t>(1) << i;
  }
  return word;
}

// The bounds are tested first because shifting by a negative count, or by the width of the word or
// more, is undefined.
bool FlagBit(int32_t word, int bit) { return bit >= 0 && bit < 31 && (word >> bit & 1) != 0; }

ProfileItemAction ProofProfileItemAction(int item) {
  static const ProfileItemAction kFixedItems[] = {ProfileItemAction::kCreateProfile, ProfileItemAction::kEditProfile,
                                                  ProfileItemAction::kKeep, ProfileItemAction::kClearProfile,
                                                  ProfileItemAction::kKeep};
  // A negative item, such as -1 for no selection, changes nothing and must not reach the table
  // below.
  if (item < 0) return ProfileItemAction::kKeep;
  if (item < 5) return kFixedItems[item];
  return ProfileItemAction::kTakeItemName;
}

bool ReselectsStoredProfile(ProfileItemAction action) {
  return action == ProfileItemAction::kCreateProfile || action == ProfileItemAction::kEditProfile ||
         action == ProfileItemAction::kKeep;
}

bool IsStorableProfileName(const char* name) {
  if (!name) return false;
  // Counting to 33 is enough to tell that a name is too long, so the rest of it is not read.
  const size_t length = BoundedLength(name, 33);
  return length >= 1 && length <= 32;
}

void ReadEpsPage(const ChannelRecord& record, EpsPageState* state) {
  state->includeScreen = On(record.includeHalftoneScreen);
  for (int i = 0; i < 5; ++i) {
    state->frequencies[i] = record.screenFrequencies[i];
    state->angles[i] = record.screenAngles[i];
  }
  state->accurateScreening = On(record.accurateScreening);
  state->macCharactersInNames = On(record.macCharactersInDcsNames);
  state->includeProof = On(record.includeDcsProof);
  state->proofColour = ListSelectionFor(record.proofColour, kProofColourEntries);
  state->proofResolution = record.proofResolution;
  state->proofUnit = ListSelectionFor(record.proofResolutionUnit, kProofUnitEntries);
  state->proofEncoding = ListSelectionFor(record.proofEncoding, kProofEncodingEntries);
}

void WriteEpsPage(const EpsPageState& state, ChannelRecord* record) {
  // Switches are stored as 1 or 0, so another nonzero value in the record, say 5, reads as on and
  // comes back as 1.
  record->includeHalftoneScreen = state.includeScreen ? 1 : 0;
  for (int i = 0; i < 5; ++i) {
    record->screenFrequencies[i] = state.frequencies[i];
    record->screenAngles[i] = state.angles[i];
  }
  record->accurateScreening = state.accurateScreening ? 1 : 0;
  record->macCharactersInDcsNames = state.macCharactersInNames ? 1 : 0;
  record->includeDcsProof = state.includeProof ? 1 : 0;
  record->proofColour = ListValueToStore(state.proofColour, kProofColourEntries, record->proofColour);
  record->proofResolution = state.proofResolution;
  record->proofResolutionUnit = ListValueToStore(state.proofUnit, kProofUnitEntries, record->proofResolutionUnit);
  record->proofEncoding = ListValueToStore(state.proofEncoding, kProofEncodingEntries, record->proofEncoding);
}

// The five levels sit after the unused slot 0 of each array (8508.., 8532..).
void ReadJpegPage(const ChannelRecord& record, JpegPageState* state) {
  for (int i = 0; i < kJpegLevelCount; ++i) {
    // Unlike the list values, a level out of range is not preserved: a stored 30 is shown as 50
    // and written back as 50.
    state->levels[i] = JpegLevelInRange(record.jpegQuality[i + 1]);
    state->sampling[i] = ListSelectionFor(record.jpegSubsampling[i + 1], kSamplingEntries);
  }
}

void WriteJpegPage(const JpegPageState& state, ChannelRecord* record) {
  for (int i = 0; i < kJpegLevelCount; ++i) {
    record->jpegQuality[i + 1] = JpegLevelInRange(state.levels[i]);
    record->jpegSubsampling[i + 1] =
        ListValueToStore(state.sampling[i], kSamplingEntries, record->jpegSubsampling[i + 1]);
  }
}

// Changes the state only; the record keeps its levels until WriteJpegPage.
void SetJpegDefaults(JpegPageState* state) {
  for (int i = 0; i < kJpegLevelCount; ++i) {
    state->levels[i] = kJpegDefaultLevels[i];
    state->sampling[i] = 0;
  }
}

void ReadTiffPage(const ChannelRecord& record, TiffPageState* state) {
  state->readEmbeddedIcc = On(record.readEmbeddedIcc);
  state->preserveEmbeddedIcc = On(record.preserveEmbeddedIcc);
  state->storeIccInRgb = On(record.storeIccInRgbTiff);
  ReadTextField(record.iccProfileFile, sizeof record.iccProfileFile, state->profilePath, sizeof state->profilePath);
  for (int i = 0; i < 3; ++i) state->flags[i] = FlagBit(record.tiffFlags, i);
}

void WriteTiffPage(const TiffPageState& state, ChannelRecord* record) {
  record->readEmbeddedIcc = state.readEmbeddedIcc ? 1 : 0;
  record->preserveEmbeddedIcc = state.preserveEmbeddedIcc ? 1 : 0;
  record->storeIccInRgbTiff = state.storeIccInRgb ? 1 : 0;
  WriteTextField(state.profilePath, record->iccProfileFile, sizeof record->iccProfileFile);
  // The word is built from the three checks alone, so higher bits are dropped: a stored 13 (8 + 4
  // + 1) comes back as 5.
  record->tiffFlags = FlagWordFromChecks(state.flags, 3);
}

void ReadInputFormatsPage(const ChannelRecord& record, InputFormatsPageState* state) {
  state->photoCdPack = ListSelectionFor(record.photoCdImagePack, kPhotoCdPackEntries);
  state->openCameraRaw = On(record.openCameraRawTiff);
}

void WriteInputFormatsPage(const InputFormatsPageState& state, ChannelRecord* record) {
  record->photoCdImagePack = ListValueToStore(state.photoCdPack, kPhotoCdPackEntries, record->photoCdImagePack);
  record->openCameraRawTiff = state.openCameraRaw ? 1 : 0;
}

void ReadQdlPage(const ChannelRecord& record, QdlPageState* state) {
  for (int i = 0; i < 4; ++i) state->flags[i] = FlagBit(record.jobFileFlags, i);
  ReadTextField(record.jobFileTemplate, sizeof record.jobFileTemplate, state->templatePath,
                sizeof state->templatePath);
}

void WriteQdlPage(const QdlPageState& state, ChannelRecord* record) {
  record->jobFileFlags = FlagWordFromChecks(state.flags, 4);
  WriteTextField(state.templatePath, record->jobFileTemplate, sizeof record->jobFileTemplate);
}
