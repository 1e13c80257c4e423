/*
 * Checks the tables of language keys and menu entries, then the loaders that bring texts, menu
 * texts and directory names in from an ini store. For a key that is missing or empty the loader
 * writes the default to the store and uses it; other values are read and decoded. FakeIniStore
 * keeps entries in the order written and counts writes, so order and needless writing can be
 * tested. Loaded texts, the unique-name separator and the directory names are shared by the whole
 * process, so the fixtures put them back after each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "base/directory_names.h"
#include "base/format_conversions.h"
#include "base/ini_coding.h"
#include "base/ini_text.h"
#include "base/language_strings.h"
#include "base/memory.h"
#include "base/unique_name.h"
#include "tests/support/fake_ini_store.h"

namespace {

const char* kSection = "WINDOWSTRINGS";

int CountGroup(LanguageGroup group) {
  int n = 0;
  for (const LanguageKeyEntry& entry : kLanguageKeys) n += entry.group == group;
  return n;
}

TEST(LanguageKeyTable, HoldsEveryKeyOnceInLoadingOrder) {
  // The four groups add up: 12 + 589 + 92 + 18 = 711. Adding a key means changing its group's
  // count, this sum and the fixed indexes below.
  EXPECT_EQ(kLanguageKeyCount, 711);
  EXPECT_EQ(CountGroup(kStartupTexts), 12);
  EXPECT_EQ(CountGroup(kMainTexts), 589);
  EXPECT_EQ(CountGroup(kProfileEditorTexts), 92);
  EXPECT_EQ(CountGroup(kTestToneTexts), 18);
  std::set<std::string> names;
  for (size_t i = 0; i < kLanguageKeyCount; ++i) {
    EXPECT_EQ(std::strncmp(kLanguageKeys[i].key, "IDS_", 4), 0) << kLanguageKeys[i].key;
    // insert reports false for a key already seen.
    EXPECT_TRUE(names.insert(kLanguageKeys[i].key).second) << kLanguageKeys[i].key;
    if (i > 0) {
      // Groups may never step back, since each must be one unbroken run of the table.
      EXPECT_GE(kLanguageKeys[i].group, kLanguageKeys[i - 1].group) << kLanguageKeys[i].key;
    }
  }
  // The checked indexes sit at the borders: startup texts are 0 to 11, main texts 12 to 600, the
  // profile editor's 601 to 692, and test tones start at 693.
  EXPECT_STREQ(kLanguageKeys[0].key, "IDS_CONVCONF");
  EXPECT_STREQ(kLanguageKeys[11].key, "IDS_CONFIGNOTSAVED");
  EXPECT_STREQ(kLanguageKeys[12].key, "IDS_SAVEPICT");
  EXPECT_STREQ(kLanguageKeys[593].key, "IDS_LOCATEPROFILE2");
  // The texts of the setup windows' entry checks follow the table's main texts.
  EXPECT_STREQ(kLanguageKeys[594].key, "IDS_NUMBERRANGE");
  EXPECT_STREQ(kLanguageKeys[597].key, "IDS_NOPURGEFOLDER");
  EXPECT_STREQ(kLanguageKeys[600].key, "IDS_MACFILEEXITCODE");
  EXPECT_STREQ(kLanguageKeys[601].key, "IDS_NEWPROFILE1");
  EXPECT_STREQ(kLanguageKeys[690].key, "IDS_CURTEST");
  // The profile editor's answers to a profile not saved or already there load last
  // with the editor's texts.
  EXPECT_STREQ(kLanguageKeys[691].key, "IDS_PROFILENOTSAVED");
  EXPECT_STREQ(kLanguageKeys[692].key, "IDS_PROFILEEXISTS");
  EXPECT_EQ(kLanguageKeys[692].group, kProfileEditorTexts);
}

TEST(LanguageKeyTable, TestTonesComeLastAndAreEmpty) {
  for (int i = 1; i <= 9; ++i) {
    char name[32], value[32];
    std::snprintf(name, sizeof name, "IDS_TESTTONE%i", i);
    std::snprintf(value, sizeof value, "IDS_TESTTONEVAL%i", i);
    // Names and values alternate from 693 on, so tone i has its name at 693 + 2 * (i - 1) and its
    // value one later. Tone 9 gives 709 and 710, the end of the table.
    const LanguageKeyEntry& tone = kLanguageKeys[693 + 2 * (i - 1)];
    const LanguageKeyEntry& toneValue = kLanguageKeys[694 + 2 * (i - 1)];
    EXPECT_STREQ(tone.key, name);
    EXPECT_STREQ(toneValue.key, value);
    EXPECT_STREQ(tone.defaultText, "");
    EXPECT_STREQ(toneValue.defaultText, "");
  }
}

TEST(LanguageKeyTable, EveryOtherDefaultIsATextThatReadsBackWhole) {
  for (const LanguageKeyEntry& entry : kLanguageKeys) {
    // Test tones are empty by design and would fail the length check.
    if (entry.group == kTestToneTexts) continue;
    const size_t length = std::strlen(entry.defaultText);
    EXPECT_GT(length, 0u) << entry.key;
    char coded[1024];
    ASSERT_LT(IniValueRoom(length), sizeof coded);
    EncodeIniText(entry.defaultText, length, coded, sizeof coded);
    // The coded form has to fit, not the plain text, because coding can lengthen it: a line feed
    // becomes two backslashes. A longer default would come back cut after it was written out once.
    EXPECT_LE(ProtectIniValue(coded, sizeof coded), kMaxReadIniText) << entry.key;
    if (std::strchr(entry.defaultText, '%')) {
      // Compared with itself, a default can fail only if the check doesn't accept its conversions.
      // LanguageFormat relies on such a match before it uses a loaded text.
      EXPECT_TRUE(FormatConversionsMatch(entry.defaultText, entry.defaultText)) << entry.key;
    }
  }
}

TEST(LanguageKeyTable, QuotedDefaults) {
  struct Expected {
    LanguageKey key;
    const char* text;
  };
  const Expected cases[] = {
      {IDS_CONVCONF,
       "Converting old configuration data to version 3.0\nRemember to check all options for all channels"},
      {IDS_STILLACTIVE, "Files to process. Quit anyway?"},
      {IDS_NUMBER, "-"},
      {IDS_PAGE1, "Activity"},
      {IDS_PAGE3, "Statistics"},
      {IDS_WEEKDAY1, "Mon"},
      {IDS_WEEKDAY7, "Sun"},
      {IDS_FULLWEEKDAY7, "Sunday"},
      {IDS_YES, "Yes"},
      {IDS_OK, "Ok"},
      {IDS_DCSPLATEFILE_BLACK, "Black"},
      {IDS_CURTEST, "Current sample color"},
  };
  // The enum value serves as the table index, so this also catches an enum and a table that have
  // slipped out of step.
  for (const Expected& c : cases) EXPECT_STREQ(kLanguageKeys[c.key].defaultText, c.text) << kLanguageKeys[c.key].key;
}

TEST(MainMenuTable, SevenTextsAndTheirCommands) {
  const char* keys[] = {"IDM_NEW", "IDM_OPEN", "IDM_SAVE", "IDM_PRINT", "IDM_EXIT", "IDM_FILE", "IDM_ABOUT"};
  for (int i = 0; i < kMenuTextCount; ++i) EXPECT_STREQ(kMenuTexts[i].key, keys[i]);
  // One command for each layout entry, 0 where the entry has none. The loop runs to
  // kMainMenuEntryCount, so a new entry needs a value here too.
  const uint16_t commands[] = {0, 201, 202, 203, 0, 204, 0, 205, 0, 302};
  for (size_t i = 0; i < kMainMenuEntryCount; ++i) EXPECT_EQ(kMainMenuLayout[i].commandId, commands[i]) << i;
  EXPECT_EQ(kMainMenuLayout[9].kind, kMenuAboutItem);
  EXPECT_EQ(kMainMenuLayout[9].text, kMenuAbout);
}

class LanguageLoading : public testing::Test {
 protected:
  void TearDown() override {
    // Afterwards LanguageText answers with the defaults again.
    FreeWindowStrings();
    // Loading the main texts sets the separator from IDS_NUMBER, which would otherwise leak into
    // later tests.
    SetUniqueNameSeparator("-");
  }
  FakeIniStore store;
};

TEST_F(LanguageLoading, FirstLoadWritesEveryDefaultCodedInOrder) {
  LoadLanguageGroup(store, kStartupTexts);
  const FakeIniStore::Section* section = store.SectionOf(kSection);
  ASSERT_NE(section, nullptr);
  ASSERT_EQ(section->size(), 12u);
  EXPECT_EQ((*section)[0].first, "IDS_CONVCONF");
  // The default's single line feed is stored as two backslashes, which keeps the value on one line
  // of the ini file.
  EXPECT_EQ((*section)[0].second,
            "Converting old configuration data to version 3.0\\\\Remember to check all options for all channels");
  EXPECT_EQ((*section)[11].first, "IDS_CONFIGNOTSAVED");
  EXPECT_STREQ(LanguageText(IDS_CONVCONF), kLanguageKeys[IDS_CONVCONF].defaultText);
}

TEST_F(LanguageLoading, SecondLoadReadsBackWithoutWriting) {
  LoadLanguageGroup(store, kStartupTexts);
  LoadLanguageGroup(store, kMainTexts);
  // Drops the loaded copies, so the second round has to take its texts from the store.
  FreeWindowStrings();
  const int writes = store.writes;
  LoadLanguageGroup(store, kStartupTexts);
  LoadLanguageGroup(store, kMainTexts);
  EXPECT_EQ(store.writes, writes);
  // The stored pair of backslashes decodes to CR LF, while the built-in default has a bare line
  // feed. The same text therefore differs between the run that writes it and the runs that read
  // it.
  EXPECT_STREQ(LanguageText(IDS_CONVCONF),
               "Converting old configuration data to version 3.0\r\nRemember to check all options for all channels");
  EXPECT_STREQ(LanguageText(IDS_NOPROCESS), "No processing, just copy ");  // the trailing blank survives
  // A text that is nothing but a blank must not be taken for an empty value and rewritten.
  EXPECT_STREQ(LanguageText(IDS_TOUNKNOWN), " ");
}

TEST_F(LanguageLoading, TranslatedTextIsUsedAndKept) {
  store.Set(kSection, "IDS_YES", "Ja");
  LoadLanguageGroup(store, kMainTexts);
  EXPECT_STREQ(LanguageText(IDS_YES), "Ja");
  // A value already present is left as the translator wrote it.
  EXPECT_EQ(*store.Raw(kSection, "IDS_YES"), "Ja");
  EXPECT_STREQ(LanguageText(IDS_NO), "No");
}

TEST_F(LanguageLoading, EmptyValueIsRewrittenWithTheDefault) {
  // Empty counts as missing here, so a blanked-out line in the file gets its default back.
  store.Set(kSection, "IDS_NO", "");
  LoadLanguageGroup(store, kMainTexts);
  EXPECT_EQ(*store.Raw(kSection, "IDS_NO"), "No");
  EXPECT_STREQ(LanguageText(IDS_NO), "No");
}

TEST_F(LanguageLoading, LongValuesAreCutTo399) {
  store.Set(kSection, "IDS_ERROR", std::string(1000, 'x'));
  LoadLanguageGroup(store, kMainTexts);
  EXPECT_EQ(std::string(LanguageText(IDS_ERROR)), std::string(399, 'x'));
}

TEST_F(LanguageLoading, FormatUseNeedsTheDefaultsConversions) {
  store.Set(kSection, "IDS_ISBELOW", "%s of pixels");  // would read a string where an int is passed
  store.Set(kSection, "IDS_ISABOVE", "% des pixels");  // "% d": an int, like the default's "% o"
  store.Set(kSection, "IDS_YES", "Ja %s");
  LoadLanguageGroup(store, kMainTexts);
  // LanguageText hands out the translation unchecked, so it isn't fit for use as a format.
  // LanguageFormat compares conversions and returns the default when they differ, as %s does from
  // the default's "% o".
  EXPECT_STREQ(LanguageText(IDS_ISBELOW), "%s of pixels");
  EXPECT_STREQ(LanguageFormat(IDS_ISBELOW), "% of pixels is below level");
  EXPECT_STREQ(LanguageFormat(IDS_ISABOVE), "% des pixels");
  // The default has no conversion at all, so a translation that adds one is turned down too.
  EXPECT_STREQ(LanguageFormat(IDS_YES), "Yes");
}

TEST_F(LanguageLoading, UnwritableFileGivesTheDefaults) {
  // Every write to the store now fails, yet loading must still leave usable texts.
  store.readOnly = true;
  LoadLanguageGroup(store, kStartupTexts);
  EXPECT_STREQ(LanguageText(IDS_BADCHANNEL), "The channel setup is corrupted");
  EXPECT_EQ(store.SectionOf(kSection), nullptr);
}

TEST_F(LanguageLoading, NumberTextBecomesTheUniqueNameSeparator) {
  store.Set(kSection, "IDS_NUMBER", "_");
  LoadLanguageGroup(store, kMainTexts);
  EXPECT_STREQ(GetUniqueNameSeparator(), "_");
}

TEST_F(LanguageLoading, CopiesStayOutOfTheMemoryCountersAndAreAllFreed) {
  const int64_t blocks = GetHeapBlockCount();
  // The copies are kept outside the counted heap, so the block count stays the same however many
  // texts are loaded.
  LoadLanguageGroup(store, kStartupTexts);
  LoadLanguageGroup(store, kTestToneTexts);
  const char* extra = nullptr;
  LoadTextInto(store, "Other", "KEY", "default", &extra, false);
  EXPECT_EQ(GetHeapBlockCount(), blocks);
  // 12 startup texts, 18 test tones and the one from LoadTextInto. Empty texts have copies as
  // well, and extra must not be used after this call.
  EXPECT_EQ(FreeWindowStrings(), 12u + 18u + 1u);
  EXPECT_STREQ(LanguageText(IDS_CONVCONF), kLanguageKeys[IDS_CONVCONF].defaultText);
  // A second call finds nothing left, so freeing twice does no harm.
  EXPECT_EQ(FreeWindowStrings(), 0u);
}

TEST_F(LanguageLoading, TestTonesAreWrittenEmpty) {
  LoadLanguageGroup(store, kTestToneTexts);
  const FakeIniStore::Section* section = store.SectionOf(kSection);
  ASSERT_NE(section, nullptr);
  // Empty defaults are written too, which leaves a line for each tone in the file.
  ASSERT_EQ(section->size(), 18u);
  EXPECT_EQ((*section)[0], std::make_pair(std::string("IDS_TESTTONE1"), std::string()));
  EXPECT_EQ((*section)[17], std::make_pair(std::string("IDS_TESTTONEVAL9"), std::string()));
  EXPECT_STREQ(LanguageText(IDS_TESTTONEVAL3), "");
}

TEST_F(LanguageLoading, MenuTextsGoToTheirOwnSection) {
  char texts[kMenuTextCount][kIniTextRoom];
  // Set before loading, this entry stands first in the section; the other six are added behind it,
  // so IDM_ABOUT is still the last.
  store.Set("MENUSTRINGS", "IDM_EXIT", "&Beenden");
  // The texts go into the caller's array, so there is nothing for FreeWindowStrings to release.
  LoadMenuTexts(store, texts);
  EXPECT_STREQ(texts[kMenuNew], "&New Configuration");
  EXPECT_STREQ(texts[kMenuExit], "&Beenden");
  const FakeIniStore::Section* section = store.SectionOf("MENUSTRINGS");
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->size(), 7u);
  EXPECT_EQ(section->back().first, "IDM_ABOUT");
}

TEST(IniTextWriting, TextIsCutTo499BeforeCoding) {
  FakeIniStore store;
  EXPECT_TRUE(WriteIniTextTo(store, "S", "long", std::string(600, 'a').c_str(), false));
  EXPECT_EQ(*store.Raw("S", "long"), std::string(499, 'a'));
  EXPECT_TRUE(WriteIniTextTo(store, "S", "feeds", std::string(600, '\n').c_str(), false));
  // The cut comes before the coding: 600 line feeds become 499, and these become 998 backslashes.
  // Cutting afterwards could split a pair.
  EXPECT_EQ(*store.Raw("S", "feeds"), std::string(998, '\\'));
  // With true as the last argument the text is stored as it is, which a path needs to keep its
  // backslashes.
  EXPECT_TRUE(WriteIniTextTo(store, "S", "raw", "C:\\a\\b", true));
  EXPECT_EQ(*store.Raw("S", "raw"), "C:\\a\\b");
  store.readOnly = true;
  EXPECT_FALSE(WriteIniTextTo(store, "S", "x", "y", false));
}

TEST(IniTextReading, DecodingIsOptional) {
  FakeIniStore store;
  store.Set("S", "path", "C:\\temp");
  char buffer[64];
  // A single backslash decodes to CR and a pair to CR LF, so decoding would spoil a path. The
  // result is the length without the NUL: 7 here, as one character replaces one.
  EXPECT_EQ(ReadIniTextFrom(store, "S", "path", "", buffer, sizeof buffer, true), 7u);
  EXPECT_STREQ(buffer, "C:\rtemp");
  EXPECT_EQ(ReadIniTextFrom(store, "S", "path", "", buffer, sizeof buffer, false), 7u);
  EXPECT_STREQ(buffer, "C:\\temp");
  // The default passes through the same decoding as a stored value.
  EXPECT_EQ(ReadIniTextFrom(store, "S", "missing", "fall\\\\back", buffer, sizeof buffer, true), 10u);
  EXPECT_STREQ(buffer, "fall\r\nback");
  // Room for 3 bytes gives 2 characters and the NUL.
  EXPECT_EQ(ReadIniTextFrom(store, "S", "path", "", buffer, 3, false), 2u);
  EXPECT_STREQ(buffer, "C:");
}

class DirectoryNameLoading : public testing::Test {
 protected:
  void TearDown() override {
    FakeIniStore defaults;
    // Loading from an empty store brings every name back to its default, as there is no separate
    // reset.
    LoadDirectoryNamesFrom(defaults);
  }
  FakeIniStore store;
};

TEST_F(DirectoryNameLoading, MissingNamesTakeTheirDefaultsWrittenBack) {
  LoadDirectoryNamesFrom(store);
  EXPECT_STREQ(GetDirectoryName(kErrorDirName), "ERRORS");
  EXPECT_STREQ(GetDirectoryName(kUnknownDirName), "UNKNOWN FILES");
  EXPECT_STREQ(GetDirectoryName(kBadRoutingDirName), "BAD ROUTING");
  const FakeIniStore::Section* section = store.SectionOf("DIRECTORIES");
  ASSERT_NE(section, nullptr);
  ASSERT_EQ(section->size(), 3u);
  EXPECT_EQ((*section)[0], std::make_pair(std::string("ERROR_DIR"), std::string("ERRORS")));
  EXPECT_EQ((*section)[1], std::make_pair(std::string("UNKNOWN_DIR"), std::string("UNKNOWN FILES")));
  EXPECT_EQ((*section)[2], std::make_pair(std::string("BADROUTING_DIR"), std::string("BAD ROUTING")));
}

TEST_F(DirectoryNameLoading, PathsAreReadRaw) {
  // Decoding would turn this backslash into CR, so the value must come through unchanged.
  store.Set("DIRECTORIES", "ERROR_DIR", "ERRORS\\NEW");
  store.Set("DIRECTORIES", "UNKNOWN_DIR", "");
  LoadDirectoryNamesFrom(store);
  EXPECT_STREQ(GetDirectoryName(kErrorDirName), "ERRORS\\NEW");
  EXPECT_STREQ(GetDirectoryName(kUnknownDirName), "UNKNOWN FILES");
  EXPECT_EQ(*store.Raw("DIRECTORIES", "UNKNOWN_DIR"), "UNKNOWN FILES");
  // A number outside the enum gives an empty text instead of a read past the names.
  EXPECT_STREQ(GetDirectoryName(static_cast<DirectoryName>(7)), "");
}

}  // namespace
