// The channel panel's rules between record and controls: colour choices by format and
// profile, the preview and encoding lists, format and encoding changes, profile names.
#include <gtest/gtest.h>

#include <string>

#include "base/channel_panel_rules.h"
#include "tests/support/channel_bytes.h"

namespace {

// Byte offsets of 32-bit fields in the channel record. The tests set and read the fields by
// offset, so a shifted record layout shows up here as a failure.
constexpr size_t kTargetBw = 3456, kTargetRgb = 3460, kTargetCmyk = 3464;
constexpr size_t kFormat = 3488, kEncoding = 3492, kPreview = 3496;
constexpr size_t kHandlingBw = 3508, kHandlingRgb = 3512, kHandlingCmyk = 3516;

// Copies the bytes, so the read depends neither on alignment nor on the type of the storage.
int32_t IntAt(ChannelBytes& bytes, size_t at) {
  int32_t value;
  std::memcpy(&value, bytes.At(at), 4);
  return value;
}

// A list as text: "I" ignore, "c" copy, then the colours converted to: B R L C.
std::string ListText(const ColourChoiceList& list) {
  std::string text;
  for (int i = 0; i < list.count; ++i) {
    const ColourChoice& e = list.entries[i];
    // A kind other than -1 and 0 is a conversion, and its colour indexes the letters: 0 is B, 1 is
    // R, 2 is L and 3 is C. The index is not checked.
    text += e.kind == -1 ? 'I' : e.kind == 0 ? 'c' : "BRLC"[e.colour];
  }
  return text;
}

// One case covers the three input types of a format at once; the last three members are the
// expected lists in the letters of ListText.
struct ListCase {
  int format;
  bool profileSet;
  ProfileTraits traits;
  const char* bw;
  const char* rgb;
  const char* cmyk;
};

class ColourChoices : public testing::TestWithParam<ListCase> {};

TEST_P(ColourChoices, ListTheEntriesOfTheFormatAndProfile) {
  const ListCase& c = GetParam();
  // One list for each input type, in the order black and white, RGB, CMYK.
  ColourChoiceList lists[kInputTypes];
  BuildColourChoices(c.format, c.profileSet, c.traits, lists);
  EXPECT_EQ(c.bw, ListText(lists[0]));
  EXPECT_EQ(c.rgb, ListText(lists[1]));
  EXPECT_EQ(c.cmyk, ListText(lists[2]));
}

// Trait combinations for the cases below. kNothing also goes with the calls further down that have
// no profile set.
const ProfileTraits kStandard{true, true, false};
const ProfileTraits kAll{true, true, true};
const ProfileTraits kScanner{true, false, false};
const ProfileTraits kProof{false, true, false};
const ProfileTraits kNothing{false, false, false};

// Each string gives the entries in their list order. Format 4 with kScanner, for example, lets RGB
// input be ignored, copied or converted to B, R or L, while CMYK input can only be ignored or
// copied. Codes such as -7 and 11 check that a format without an entry of its own still gets
// usable lists.
INSTANTIATE_TEST_SUITE_P(
    ByFormat, ColourChoices,
    testing::Values(ListCase{0, false, kNothing, "IcB", "IcRL", "IcC"}, ListCase{4, true, kStandard, "IcBC", "IcBRLC", "IcC"},
                    ListCase{1, true, kAll, "IcBC", "IcBRLC", "IcBRLC"}, ListCase{4, true, kScanner, "IcB", "IcBRL", "Ic"},
                    ListCase{0, true, kProof, "IcBC", "IcBC", "IcC"}, ListCase{0, true, kNothing, "IcBC", "IcBC", "Ic"},
                    ListCase{5, false, kAll, "IcB", "I", "IcC"}, ListCase{6, true, kAll, "IcBC", "IBC", "IcBC"},
                    ListCase{6, true, kScanner, "IcB", "IB", "Ic"}, ListCase{2, true, kAll, "Ic", "Ic", "Ic"},
                    ListCase{8, false, kAll, "IcB", "IcR", "I"}, ListCase{3, true, kAll, "IcB", "IcBR", "IBR"},
                    ListCase{11, true, kProof, "IcB", "Ic", "IBR"}, ListCase{-7, true, kScanner, "IcB", "IcBR", "I"}));

TEST(ProfileTraitsTable, ByTypeAndIccMode) {
  struct Case {
    // The rows of type 2 differ by mode alone, from all three traits to none. An unreadable
    // profile is given all the traits, and the unknown type 7 gets none.
    int type, mode;
    bool rgb, cmyk, source;
  } cases[] = {{kProfileUnreadable, 0, true, true, true}, {0, 0, true, true, false}, {1, 0, true, true, true},
               {2, 0, true, false, false}, {2, 1, true, true, true}, {2, 2, false, true, false},
               {2, 3, true, true, false}, {2, 4, false, false, false}, {7, 0, false, false, false}};
  for (const Case& c : cases) {
    const ProfileTraits t = ClassifyProfile(c.type, c.mode);
    EXPECT_EQ(c.rgb, t.rgbTargets) << c.type << "/" << c.mode;
    EXPECT_EQ(c.cmyk, t.cmykTarget) << c.type << "/" << c.mode;
    EXPECT_EQ(c.source, t.cmykSource) << c.type << "/" << c.mode;
  }
}

TEST(ChannelPanelRules, AChoiceNotOfferedBecomesTheLastEntry) {
  ChannelBytes bytes;
  bytes.Int(kFormat, 8);  // GIF without profile: CMYK inputs can only be ignored
  // Target 3 with handling 1 asks for a conversion to CMYK. The list holds the ignore entry alone,
  // so the selection falls to index 0.
  bytes.Int(kTargetCmyk, 3);
  bytes.Int(kHandlingCmyk, 1);
  bytes.Int(kTargetRgb, 1);
  bytes.Int(kHandlingRgb, 0);  // copy: kept whatever colour sits beside it
  bytes.Int(kTargetRgb, 3);
  ChannelPanelView view;
  // The call does more than fill the view: it also writes a corrected choice back to the record,
  // as the handling of -1 below shows.
  ApplyChannelPanelRules(bytes.record(), false, kNothing, &view);
  EXPECT_EQ(0, view.colourSelected[kInputCmyk]);
  EXPECT_EQ(-1, IntAt(bytes, kHandlingCmyk));
  // The RGB list is ignore, copy, R, so copy is entry 1. Target 3 is not in that list, but it does
  // not count while the handling is copy, and it stays in the record.
  EXPECT_EQ(1, view.colourSelected[kInputRgb]);
  EXPECT_EQ(3, IntAt(bytes, kTargetRgb));
  EXPECT_EQ(0, IntAt(bytes, kHandlingRgb));
  EXPECT_EQ(1, view.colourSelected[kInputBw]) << "handling 0 is the copy entry";
}

TEST(ChannelPanelRules, EpsWithLabOutputOffersNoJpegEncoding) {
  ChannelBytes bytes;
  bytes.Int(kFormat, 4);
  // Target 2 with handling 1 converts RGB input to Lab, which takes the JPEG entries away.
  // Encoding 3 is then no longer offered and is reset to 0.
  bytes.Int(kTargetRgb, 2);
  bytes.Int(kHandlingRgb, 1);
  bytes.Int(kEncoding, 3);
  ChannelPanelView view;
  ApplyChannelPanelRules(bytes.record(), false, kNothing, &view);
  EXPECT_EQ(kListEpsNoJpeg, view.encoding.kind);
  EXPECT_EQ(0, IntAt(bytes, kEncoding));
  // The EPS lists begin with ASCII, whose code is -1, so the selected index is the encoding plus
  // one: 0 is entry 1, and -1 is entry 0.
  EXPECT_EQ(1, view.encoding.selected);
  bytes.Int(kTargetRgb, 1);
  bytes.Int(kEncoding, -1);
  ApplyChannelPanelRules(bytes.record(), false, kNothing, &view);
  EXPECT_EQ(kListEpsEncoding, view.encoding.kind);
  EXPECT_EQ(0, view.encoding.selected) << "ASCII";
}

TEST(ChannelPanelRules, ListsByFormat) {
  // previewSelected and encodingSelected are list indexes, with -1 for a stored value the list
  // does not have. encodingAfter is the record's field after filling: format 1 turns 0 into 1,
  // while format 0 disables the list, selects entry 0 and leaves the stored 3 alone.
  struct Case {
    int format, encoding, preview;
    PanelListKind previewKind;
    int previewSelected;
    bool previewEnabled;
    PanelListKind encodingKind;
    int encodingSelected;
    bool encodingEnabled;
    int encodingAfter;
  } cases[] = {
      {0, 3, 2, kListNoPreview, 0, false, kListJpegQuality, 0, false, 3},
      {1, 0, 0, kListNoPreview, 0, false, kListJpegQuality, 1, true, 1},
      {3, 5, 0, kListNoPreview, 0, false, kListJpegQuality, 5, true, 5},
      {8, 1, 1, kListDithering, 1, true, kListPalette, 1, true, 1},
      {9, 7, 9, kListDithering, -1, true, kListPalette, -1, true, 7},
      {5, 5, 2, kListEpsPreview, 2, true, kListEpsEncoding, 6, true, 5},
      {10, 0, 0, kListNoPreview, 0, false, kListJpegQuality, 0, true, 0},
      {99, 12, 0, kListNoPreview, 0, false, kListJpegQuality, -1, true, 12},
  };
  for (const Case& c : cases) {
    ChannelBytes bytes;
    bytes.Int(kFormat, c.format);
    bytes.Int(kEncoding, c.encoding);
    bytes.Int(kPreview, c.preview);
    // Ignoring all inputs keeps the colour choices out of the result, since a conversion to Lab
    // would change the EPS encoding list.
    bytes.Int(kHandlingBw, -1);
    bytes.Int(kHandlingRgb, -1);
    bytes.Int(kHandlingCmyk, -1);
    ChannelPanelView view;
    ApplyChannelPanelRules(bytes.record(), false, kNothing, &view);
    // Codes 0 to 9 are their own index in the format list; 10 and 99 have no entry there and
    // select nothing.
    EXPECT_EQ(c.format >= 0 && c.format < 10 ? c.format : -1, view.formatIndex) << c.format;
    EXPECT_EQ(c.previewKind, view.preview.kind) << c.format;
    EXPECT_EQ(c.previewSelected, view.preview.selected) << c.format;
    EXPECT_EQ(c.previewEnabled, view.preview.enabled) << c.format;
    EXPECT_EQ(c.encodingKind, view.encoding.kind) << c.format;
    EXPECT_EQ(c.encodingSelected, view.encoding.selected) << c.format;
    EXPECT_EQ(c.encodingEnabled, view.encoding.enabled) << c.format;
    EXPECT_EQ(c.encodingAfter, IntAt(bytes, kEncoding)) << c.format;
    EXPECT_EQ(c.preview, IntAt(bytes, kPreview)) << "the preview field is never rewritten by filling";
  }
}

TEST(ChannelPanelRules, FormatChangeNormalisesEncodingAndPreview) {
  ChannelBytes bytes;
  bytes.Int(kFormat, 0);
  bytes.Int(kEncoding, 3);
  bytes.Int(kPreview, 2);
  // Neither old value carries over to the new format: encoding 3 and preview 2 both go back to 0.
  ApplyFormatChoice(bytes.record(), 8);
  EXPECT_EQ(8, IntAt(bytes, kFormat));
  EXPECT_EQ(0, IntAt(bytes, kEncoding));
  EXPECT_EQ(0, IntAt(bytes, kPreview));
  // Choosing a format with a quality list turns encoding 0 into 3, whereas merely filling the
  // panel for format 1 turns it into 1.
  bytes.Int(kEncoding, 0);
  ApplyFormatChoice(bytes.record(), 1);
  EXPECT_EQ(3, IntAt(bytes, kEncoding));
  bytes.Int(kEncoding, -1);
  ApplyFormatChoice(bytes.record(), 4);
  EXPECT_EQ(-1, IntAt(bytes, kEncoding)) << "ASCII stays for EPS";
  // The code -1 has a meaning only in the EPS lists, so leaving EPS resets it.
  ApplyFormatChoice(bytes.record(), 7);
  EXPECT_EQ(0, IntAt(bytes, kEncoding));
  ApplyFormatChoice(bytes.record(), 10);
  EXPECT_EQ(7, IntAt(bytes, kFormat)) << "no entry for code 10";
}

TEST(ChannelPanelRules, EncodingAndPreviewChoices) {
  ChannelBytes bytes;
  bytes.Int(kFormat, 5);
  // The same list index is stored differently by format: entry 0 becomes -1 for EPS format 5 but 3
  // for format 3, and entry 1 stays 1 for format 8.
  ApplyEncodingChoice(bytes.record(), 0);
  EXPECT_EQ(-1, IntAt(bytes, kEncoding));
  bytes.Int(kFormat, 3);
  ApplyEncodingChoice(bytes.record(), 0);
  EXPECT_EQ(3, IntAt(bytes, kEncoding));
  bytes.Int(kFormat, 8);
  ApplyEncodingChoice(bytes.record(), 1);
  EXPECT_EQ(1, IntAt(bytes, kEncoding));
  EXPECT_TRUE(ApplyPreviewChoice(bytes.record(), 1));
  bytes.Int(kFormat, 7);
  // Format 7 has no preview choice, so the call returns false and the 1 stored before must remain.
  EXPECT_FALSE(ApplyPreviewChoice(bytes.record(), 0));
  EXPECT_EQ(1, IntAt(bytes, kPreview));
}

TEST(ProfileList, OnlyShortPrfNames) {
  // Room for 32 characters and the terminator, which is why a 32-letter name is accepted and a
  // 33-letter one refused. The extension is matched without regard to case, and an empty base name
  // or one with a folder in it is refused.
  char base[33];
  EXPECT_TRUE(IsListedProfileFile("Newsprint.PRF", base));
  EXPECT_STREQ("Newsprint", base);
  EXPECT_TRUE(IsListedProfileFile((std::string(32, 'a') + ".prf").c_str(), base));
  EXPECT_FALSE(IsListedProfileFile((std::string(33, 'a') + ".prf").c_str(), base));
  EXPECT_FALSE(IsListedProfileFile((std::string(40, 'a') + ".prf").c_str(), base));
  EXPECT_FALSE(IsListedProfileFile(".prf", base));
  EXPECT_FALSE(IsListedProfileFile("Table.pgp", base));
  EXPECT_FALSE(IsListedProfileFile("Sub\\Inner.prf", base));
}

}  // namespace
