/*
 * Works out which colour, preview and encoding choices a channel panel offers, and brings the
 * record into line with them. The profile's traits and the output format select the colour lists;
 * ApplyChannelPanelRules then looks up the record's values in them and fills the view, changing
 * the record where a value has no entry. The functions that take a user's choice write to the
 * record alone, so the view follows only when ApplyChannelPanelRules runs again.
 */
#include "base/channel_panel_rules.h"

#include <cstring>

namespace {

// Indexed by input type, like the field tables below, so the three orders must agree.
const int32_t kOwnColour[kInputTypes] = {kColourBw, kColourRgb, kColourCmyk};

int32_t* TargetField(ChannelRecord* record, int inputType) {
  int32_t* fields[kInputTypes] = {&record->targetColourBw, &record->targetColourRgb, &record->targetColourCmyk};
  // There is no range check here; callers pass 0 to kInputTypes - 1.
  return fields[inputType];
}

int32_t* HandlingField(ChannelRecord* record, int inputType) {
  int32_t* fields[kInputTypes] = {&record->handlingBw, &record->handlingRgb, &record->handlingCmyk};
  return fields[inputType];
}

// Fills a caller's list through chained calls. Construction empties the list and adds the ignore
// entry, so a finished list has at least one entry to fall back on. The order of the calls is the
// order of the entries, and the last one added becomes the fallback in ApplyChannelPanelRules.
class ListBuilder {
 public:
  ListBuilder(ColourChoiceList* list, int inputType) : list_(list), own_(kOwnColour[inputType]) {
    list_->count = 0;
    Add(kChoiceIgnore, own_);
  }
  ListBuilder& Copy() { return Add(kChoiceCopy, own_); }
  ListBuilder& To(int32_t colour) { return Add(kChoiceConvert, colour); }

