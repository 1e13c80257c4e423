/*
 * Checks the path from caption text to IPTC datasets and back to text, and the fixed 3072-byte
 * caption form in both directions. Table-driven cases fill a carrier, run one conversion and
 * compare the resulting bytes or text. Placeholder cases depend on the text services fixture,
 * whose clock stands at 15 January 1999, 23:30, so it has to exist before the call. Files come
 * from an in-memory reader, so no disk is touched.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/caption_form.h"
#include "image/caption_text.h"
#include "image/iptc_dataset.h"
#include "memory_file_reader.h"
#include "metadata_fixtures.h"
#include "text_services_fixture.h"

using namespace fixtures;

namespace {

struct FileCase {
  const char* name;
  Bytes file;
  Bytes expected;  // the carrier's IPTC after reading into an empty carrier
};

class CaptionFiles : public testing::TestWithParam<FileCase> {};

// A tagged value keeps the blank after its tag and loses the line end before the next one, while
// untagged text keeps its line end. "%%INSDATE-1" counts back from the 15th to 19990114. The
// binary case passes its length of 13 because it contains zero bytes, at which a plain literal
// would end.
const FileCase kFileCases[] = {
    {"TaggedValuesEndAtTheNextTag", "#CAP A text\r\n#BYL A. Name\r\n",
     Version() + Dataset(120, " A text") + Dataset(80, " A. Name")},
    {"TagsIgnoreCase", "#cap x#hed y", Version() + Dataset(120, " x") + Dataset(105, " y")},
    {"NumberedTags", "#025 one #025 two #200 other", Version() + Dataset(25, " one ") + Dataset(25, " two ") +
                                                          Dataset(200, " other")},
    {"KeywordsKeepTheirOrder", "#KEY a\r\n#KEY b\r\n#KEY c\r\n",
     Version() + Dataset(25, " a") + Dataset(25, " b") + Dataset(25, " c")},
    {"DatePlaceholderWithDays", "#DAT%%INSDATE-1", Version() + Dataset(55, "19990114")},
    {"OtherPlaceholders", "#CAP%%insfile at %%INSTIME on %%INSLDATE+2 %%INSLTIME",
     Version() + Dataset(120, "pic.jpg at 233000+0100 on 17.01.1999 23:30:00")},
    {"TagSecondOrThirdByte", "\r\n#OBJ name", Version() + Dataset(5, " name")},
    {"PlainTextIsTheCaption", "Just a caption\r\n", Version() + Dataset(120, "Just a caption\r\n")},
    {"BinaryIptc", Bytes("\x1C\x02\x00\x00\x02\x00\x02\x1C\x02\x69\x00\x01h", 13), Version() + Dataset(105, "h")},
    {"EmptyTaggedValuesAreSkipped", "#CAP\r\n#HED head", Version() + Dataset(105, " head")},
};

}  // namespace

TEST_P(CaptionFiles, BecomeDatasets) {
  TextServices services;
  Carrier carrier;
  const FileCase& c = GetParam();
  EXPECT_EQ(ApplyCaptionText(carrier.get(), U8(c.file), Len(c.file), 0, 0, "pic.jpg"), 1);
  EXPECT_EQ(carrier.Iptc(), c.expected);
}

// GoogleTest builds test names from these strings, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CaptionFiles, testing::ValuesIn(kFileCases),
                         [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(CaptionFileRead, ControlByteFirstChangesNothing) {
  Carrier carrier;
  carrier.RawIptc(Version() + Dataset(120, "kept"));
  const Bytes file = "\x05\x01 a binary file";
  // The last mode flag is 1, which otherwise deletes the existing datasets. A file that yields
  // nothing must return 0 before that deletion, and the same holds for the empty tag below.
  EXPECT_EQ(ApplyCaptionText(carrier.get(), U8(file), Len(file), 0, 1, nullptr), 0);
  EXPECT_EQ(carrier.Iptc(), Version() + Dataset(120, "kept"));
  const Bytes empty = "#CAP\r\n";
  EXPECT_EQ(ApplyCaptionText(carrier.get(), U8(empty), Len(empty), 0, 1, nullptr), 0);
  EXPECT_EQ(carrier.Iptc(), Version() + Dataset(120, "kept"));
}

TEST(CaptionFileRead, KeepExistingJoinsAndModeOneDeletes) {
  Carrier carrier;
  carrier.RawIptc(Version() + Dataset(120, "old") + Dataset(90, "Oslo"));
  const Bytes file = "#CAP new";
  // With the first flag set, the old caption and the new one are joined by a line end, and the
  // city is untouched. The second call works on this result and drops both the joined caption and
  // the city.
  EXPECT_EQ(ApplyCaptionText(carrier.get(), U8(file), Len(file), 1, 0, nullptr), 1);
  EXPECT_EQ(carrier.Iptc(), Version() + Dataset(120, "old\r\n new") + Dataset(90, "Oslo"));
  EXPECT_EQ(ApplyCaptionText(carrier.get(), U8(file), Len(file), 0, 1, nullptr), 1);
  EXPECT_EQ(carrier.Iptc(), Version() + Dataset(120, " new"));
}

TEST(CaptionFileRead, ResourceFollowsTheNewIptc) {
  Carrier carrier;
  carrier.RawIptc(Version() + Dataset(120, "old"));
  carrier.RawResources(IptcResource(carrier.Iptc()) + Resource(0x03ED, Bytes(16, '\0')));
  const Bytes file = "#HED head";
  ApplyCaptionText(carrier.get(), U8(file), Len(file), 0, 0, nullptr);
  // The expected resource is built from the carrier's IPTC after the call, so a block still
  // holding "old" fails. The unrelated resource must keep its place and content.
  EXPECT_EQ(carrier.Resources(), IptcResource(carrier.Iptc()) + Resource(0x03ED, Bytes(16, '\0')));
}

TEST(CaptionFileRead, ThroughTheFileReaderAtMost8000Bytes) {
  MemoryFileReader files;
  files.files["C:\\in\\a.txt"] = "#CAP " + std::string(9000, 'x');
  Carrier carrier;
  EXPECT_EQ(ReadCaptionTextFile(carrier.get(), "C:\\in\\missing.txt", 0, 0, nullptr), 0);
  EXPECT_EQ(ReadCaptionTextFile(carrier.get(), "C:\\in\\a.txt", 0, 0, nullptr), 1);
  // The buffer has room for far more than the 3999 bytes expected, so it is not what limits the
  // text.
  char text[9000];
  EXPECT_EQ(GetIptcDatasetText(carrier.get(), 120, text, sizeof text), 3999);
}

namespace {

struct TemplateCase {
  const char* name;
  const char* text;
  const char* expected;
};

class Templates : public testing::TestWithParam<TemplateCase> {};

// The number after "!" cuts the value: "alpha beta" to 3 gives "alp". The "?" test prints 1 or 0
// and ignores case, so a caption ending in "town" gives 1 for "TOWN" and 0 for "city".
const TemplateCase kTemplateCases[] = {
    {"MissingDatasetLeavesNothing", "[#HED]", "[]"},
    {"KeywordsJoinedWithOneSpace", "#KEY.", "alpha beta."},
    {"NumberedTag", "#025!3", "alp"},
    {"Tab", "a/tb/Tc", "a\tb\tc"},
    {"CutToCharacters", "#CAP!4|", "Fire|"},
    {"EndsWithTest", "#CAP?\"TOWN\"#CAP?\"city\"", "10"},
    {"TrailingBlanksRemoved", "<#CIT>", "<Oslo>"},
    {"LeadingBlanksRemoved", "  \r\n#CAP", "Fire in town"},
    {"Placeholders", "%%INSDATE+1 %%INSFILE", "19990116 b.tif"},
};

}  // namespace

TEST_P(Templates, Render) {
  TextServices services;
  Carrier carrier;
  // Heading 105 is left out on purpose for the missing-dataset case, and the city ends in blanks
  // and a line end for the trimming case.
  carrier.RawIptc(Version() + Dataset(120, "Fire in town") + Dataset(90, "Oslo  \r\n") + Dataset(25, "alpha") +
                  Dataset(25, "beta"));
  char out[200];
  RenderCaptionTemplate(carrier.get(), GetParam().text, out, sizeof out, "b.tif");
  EXPECT_STREQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Templates, testing::ValuesIn(kTemplateCases),
                         [](const testing::TestParamInfo<TemplateCase>& info) { return std::string(info.param.name); });

TEST(TemplatesOther, WithoutTemplateTheCaptionAndTheCapacity) {
  Carrier carrier;
  carrier.RawIptc(Version() + Dataset(120, "  " + std::string(2500, 'c')));
  char out[3000];
  RenderCaptionTemplate(carrier.get(), nullptr, out, sizeof out, nullptr);
  EXPECT_EQ(std::strlen(out), 1998u);  // 2,000 bytes of caption less the two leading blanks
  // Five characters and the terminator fit. The leading blanks are removed before the cut,
  // otherwise the result would begin with them.
  char small[6];
  RenderCaptionTemplate(carrier.get(), "#CAP", small, sizeof small, nullptr);
  EXPECT_STREQ(small, "ccccc");
  MemoryFileReader files;
  files.files["C:\\t.txt"] = "By #BYL";
  carrier.RawIptc(Version() + Dataset(80, "Anna"));
  ApplyCaptionTemplateFile(carrier.get(), "C:\\t.txt", out, sizeof out);
  EXPECT_STREQ(out, "By Anna");
  // The buffer still holds "By Anna", so an empty result shows that a file that cannot be read
  // clears it.
  ApplyCaptionTemplateFileNamed(carrier.get(), "C:\\none.txt", out, sizeof out, "x");
  EXPECT_STREQ(out, "");
}

TEST(CaptionForm, FieldsAndCaptionFromIptc) {
  Carrier carrier;
  carrier.RawIptc(Version() + Dataset(115, "Source") + Dataset(40, std::string(40, 's')) +
                  Dataset(120, std::string(2048, 'c')));
  // The form has 512 zero bytes, ten fields of 34 bytes up to 852, zeros up to 1024, then 2048
  // bytes of caption. A field is 33 characters padded with blanks plus a carriage return, so 40
  // letters are cut to 33; a caption of 2048 loses its last byte to the terminator.
  uint8_t form[3072];
  ReadCaptionFormFromIptc(carrier.get(), form);
  const Bytes f(reinterpret_cast<char*>(form), 3072);
  EXPECT_EQ(f.substr(0, 512), Bytes(512, '\0'));
  EXPECT_EQ(f.substr(512, 34), "Source" + Bytes(27, ' ') + "\r");
  EXPECT_EQ(f.substr(546, 34), Bytes(33, ' ') + "\r");
  EXPECT_EQ(f.substr(818, 34), Bytes(33, 's') + "\r");
  EXPECT_EQ(f.substr(852, 172), Bytes(172, '\0'));
  EXPECT_EQ(f.substr(1024, 2047), Bytes(2047, 'c'));
  EXPECT_EQ(f[3071], '\0');
}

TEST(CaptionForm, IptcFromTheFormReadsNoFieldBeyondItsBytes) {
  uint8_t form[3072];
  std::memset(form, 'z', sizeof form);  // no 0 byte anywhere
  // Four bytes include the terminator, so this field ends after three characters. The date below
  // is copied without one and must end at its own length of 8, though more letters follow.
  std::memcpy(form + 512, "Src", 4);
  std::memcpy(form + 580, "19990115", 8);
  Carrier carrier;
  BuildIptcFromCaptionForm(carrier.get(), form);
  const Bytes iptc = carrier.Iptc();
  EXPECT_EQ(Numbers(iptc), "0 120 122 40 80 110 115 5 90 103 15 25 30 55");
  char text[3000];
  // The caption runs from 1024 to the very end of the form with no zero byte, so reading must stop
  // at 2048 by count.
  EXPECT_EQ(GetIptcDatasetText(carrier.get(), 120, text, sizeof text), 2048);
  EXPECT_EQ(GetIptcDatasetText(carrier.get(), 115, text, sizeof text), 3);
  EXPECT_EQ(GetIptcDatasetText(carrier.get(), 15, text, sizeof text), 3);
  EXPECT_EQ(GetIptcDatasetText(carrier.get(), 40, text, sizeof text), 33);
  EXPECT_EQ(GetIptcDatasetText(carrier.get(), 30, text, sizeof text), 8);
  EXPECT_STREQ(text, "19990115");
}
