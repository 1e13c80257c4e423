/*
 * Checks how an output path gets its extension, its prefix and suffix, its counter and a name
 * taken from IPTC data. Settings are written at fixed byte offsets of a channel record, and the
 * functions then change a path in place in a buffer of kOutputPathBytes. The counter lives in an
 * INI store that may be shared with another program, so the fixture supplies a fake store and a
 * wait callback that can play that program. The count of kept characters links the steps: counter
 * naming returns it, and suffix framing enlarges it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/channel_record.h"
#include "image/metadata_carrier.h"
#include "server/output_naming.h"
#include "tests/support/channel_bytes.h"
#include "tests/support/fake_ini_store.h"

namespace {

// Channel bytes of the naming fields.
constexpr size_t kNamingTableAt = 9076;
// Bits 2, 3 and 4 control the object name: bit 2 exchanges it with the file name, bit 3 only names
// the output after it, and bit 4 only stores the file name in it.
constexpr size_t kFileFlagsAt = 3880;
constexpr size_t kNumberingAt = 9564;
// 1 keeps the first characters of the name, 2 keeps none of it, and another value such as 7 leaves
// the name without a counter.
constexpr size_t kPartKeptAt = 9568;
// Set as a single byte, unlike the fields before it, which are set as integers.
constexpr size_t kCharactersKeptAt = 9572;

// The channel with its naming table entries (10 bytes each, by table offset).
class Channel : public ChannelBytes {
 public:
  const char* table() { return At(kNamingTableAt); }
  // Offsets count from the start of the table, so entry 150 lies at byte 9226 of the channel.
  void Entry(size_t tableOffset, const char* text) { Field(kNamingTableAt + tableOffset, 10, text); }
};

std::string Extended(Channel& channel, const char* path, int format, int plate) {
  char buffer[kOutputPathBytes];
  std::strcpy(buffer, path);
  SetOutputExtension(channel.table(), buffer, format, plate);
  return buffer;
}

std::string Framed(Channel& channel, const char* path, int target, int* kept = nullptr) {
  char buffer[kOutputPathBytes];
  std::strcpy(buffer, path);
  ApplyNamePrefixSuffix(channel.table(), buffer, target, kept);
  return buffer;
}

// A carrier with IPTC 2:05 set (or none when null).
class Carrier {
 public:
  explicit Carrier(const char* objectName) {
    InitMetadataCarrier(&carrier_, 0, nullptr);
    if (objectName) SetIptcDatasetText(&carrier_, 5, objectName);
  }
  ~Carrier() { FreeMetadataCarrier(&carrier_); }
  MetadataCarrier* get() { return &carrier_; }
  // An absent object name and an empty one both come back as "", because only a length above zero
  // counts as text.
  std::string ObjectName() {
    char text[256];
    return GetIptcDatasetText(&carrier_, 5, text, sizeof text) > 0 ? text : "";
  }

 private:
  MetadataCarrier carrier_;
};

struct Waits {
  FakeIniStore* store;
  int count = 0;
  // The default of -1 never equals the count, which is at least 1 when compared, so the flag then
  // stays set.
  int releaseAfter = -1;  // the other program clears WAIT_FLAG after this many waits
};

void CountWait(void* context) {
  auto* waits = static_cast<Waits*>(context);
  if (++waits->count == waits->releaseAfter) waits->store->WriteValue("CONTROL", "WAIT_FLAG", "0");
}

// Numbering is switched on for each test, and tests of other steps turn it off themselves. The
// wait context points at the fixture's own store, so clearing the flag there is seen by the code
// that is waiting.
class CounterNaming : public testing::Test {
 protected:
  void SetUp() override {
    channel.Int(kNumberingAt, 1);
    waits.store = &store;
  }
  std::string Name(const char* path, int maxLength = 31, MetadataCarrier* carrier = nullptr) {
    char buffer[kOutputPathBytes];
    std::strcpy(buffer, path);
    // The result is the number of characters at the end of the base name that belong to the
    // counter, or 0 when none was added.
    kept = ApplyCounterNamingWith(buffer, channel.record(), CounterNamingIo{&store, &CountWait, &waits}, maxLength,
                                  carrier);
    return buffer;
  }
  std::string Stored() {
    const std::string* value = store.Raw("FILENAME", "NEXTNAME");
    return value ? *value : "<none>";
  }
  Channel channel;
  FakeIniStore store;
  Waits waits;
  int kept = -1;
};

}  // namespace

// Format 5 picks its entry by plate: 0 to 3 read offsets 30 to 60, so plate 2 gives Y, while -1
// and 4 fall back to dcs. Format 6 ignores the plate, and formats 1 to 3 share jpg. A format
// outside the table, such as 12 or -1, still loses the old extension and gets no new one.
TEST(OutputExtension, EachFormatTakesItsEntry) {
  Channel channel;
  const struct {
    size_t at;
    const char* text;
  } entries[] = {{0, "tif"}, {10, "eps"}, {20, "dcs"}, {30, "C"}, {40, "M"}, {50, "Y"}, {60, "K"},
                 {70, "jpg"}, {80, "iim"}, {90, "pct"}, {100, "gif"}, {110, "bmp"}};
  for (const auto& e : entries) channel.Entry(e.at, e.text);
  const struct {
    int format;
    int plate;
    const char* expected;
  } cases[] = {
      {0, -1, "C:\\out\\photo.tif"}, {1, -1, "C:\\out\\photo.jpg"}, {2, -1, "C:\\out\\photo.jpg"},
      {3, -1, "C:\\out\\photo.jpg"}, {4, -1, "C:\\out\\photo.eps"}, {5, -1, "C:\\out\\photo.dcs"},
      {5, 0, "C:\\out\\photo.C"},    {5, 2, "C:\\out\\photo.Y"},    {5, 3, "C:\\out\\photo.K"},
      {5, 4, "C:\\out\\photo.dcs"},  {6, -1, "C:\\out\\photo.eps"}, {6, 2, "C:\\out\\photo.eps"},
      {7, -1, "C:\\out\\photo.pct"}, {8, -1, "C:\\out\\photo.gif"}, {9, -1, "C:\\out\\photo.bmp"},
      {10, -1, "C:\\out\\photo.iim"}, {11, -1, "C:\\out\\photo.iim"}, {12, -1, "C:\\out\\photo"},
      {-1, -1, "C:\\out\\photo"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extended(channel, "C:\\out\\photo.jpg", c.format, c.plate), c.expected)
        << "format " << c.format << " plate " << c.plate;
  }
}

// A backslash or colon in an entry becomes an underscore, and a dot at its start serves as the
// separator. So "..\..\x" turns into ".._.._x" and is joined to photo without a further dot.
TEST(OutputExtension, EntriesAreUsedOnlyAsExtensions) {
  Channel channel;
  const struct {
    const char* entry;
    const char* expected;
  } cases[] = {
      {"", "C:\\out\\photo"},                 // empty: no extension
      {" x", "C:\\out\\photo"},               // below "!": no extension
      {".tif", "C:\\out\\photo.tif"},         // an entry with its dot
      {"..\\..\\x", "C:\\out\\photo.._.._x"},  // a folder part cannot leave the folder
      {"t:f", "C:\\out\\photo.t_f"},
      {"tif. ", "C:\\out\\photo.tif"},        // what the file system would strip
      {"0123456789", "C:\\out\\photo.012345678"},  // a full field: nine characters
  };
  for (const auto& c : cases) {
    channel.Entry(0, c.entry);
    EXPECT_EQ(Extended(channel, "C:\\out\\photo.tif", 0, -1), c.expected) << c.entry;
  }
}

TEST(OutputExtension, EveryDotOfTheLastFourEndsTheName) {
  Channel channel;
  channel.Entry(0, "tif");
  // The last four characters are ".b.c", and the cut is made at the first dot among them, which
  // leaves just "a".
  EXPECT_EQ(Extended(channel, "C:\\out\\a.b.c", 0, -1), "C:\\out\\a.tif");
  EXPECT_EQ(Extended(channel, "C:\\dir.x\\photo", 0, -1), "C:\\dir.x\\photo.tif");
  // Windows treats CON as a device even with an extension, so the base name gets an underscore.
  EXPECT_EQ(Extended(channel, "C:\\out\\CON.jpg", 0, -1), "C:\\out\\CON_.tif");
}

TEST(NamePrefixSuffix, TheTargetsEntriesFrameTheBaseName) {
  Channel channel;
  const char* prefixes[] = {"bw_", "rgb_", "lab_", "cmyk_"};
  const char* suffixes[] = {"_g", "_r", "_l", "_c"};
  for (int t = 0; t < 4; ++t) {
    // Each target has its own pair of entries: target 3 reads its prefix at 180 and its suffix at
    // 220. Targets outside 0 to 3 leave the path alone.
    channel.Entry(150 + 10 * t, prefixes[t]);
    channel.Entry(190 + 10 * t, suffixes[t]);
  }
  EXPECT_EQ(Framed(channel, "C:\\out\\photo.tif", 0), "C:\\out\\bw_photo_g.tif");
  EXPECT_EQ(Framed(channel, "C:\\out\\photo.tif", 3), "C:\\out\\cmyk_photo_c.tif");
  EXPECT_EQ(Framed(channel, "C:\\out\\photo", 1), "C:\\out\\rgb_photo_r");
  EXPECT_EQ(Framed(channel, "C:\\out\\photo.tif", 4), "C:\\out\\photo.tif");
  EXPECT_EQ(Framed(channel, "C:\\out\\photo.tif", -1), "C:\\out\\photo.tif");
}

TEST(NamePrefixSuffix, HostileEntriesMakeNoDeviceOrFolder) {
  Channel channel;
  channel.Entry(150, "C");
  channel.Entry(190, "N");
  // None of the three parts is a device name; only C, O and N together are. The check must
  // therefore look at the finished name.
  EXPECT_EQ(Framed(channel, "C:\\out\\O.tif", 0), "C:\\out\\CON_.tif");
  channel.Entry(150, "..\\");
  channel.Entry(190, "");
  EXPECT_EQ(Framed(channel, "C:\\out\\a.tif", 0), "C:\\out\\.._a.tif");
  channel.Entry(150, "");
  // Windows drops dots and spaces at the end of a file name. Without an extension the suffix would
  // stand there, so both of its characters become underscores.
  channel.Entry(190, ". ");
  EXPECT_EQ(Framed(channel, "C:\\out\\a", 0), "C:\\out\\a__");
}

TEST(NamePrefixSuffix, ASuffixAfterACounterIsKeptWithIt) {
  Channel channel;
  channel.Entry(190 + 10 * 3, "_cmyk");
  int kept = 7;
  EXPECT_EQ(Framed(channel, "C:\\out\\photo0000001.tif", 3, &kept), "C:\\out\\photo0000001_cmyk.tif");
  // Seven digits and the five characters of "_cmyk" make 12, so a later cut of the name can spare
  // the counter and its suffix together.
  EXPECT_EQ(kept, 12);
  // With no counter in the name the suffix earns no protection either, and 0 stays 0.
  kept = 0;
  Framed(channel, "C:\\out\\photo.tif", 3, &kept);
  EXPECT_EQ(kept, 0);
}

TEST(NamePrefixSuffix, APathThatWouldPass255CharactersStays) {
  Channel channel;
  channel.Entry(150, "pre_");
  // The path has 253 characters, and the prefix of four would make it 257. It is left without a
  // prefix rather than cut.
  const std::string path = "C:\\" + std::string(240, 'd') + "\\photo.tif";
  EXPECT_EQ(Framed(channel, path.c_str(), 0), path);
}

TEST_F(CounterNaming, TheCounterFollowsTheBaseAndAdvances) {
  store.Set("FILENAME", "NEXTNAME", "0000001");
  // The stored value is the one to use now; the one after it is written back for the next output.
  EXPECT_EQ(Name("C:\\out\\photo.tif"), "C:\\out\\photo0000001.tif");
  EXPECT_EQ(Stored(), "0000002");
  EXPECT_EQ(kept, 7);
  EXPECT_EQ(Name("C:\\out\\photo.tif"), "C:\\out\\photo0000002.tif");
  EXPECT_EQ(Stored(), "0000003");
}

TEST_F(CounterNaming, AMissingFileStartsAtTheDefault) {
  EXPECT_EQ(Name("C:\\out\\photo.tif"), "C:\\out\\photo0000001.tif");
  EXPECT_EQ(Stored(), "0000002");
}

// The number of digits is kept, so 9999 is followed by 0001 and 9 by 1. Zero is accepted when
// stored, but counting never returns to it.
TEST_F(CounterNaming, TheLastValueOfTheWidthStartsAgainAtOne) {
  const struct {
    const char* stored;
    const char* used;
    const char* next;
  } cases[] = {
      {"9999", "9999", "0001"},
      {"9", "9", "1"},
      {"0", "0", "1"},
      {"999999999", "999999999", "000000001"},
      {"000000041", "000000041", "000000042"},
  };
  for (const auto& c : cases) {
    store.sections.clear();
    store.Set("FILENAME", "NEXTNAME", c.stored);
    EXPECT_EQ(Name("C:\\out\\a.tif", 255), std::string("C:\\out\\a") + c.used + ".tif") << c.stored;
    EXPECT_EQ(Stored(), c.next) << c.stored;
  }
}

TEST_F(CounterNaming, ACounterTextThatIsNotOneToNineDigitsCountsAsTheFirst) {
  // Only one to nine plain digits are valid: signs, blanks and hexadecimal are refused, and so is
  // the last text, a full-width digit. The default then replaces the stored text and sets the
  // width to seven.
  const char* bad[] = {"", "1234567890", "12a", "-5", "+5", "1 2", "0x10", "99999999999999999999", "１"};
  for (const char* text : bad) {
    store.sections.clear();
    store.Set("FILENAME", "NEXTNAME", text);
    EXPECT_EQ(Name("C:\\out\\a.tif", 255), "C:\\out\\a0000001.tif") << text;
    EXPECT_EQ(Stored(), "0000002") << text;
  }
}

TEST_F(CounterNaming, TheBaseIsCutSoThatTheCounterFits) {
  const std::string base(30, 'b');
  // Of the 31 characters allowed, the counter takes seven and the base keeps 24.
  EXPECT_EQ(Name(("C:\\out\\" + base + ".tif").c_str(), 31), "C:\\out\\" + std::string(24, 'b') + "0000001.tif");
  // A limit below the counter's width leaves the counter alone, whole.
  EXPECT_EQ(Name(("C:\\out\\" + base + ".tif").c_str(), 3), "C:\\out\\0000002.tif");
  // The path limit cuts the base too, never the counter.
  const std::string folder = "C:\\" + std::string(237, 'd');
  // A limit of 0 sets no bound on the name, so only the path's 255 characters count. The folder
  // and its backslash take 241, the counter 7 and the extension 4, which leaves three for the
  // base.
  EXPECT_EQ(Name((folder + "\\" + std::string(10, 'b') + ".tif").c_str(), 0), folder + "\\bbb0000003.tif");
}

TEST_F(CounterNaming, TheKeptPartOfTheName) {
  store.Set("FILENAME", "NEXTNAME", "05");
  channel.Int(kPartKeptAt, 1);
  channel.Byte(kCharactersKeptAt, 4);
  // The first four characters of the name stay, and the counter keeps its stored width of two.
  EXPECT_EQ(Name("C:\\out\\photo_123.tif"), "C:\\out\\phot05.tif");
  channel.Int(kPartKeptAt, 2);
  EXPECT_EQ(Name("C:\\out\\photo_123.tif"), "C:\\out\\06.tif");
  channel.Int(kPartKeptAt, 7);  // not a kept part: the name stays, the counter moves on
  EXPECT_EQ(Name("C:\\out\\photo_123.tif"), "C:\\out\\photo_123.tif");
  EXPECT_EQ(kept, 0);
  // Three calls took 05, 06 and 07, although the last one put no counter into the name.
  EXPECT_EQ(Stored(), "08");
}

TEST_F(CounterNaming, NoCounterWithNumberingOffOrWithoutAStore) {
  channel.Int(kNumberingAt, 0);
  EXPECT_EQ(Name("C:\\out\\photo.tif"), "C:\\out\\photo.tif");
  // With numbering off the store is not written at all, so no number is used up.
  EXPECT_EQ(store.writes, 0);
  channel.Int(kNumberingAt, 1);
  char buffer[kOutputPathBytes] = "C:\\out\\photo.tif";
  EXPECT_EQ(ApplyCounterNamingWith(buffer, channel.record(), CounterNamingIo{nullptr, nullptr, nullptr}, 31, nullptr), 0);
  EXPECT_STREQ(buffer, "C:\\out\\photo.tif");
}

TEST_F(CounterNaming, ACounterNamedDeviceGetsItsMarkBeforeTheDigits) {
  store.Set("FILENAME", "NEXTNAME", "1");
  // COM followed by 1 would be a device name. The underscore goes before the digit, so the counter
  // stays at the end and the kept count of 1 still covers it.
  EXPECT_EQ(Name("C:\\out\\COM.tif"), "C:\\out\\COM_1.tif");
  EXPECT_EQ(kept, 1);
}

// SET_WAIT_FLAG turns this mode on. The naming code waits until WAIT_FLAG is cleared, here by
// CountWait on the third wait, uses the counter as it stands and sets the flag again. NEXTNAME
// stays at 0042 because advancing it is the other program's part.
TEST_F(CounterNaming, InHandOverModeTheOtherProgramAdvancesTheCounter) {
  store.Set("CONTROL", "SET_WAIT_FLAG", "TRUE");
  store.Set("CONTROL", "WAIT_FLAG", "1");
  store.Set("FILENAME", "NEXTNAME", "0042");
  waits.releaseAfter = 3;
  EXPECT_EQ(Name("C:\\out\\a.tif"), "C:\\out\\a0042.tif");
  EXPECT_EQ(waits.count, 3);
  EXPECT_EQ(*store.Raw("CONTROL", "WAIT_FLAG"), "1");
  EXPECT_EQ(Stored(), "0042");
}

TEST_F(CounterNaming, AHeldCounterIsUsedAfterTenWaits) {
  // A flag is set when it is "true" in any mix of case or begins with a number other than zero.
  // Nobody clears it here, so naming goes on after ten waits instead of hanging.
  const char* set[] = {"true", "TrUe", "1", "10", "1 yes"};
  for (const char* flag : set) {
    store.sections.clear();
    waits.count = 0;
    store.Set("CONTROL", "SET_WAIT_FLAG", flag);
    store.Set("CONTROL", "WAIT_FLAG", flag);
    EXPECT_EQ(Name("C:\\out\\a.tif"), "C:\\out\\a0000001.tif") << flag;
    EXPECT_EQ(waits.count, 10) << flag;
  }
  // Without the mode, a WAIT_FLAG of 1 is ignored, and the naming code advances the counter
  // itself.
  const char* unset[] = {"0", "", "TRUEX", "yes", " 0"};
  for (const char* flag : unset) {
    store.sections.clear();
    waits.count = 0;
    store.Set("CONTROL", "SET_WAIT_FLAG", flag);
    store.Set("CONTROL", "WAIT_FLAG", "1");
    Name("C:\\out\\a.tif");
    EXPECT_EQ(waits.count, 0) << flag;
    EXPECT_EQ(Stored(), "0000002") << flag;
  }
}

TEST_F(CounterNaming, TheObjectNameNamesTheOutputAndTakesTheOldName) {
  channel.Int(kNumberingAt, 0);
  channel.Int(kFileFlagsAt, 1 << 2);
  Carrier carrier("  A/B test ");
  // Blanks at both ends are dropped and the slash becomes an underscore, so the object name cannot
  // add a folder.
  EXPECT_EQ(Name("C:\\out\\photo.tif", 31, carrier.get()), "C:\\out\\A_B test.tif");
  EXPECT_EQ(carrier.ObjectName(), "photo");
  Carrier empty("");
  // An empty object name cannot name a file, so the path stays, yet the carrier still receives the
  // old base name.
  EXPECT_EQ(Name("C:\\out\\photo.tif", 31, empty.get()), "C:\\out\\photo.tif");
  EXPECT_EQ(empty.ObjectName(), "photo");
}

TEST_F(CounterNaming, TheOtherObjectNameFlags) {
  channel.Int(kNumberingAt, 0);
  channel.Int(kFileFlagsAt, 1 << 3);
  Carrier named("news");
  EXPECT_EQ(Name("C:\\out\\photo.tif", 31, named.get()), "C:\\out\\news.tif");
  EXPECT_EQ(named.ObjectName(), "news");
  channel.Int(kFileFlagsAt, 1 << 4);
  // This local carrier hides the fixture's kept count within the test.
  Carrier kept("news");
  EXPECT_EQ(Name("C:\\out\\photo.tif", 31, kept.get()), "C:\\out\\photo.tif");
  EXPECT_EQ(kept.ObjectName(), "photo");
}

// The device check looks at the part before the first dot, so nul.txt becomes nul_.txt. A name of
// dots and blanks has nothing left once they are stripped, and the file name stays. Separators,
// colons and control characters become underscores.
TEST_F(CounterNaming, HostileObjectNamesStayInTheFolderAndOpenNoDevice) {
  channel.Int(kNumberingAt, 0);
  channel.Int(kFileFlagsAt, 1 << 3);
  const struct {
    const char* objectName;
    const char* expected;
  } cases[] = {
      {"CON", "C:\\out\\CON_.tif"},
      {"con ", "C:\\out\\con_.tif"},
      {"Lpt1.", "C:\\out\\Lpt1_.tif"},
      {"nul.txt", "C:\\out\\nul_.txt.tif"},
      {"..", "C:\\out\\photo.tif"},
      {". . .", "C:\\out\\photo.tif"},
      {"..\\..\\Windows\\x", "C:\\out\\.._.._Windows_x.tif"},
      {"C:x", "C:\\out\\C_x.tif"},
      {"a\tb\x7f", "C:\\out\\a_b_.tif"},
  };
  for (const auto& c : cases) {
    Carrier carrier(c.objectName);
    EXPECT_EQ(Name("C:\\out\\photo.tif", 31, carrier.get()), c.expected) << c.objectName;
  }
}

TEST_F(CounterNaming, TheObjectNameComesBeforeTheCounter) {
  channel.Int(kFileFlagsAt, 1 << 2);
  Carrier carrier("story");
  EXPECT_EQ(Name("C:\\out\\photo.tif", 31, carrier.get()), "C:\\out\\story0000001.tif");
  // The carrier gets the name as it was before either step, without the counter.
  EXPECT_EQ(carrier.ObjectName(), "photo");
}

TEST(CounterTexts, NextAndValidTexts) {
  char out[kMaxCounterDigits + 1];
  NextCounterText("0000001", out);
  EXPECT_STREQ(out, "0000002");
  // The carry runs into the leading zero, so the width stays at four.
  NextCounterText("0999", out);
  EXPECT_STREQ(out, "1000");
  NextCounterText("999999999", out);
  EXPECT_STREQ(out, "000000001");
  ValidCounterText("123456789", out);
  EXPECT_STREQ(out, "123456789");
  // One trailing blank makes the whole text invalid; it is replaced by the default, not trimmed to
  // 12.
  ValidCounterText("12 ", out);
  EXPECT_STREQ(out, "0000001");
}