 private:
  ListBuilder& Add(int32_t kind, int32_t colour) {
    // Entries beyond the list's capacity are dropped.
    if (list_->count < kMaxColourChoices) list_->entries[list_->count++] = ColourChoice{kind, colour};
    return *this;
  }
  ColourChoiceList* list_;
  int32_t own_;
};

// TIFF, JPEG and EPS.
void FullFormatLists(bool set, const ProfileTraits& p, ColourChoiceList lists[kInputTypes]) {
  ListBuilder bw(&lists[kInputBw], kInputBw);
  ListBuilder rgb(&lists[kInputRgb], kInputRgb);
  ListBuilder cmyk(&lists[kInputCmyk], kInputCmyk);
  bw.Copy().To(kColourBw);
  rgb.Copy();
  cmyk.Copy();
  // Without a profile, RGB input can still go to RGB or Lab and CMYK input to CMYK, while
  // black-and-white input keeps the entries added above.
  if (!set) {
    rgb.To(kColourRgb).To(kColourLab);
    cmyk.To(kColourCmyk);
    return;
  }
  // The CMYK entry is left out only for a profile that has RGB targets and no CMYK target.
  if (!p.rgbTargets || p.cmykTarget) bw.To(kColourCmyk);
  rgb.To(kColourBw);
  if (p.rgbTargets) {
    rgb.To(kColourRgb).To(kColourLab);
    if (p.cmykTarget) rgb.To(kColourCmyk);
  } else {
    rgb.To(kColourCmyk);
  }
  if (p.cmykTarget) {
    // With both CMYK traits the list reads ignore, copy, BW, RGB, Lab, CMYK. With cmykTarget alone
    // it reads ignore, copy, CMYK.
    if (p.cmykSource) cmyk.To(kColourBw).To(kColourRgb).To(kColourLab);
    cmyk.To(kColourCmyk);
  }
}

// RGB input gets no copy entry here; without a profile its list holds ignore alone, so any other
// RGB handling in the record falls back to ignore.
void DcsLists(bool set, const ProfileTraits& p, ColourChoiceList lists[kInputTypes]) {
  ListBuilder bw(&lists[kInputBw], kInputBw);
  ListBuilder rgb(&lists[kInputRgb], kInputRgb);
  ListBuilder cmyk(&lists[kInputCmyk], kInputCmyk);
  bw.Copy().To(kColourBw);
  cmyk.Copy();
  if (!set) {
    cmyk.To(kColourCmyk);
    return;
  }
  rgb.To(kColourBw);
  if (p.cmykTarget) {
    bw.To(kColourCmyk);
    rgb.To(kColourCmyk);
    if (p.cmykSource) cmyk.To(kColourBw);
    cmyk.To(kColourCmyk);
  }
}

void CopyOnlyLists(ColourChoiceList lists[kInputTypes]) {
  // The temporary builder writes straight into the caller's list, so nothing is lost when it is
  // destroyed.
  for (int t = 0; t < kInputTypes; ++t) ListBuilder(&lists[t], t).Copy();
}

// JPEG Progressive, Macintosh PICT, GIF, Windows BMP and every code without an entry.
void RgbOnlyLists(bool set, const ProfileTraits& p, ColourChoiceList lists[kInputTypes]) {
  ListBuilder bw(&lists[kInputBw], kInputBw);
  ListBuilder rgb(&lists[kInputRgb], kInputRgb);
  ListBuilder cmyk(&lists[kInputCmyk], kInputCmyk);
  bw.Copy().To(kColourBw);
  rgb.Copy();
  if (!set) {
    rgb.To(kColourRgb);
    return;
  }
  if (p.rgbTargets) rgb.To(kColourBw).To(kColourRgb);
  // CMYK input has no copy entry in these formats; unless the profile has a CMYK target, ignore is
  // its sole choice.
  if (p.cmykTarget) cmyk.To(kColourBw).To(kColourRgb);
}

// Ignore and copy entries are one per list: they match on the kind, whatever colour
// the record holds beside it; conversions match on the colour.
int FindChoice(const ColourChoiceList& list, int32_t kind, int32_t colour) {
  for (int i = 0; i < list.count; ++i) {
    const ColourChoice& entry = list.entries[i];
    if (entry.kind != kind) continue;
    if (kind != kChoiceConvert || entry.colour == colour) return i;
  }
  return -1;
}

// A value outside the list gives -1 and is left as it is in the record.
int SelectionIn(int32_t value, int count) { return value >= 0 && value < count ? static_cast<int>(value) : -1; }

PanelList PreviewList(const ChannelRecord& record) {
  if (IsEpsFamily(record.outputFormat)) {
    return {kListEpsPreview, SelectionIn(record.previewMode, PanelListCount(kListEpsPreview)), true};
  }
  if (IsPaletteFormat(record.outputFormat)) {
    return {kListDithering, SelectionIn(record.previewMode, PanelListCount(kListDithering)), true};
  }
  return {kListNoPreview, 0, false};
}

PanelList EncodingList(ChannelRecord* record) {
  const int32_t format = record->outputFormat;
  if (IsEpsFamily(format)) {
    const bool lab = record->targetColourRgb == kColourLab;
    // The list used with a Lab target covers only the lower encodings, so a higher one is set back
    // to 0 in the record before the index is worked out.
    if (lab && record->encoding > 0) record->encoding = 0;
    const PanelListKind kind = lab ? kListEpsNoJpeg : kListEpsEncoding;
    // EPS encodings start at -1, so entry 0 stands for -1 and entry 1 for 0. The sum is made in 64
    // bits because adding 1 to the largest 32-bit value would overflow.
    const int64_t index = static_cast<int64_t>(record->encoding) + 1;
    return {kind, index >= 0 && index < PanelListCount(kind) ? static_cast<int>(index) : -1, true};
  }
  if (IsPaletteFormat(format)) {
    return {kListPalette, SelectionIn(record->encoding, PanelListCount(kListPalette)), true};
  }
  // These formats show a fixed entry 0, and the record's encoding is not changed.
  if (format == kOutputTiff || format == kOutputPict) return {kListJpegQuality, 0, false};
  if (IsJpegFamily(format) && record->encoding < 1) record->encoding = 1;
  return {kListJpegQuality, SelectionIn(record->encoding, PanelListCount(kListJpegQuality)), true};
}

bool TakesJpegQuality(int32_t format) { return IsJpegFamily(format) || format == 10 || format == 11; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsEpsFamily(int32_t format) { return format == kOutputEps || format == kOutputDcs1 || format == kOutputDcs2; }
// A range test: any code between the two constants also counts as JPEG.
bool IsJpegFamily(int32_t format) { return format >= kOutputJpeg && format <= kOutputJpegProgressive; }
bool IsPaletteFormat(int32_t format) { return format == kOutputGif || format == kOutputBmp; }

ProfileTraits ClassifyProfile(int type, int iccMode) {
  switch (type) {
    case kProfileUnreadable:
      // An unreadable profile gets all three traits, as type 1 does, so the lists are not narrowed
      // on its account.
      return {true, true, true};
    case 0:
      return {true, true, false};
    case 1:
      return {true, true, true};
    case 2: {
      const ProfileTraits byMode[4] = {{true, false, false}, {true, true, true}, {false, true, false}, {true, true, false}};
      // `iccMode` matters for type 2 alone; the check keeps the index within the four rows, and
      // other modes get no traits.
      if (iccMode >= 0 && iccMode < 4) return byMode[iccMode];
      return {false, false, false};
    }
    default:
      return {false, false, false};
  }
}

void BuildColourChoices(int32_t format, bool profileSet, const ProfileTraits& traits,
                        ColourChoiceList lists[kInputTypes]) {
  if (format == kOutputTiff || format == kOutputJpeg || format == kOutputEps) {
    FullFormatLists(profileSet, traits, lists);
  } else if (format == kOutputDcs1 || format == kOutputDcs2) {
    DcsLists(profileSet, traits, lists);
  } else if (format == kOutputJpegCopy) {
    CopyOnlyLists(lists);
  } else {
    RgbOnlyLists(profileSet, traits, lists);
  }
}

int PanelListCount(PanelListKind kind) {
  // Indexed by PanelListKind, so the counts must stay in the order of its values.
  static const int kCounts[] = {3, 2, 2, 7, 2, 2, 6};
  return kCounts[kind];
}

void ApplyChannelPanelRules(ChannelRecord* record, bool profileSet, const ProfileTraits& traits,
                            ChannelPanelView* view) {
  const int32_t format = record->outputFormat;
  view->formatIndex = SelectionIn(format, kFormatListEntries);
  BuildColourChoices(format, profileSet, traits, view->colours);
  for (int t = 0; t < kInputTypes; ++t) {
    const ColourChoiceList& list = view->colours[t];
    int found = FindChoice(list, *HandlingField(record, t), *TargetField(record, t));
    if (found < 0) {
      // The last entry replaces a setting the list lacks. For example, RGB input set to Lab in a
      // GIF channel without a profile finds only ignore, copy and RGB, so the record is changed to
      // convert to RGB.
      found = list.count - 1;
      StoreColourChoice(record, t, list.entries[found]);
    }
    view->colourSelected[t] = found;
  }
  view->preview = PreviewList(*record);
  // Must follow the colour loop, because the EPS encoding list depends on the RGB target colour,
  // which the loop may have replaced.
  view->encoding = EncodingList(record);
}

void StoreColourChoice(ChannelRecord* record, int inputType, const ColourChoice& choice) {
  if (inputType < 0 || inputType >= kInputTypes) return;
  *HandlingField(record, inputType) = choice.kind;
  *TargetField(record, inputType) = choice.colour;
}

// Carries the old encoding and preview over to the new format where they still fit. A JPEG quality
// of 5 becomes 0 on a change to GIF, and an EPS encoding of -1 becomes 3 on a change to JPEG. An
// index outside the list changes nothing.
void ApplyFormatChoice(ChannelRecord* record, int index) {
  if (index < 0 || index >= kFormatListEntries) return;
  record->outputFormat = index;
  if (!IsEpsFamily(index) && record->encoding < 0) record->encoding = 0;
  if (TakesJpegQuality(index) && record->encoding < 1) record->encoding = 3;
  if (IsPaletteFormat(index) && record->encoding > 1) record->encoding = 0;
  if (IsPaletteFormat(index) && record->previewMode > 1) record->previewMode = 0;
}

bool ApplyPreviewChoice(ChannelRecord* record, int index) {
  const int32_t format = record->outputFormat;
  const bool uses = format == kOutputTiff || format == kOutputJpeg || IsEpsFamily(format) || IsPaletteFormat(format);
  // False tells the caller that the record was left unchanged.
  if (!uses || index < 0) return false;
  record->previewMode = index;
  return true;
}

void ApplyEncodingChoice(ChannelRecord* record, int index) {
  if (index < 0) return;
  if (IsEpsFamily(record->outputFormat)) {
    // Reverses the + 1 in EncodingList: entry 0 stores -1.
    record->encoding = index - 1;
  } else {
    // Entry 0 is stored as quality 3, the same default ApplyFormatChoice sets, so the panel shows
    // entry 3 after its next update.
    record->encoding = (index == 0 && TakesJpegQuality(record->outputFormat)) ? 3 : index;
  }
}

bool IsListedProfileFile(const char* fileName, char* baseOut) {
  if (!fileName) return false;
  const size_t length = std::strlen(fileName);
  // Needs at least one character before the 4-character extension and at most 32, so `baseOut`
  // must hold 33 bytes. It is written only when the result is true.
  if (length < 5 || length - 4 > 32) return false;
  const char* dot = fileName + length - 4;
  if (dot[0] != '.' || LowerAscii(dot[1]) != 'p' || LowerAscii(dot[2]) != 'r' || LowerAscii(dot[3]) != 'f') {
    return false;
  }
  for (const char* c = fileName; c < dot; ++c) {
    // A separator or drive colon marks a path; only a bare file name is accepted.
    if (*c == '\\' || *c == '/' || *c == ':') return false;
  }
  std::memcpy(baseOut, fileName, length - 4);
  baseOut[length - 4] = 0;
  return true;
}
