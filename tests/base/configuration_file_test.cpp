// Loading and saving configuration files: the layout written, round trips, the
// previous format, damaged and hostile files, and refused or failed saves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "tests/support/configuration_fixture.h"
#include "tests/support/configuration_test_base.h"

using namespace fixture;

namespace {

// Checks configuration loading and saving byte by byte, with file and notice services that the
// tests script and inspect. A test typically builds a file image with a fixture, patches chosen
// offsets, passes it to LoadBytes, then looks at the block in memory, the bytes of a new save and
// the notices shown. Loads mend bad fields and copy cut or unknown files aside, while saves refuse
// bad records and leave the old file as it was. The steps of a test share block_ and services_, so
// loops that count notices clear the list before each case.
uint8_t ByteAt(const std::string& bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

// Writes a recognisable pattern into a range of a byte string.
void Pattern(std::string& bytes, size_t at, size_t n, uint8_t seed) {
  // The step of 7 makes neighbouring bytes differ, so data shifted by one byte shows up. Values
  // wrap at 256: seed 15 starts 15, 22, 29 and reaches 4 at i = 35. Separate seeds keep one range
  // from passing for another.
  for (size_t i = 0; i < n; ++i) bytes[at + i] = static_cast<char>(seed + i * 7);
}

class ConfigurationFileTest : public ConfigurationTestBase {};

// ---- The layout of a saved file

TEST_F(ConfigurationFileTest, NewConfigurationSavesAsBlockAlone) {
  EXPECT_EQ(kConfigurationNew, Load(""));
  const std::string file = SaveBytes();
  // With no channels, purge records or history lines the file is the fixed block and nothing more.
  // The other size checks add to this 77744.
  ASSERT_EQ(77744u, file.size());
  // The expected bytes are spelled out in file order, low byte first, so this pins the value
  // 0x0000B27B on disk without going through GetI32.
  EXPECT_EQ(std::string("\x7B\xB2\x00\x00", 4), file.substr(2084, 4));
  EXPECT_EQ(std::string("\x98\x67\x43\x12", 4), file.substr(73644, 4));
  EXPECT_EQ(std::string(8, '\0'), file.substr(2088, 8));
  EXPECT_EQ(std::string(4, '\0'), file.substr(69680, 4));
  EXPECT_EQ(std::string(36, '\0'), file.substr(2048, 36));  // reserved, zero in a new configuration
  EXPECT_EQ(1, GetI32(file, 70040));                         // the run gate as held
}

// Proves that a load followed by a save is lossless, even for bytes that have no meaning to the
// program. Someone who adds a field inside a reserved range will see this test fail if the load or
// save then changes those bytes.
TEST_F(ConfigurationFileTest, RoundTripKeepsEveryByte) {
  ConfigurationFixture f;
  f.block.fileTime = NextFileTime();  // the load remembers the file's time here
  f.block.home = "C:\\Platewell";
  f.block.error = "C:\\Errors";
  ChannelFixture c;
  c.routingOn = 1;
  c.routingType = 2;
  // Routing type 2 takes 2015 bytes in the file, directly after its channel record. The text slots
  // are 65 bytes wide, so slot 6 starts at 390.
  c.routing = std::string(2015, '\0');
  PutText(c.routing, 0, 65, "Sunday");
  PutText(c.routing, 6 * 65, 65, "Saturday\\Late");
  c.counters[1] = 42;
  c.megabytes = 12.5;
  f.channels.push_back(c);
  f.history = {"Mon 01.02.2026 10:00  C:\\Out\\a.eps  RGB", "Mon 01.02.2026 10:01  *** Platewell Started ***"};
  std::string file = f.Build();
  // 77744 for the block, 20200 for the channel, 2015 for its routing data and 2 * 250 for the
  // history lines give 100459.
  ASSERT_EQ(100459u, file.size());
  // Reserved bytes of the block and of the record, with patterns.
  Pattern(file, 2048, 36, 1);
  Pattern(file, 70048, 4, 2);
  Pattern(file, 70404, 4, 3);
  Pattern(file, 72592, 16, 4);
  Pattern(file, 73648, 4096, 5);
  Pattern(file, kJobRequestAt + 2128, 52, 6);
  Pattern(file, kStatusAt + 330, 2, 7);
  // The first channel record starts right where the block ends, so the offsets below are relative
  // to 77744.
  const size_t record = kBlockBytes;
  Pattern(file, record + 2169, 3, 8);
  Pattern(file, record + 3468, 4, 9);
  Pattern(file, record + 3480, 8, 10);
  Pattern(file, record + 3560, 256, 11);
  Pattern(file, record + 3860, 4, 12);
  Pattern(file, record + 9964, 1788, 13);
  Pattern(file, record + 13716, 2180, 14);
  Pattern(file, record + 15976, 4224, 15);

  ASSERT_EQ(kConfigurationLoaded, LoadBytes(file));
  // Odd values in reserved ranges must not count as damage, or a file holding them would be copied
  // aside and reported at each load.
  EXPECT_EQ(0, LoadFoundDamage(block_));
  EXPECT_EQ(0u, services_.notices.shown.size());
  const std::string saved = SaveBytes();
  ASSERT_EQ(file.size(), saved.size());
  // The sizes were compared first, so indexing both strings with i stays in bounds. Comparing
  // single bytes names the first offset that differs, which a comparison of whole strings would
  // bury.
  for (size_t i = 0; i < file.size(); ++i) ASSERT_EQ(ByteAt(file, i), ByteAt(saved, i)) << "byte " << i;
}

// A save must not leave traces in the block that alter the next save. The expected size is 77744 +
// 40400 + 796 + 250 = 119190.
TEST_F(ConfigurationFileTest, SavingTwiceGivesTheSameFile) {
  ConfigurationFixture f;
  f.channels.resize(2);
  f.purges.resize(1);
  f.history = {"line"};
  LoadBytes(f.Build());
  const std::string first = SaveBytes();
  EXPECT_EQ(first, SaveBytes());
  EXPECT_EQ(first.size(), 77744u + 2 * 20200u + 796u + 250u);
}

// ---- What every load repairs or rebuilds

TEST_F(ConfigurationFileTest, LoadRebuildsRunState) {
  ConfigurationFixture f;
  f.channels.resize(1);
  std::string file = f.Build();
  PutI32(file, kQueueCountAt, 5);
  PutI32(file, kRunGateAt, 0);
  PutI32(file, kChannelSlotsAt, 77);
  PutI32(file, 3120, 0x1234);   // a change handle word
  PutI32(file, 0, 0x5678);      // a channel pointer word
  PutI32(file, kWord72612At, 9);
  PutI32(file, kWord72616At, 9);
  PutI32(file, kJobRequestAt + 1864, 0);
  PutI32(file, kJobRequestAt + 1824, 0x4321);
  PutText(file, kStatusAt, 165, "C:\\In\\busy.tif");
  PutI32(file, kStatusAt + 336, 3);
  // A save refuses a block whose guard is wrong, so SaveBytes below can return data only because
  // the load has put the guard back.
  PutI32(file, kBlockGuardAt, 0);
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(file));
  EXPECT_EQ(0, GetJobQueueCount(block_));
  EXPECT_EQ(1, GetEngineRunState(block_));
  // The handle slot reads as kNoChangeHandle in memory, yet the word in the saved file is 0, as
  // checked at 3120 below.
  EXPECT_EQ(kNoChangeHandle, GetChannelChangeHandle(block_, 0));
  const std::string saved = SaveBytes();
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(0, GetI32(saved, kQueueCountAt));
  EXPECT_EQ(1, GetI32(saved, kRunGateAt));
  EXPECT_EQ(0, GetI32(saved, kChannelSlotsAt));
  EXPECT_EQ(0, GetI32(saved, 3120));
  EXPECT_EQ(0, GetI32(saved, 0));
  EXPECT_EQ(0, GetI32(saved, kWord72612At));
  // The two neighbouring words are both stored as 9 but reset differently: the first to 0, this
  // one to -1.
  EXPECT_EQ(-1, GetI32(saved, kWord72616At));
  EXPECT_EQ(1, GetI32(saved, kJobRequestAt + 1864));
  EXPECT_EQ(0, GetI32(saved, kJobRequestAt + 1824));
  EXPECT_EQ(0, ByteAt(saved, kStatusAt));
  EXPECT_EQ(0, GetI32(saved, kStatusAt + 336));
  EXPECT_EQ(kGuard, GetI32(saved, kBlockGuardAt));
  // The override table hangs off the job request by pointer and is not part of the patched bytes,
  // so it is checked in memory. Its nine entries must start at -1.
  const int32_t* overrides = GetJobRequestLinks(block_)->jobOverride;
  ASSERT_NE(nullptr, overrides);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(-1, overrides[i]);
}

// One field of a channel record: the offset counts from the start of the record, stored is put
// into the file, and loaded is what a save after the load must contain.
struct ChannelRepairCase {
  const char* what;
  size_t offset;
  int32_t stored;
  int32_t loaded;
};

class ChannelRepairTest : public ConfigurationTestBase, public ::testing::WithParamInterface<ChannelRepairCase> {};

// The channel is stopped, which shows that these repairs are also made for channels that are not
// active. The result is read from a new save, so it covers what goes back to disk.
TEST_P(ChannelRepairTest, FieldIsBroughtIntoRange) {
  ConfigurationFixture f;
  f.channels.resize(1);
  f.channels[0].active = 0;
  std::string file = f.Build();
  PutI32(file, kBlockBytes + GetParam().offset, GetParam().stored);
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(file));
  const std::string saved = SaveBytes();
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(GetParam().loaded, GetI32(saved, kBlockBytes + GetParam().offset)) << GetParam().what;
}

// Both qualities accept 5 at most and fall back to their own default, 3 for thumbnails and 4 for
// previews, instead of the nearest limit. The archive flag is handled by sign: 7 becomes 1 and -3
// becomes 0. The guard case also needs the repair for SaveBytes to return anything.
INSTANTIATE_TEST_SUITE_P(Load, ChannelRepairTest,
                         ::testing::Values(ChannelRepairCase{"thumbnail quality 0", kThumbQualityAt, 0, 3},
                                           ChannelRepairCase{"thumbnail quality 6", kThumbQualityAt, 6, 3},
                                           ChannelRepairCase{"preview quality 0", kPreviewQualityAt, 0, 4},
                                           ChannelRepairCase{"preview quality 6", kPreviewQualityAt, 6, 4},
                                           ChannelRepairCase{"preview quality 5 kept", kPreviewQualityAt, 5, 5},
                                           ChannelRepairCase{"archive flag 7", kArchiveFlagAt, 7, 1},
                                           ChannelRepairCase{"archive flag -3", kArchiveFlagAt, -3, 0},
                                           ChannelRepairCase{"guard", kChannelGuardAt, 0, kGuard}));

// Routing type 4 holds 344 bytes. Its first word, stored as 3, must come back as -1, while the
// second, 10, is a setting and has to survive the load.
TEST_F(ConfigurationFileTest, FolderSeriesStartsUnknownAfterEveryLoad) {
  ConfigurationFixture f;
  ChannelFixture c;
  c.routingOn = 1;
  c.routingType = 4;
  c.routing = std::string(344, '\0');
  PutI32(c.routing, 0, 3);
  PutI32(c.routing, 4, 10);
  f.channels.push_back(c);
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(f.Build()));
  const uint8_t* series = GetChannelRoutingBlock(block_, 0, 4);
  ASSERT_NE(nullptr, series);
  int32_t first, folders;
  // The block is a plain byte pointer, so the words are copied out rather than read through a
  // cast, which would break the aliasing rules.
  std::memcpy(&first, series, 4);
  std::memcpy(&folders, series + 4, 4);
  EXPECT_EQ(-1, first);
  EXPECT_EQ(10, folders);
}

TEST_F(ConfigurationFileTest, DamagedChannelIsStoppedWithNotice) {
  struct Case {
    int32_t active;
    std::string input;
  };
  // The first two cases have an active flag outside 0 and 1. The others are active channels whose
  // input folder is empty or begins with a space or a control character. Each one alone must stop
  // the channel.
  const Case cases[] = {{2, "C:\\In"}, {-1, "C:\\In"}, {1, " C:\\In"}, {1, ""}, {1, "\x1F"}};
  for (const Case& c : cases) {
    ConfigurationFixture f;
    f.channels.resize(1);
    f.channels[0].name = "Sports";
    f.channels[0].active = c.active;
    f.channels[0].input = c.input;
    // The notices add up over the loads, so without this the count of one below would fail from
    // the second case on.
    services_.notices.shown.clear();
    ASSERT_EQ(kConfigurationLoaded, LoadBytes(f.Build()));
    EXPECT_EQ(0, GetChannelPointer(block_, 0)->active);
    ASSERT_EQ(1u, services_.notices.shown.size());
    EXPECT_EQ("The channel setup is corrupted : Sports\nThis channel has been stopped", services_.notices.shown[0].text);
    EXPECT_EQ("Sports", services_.notices.shown[0].caption);
    EXPECT_EQ(30, services_.notices.shown[0].seconds);
  }
}

// The byte 0xC4 is 196 unsigned but -60 where char is signed. A first-character test against space
// done on signed values would take this folder for a damaged one and stop the channel.
TEST_F(ConfigurationFileTest, HighBytesBeginAValidInputFolder) {
  ConfigurationFixture f;
  f.channels.resize(1);
  f.channels[0].input = "\xC4nderungen";
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(f.Build()));
  EXPECT_EQ(1, GetChannelPointer(block_, 0)->active);
  EXPECT_TRUE(services_.notices.shown.empty());
}

TEST_F(ConfigurationFileTest, DamagedPurgeFlagsSwitchTheRecordOff) {
  ConfigurationFixture f;
  f.purges.resize(2);
  f.purges[0].name = "Old files";
  f.purges[0].enabled = 1;
  // A flag value of 5 is neither 0 nor 1. The load clears this flag and also switches the record
  // off, so a purge with doubtful settings does not run.
  f.purges[0].byLimit = 5;
  f.purges[1].enabled = 1;
  std::string file = f.Build();
  // Three hundred characters leave no terminator within the first 256 bytes of the folder, so the
  // load has to end the text at 255.
  PutText(file, kBlockBytes + kPurgeFolderAt, 351, std::string(300, 'p'));
  PutI32(file, kBlockBytes + kPurgeGuardAt, 0);
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(file));
  FilePurgeRecord* first = GetFilePurgePointer(block_, 0);
  EXPECT_EQ(0, first->enabled);
  EXPECT_EQ(0, first->byLimit);
  EXPECT_EQ(kRecordGuard, first->guard);
  EXPECT_EQ(255u, std::strlen(first->folder));
  // The second record has valid flags and stays enabled, so damage in one record does not spread
  // to the next.
  EXPECT_EQ(1, GetFilePurgePointer(block_, 1)->enabled);
  // A load reports a purge record with the same words as a channel, unlike a save, whose text
  // begins with "The File Purging channel setup".
  EXPECT_EQ(1, services_.notices.CountContaining("The channel setup is corrupted : Old files"));
  EXPECT_FALSE(SaveBytes().empty());  // the repaired record no longer blocks saves
}

// A history line takes 250 bytes in the file including its terminator, so 249 characters of the
// 300 remain. Without channels or purge records the line starts right after the block.
TEST_F(ConfigurationFileTest, HistoryLineIsCutTo249Characters) {
  EXPECT_EQ(kConfigurationNew, Load(""));
  AppendHistoryLogText(block_, std::string(300, 'h').c_str());
  const std::string saved = SaveBytes();
  ASSERT_EQ(77744u + 250u, saved.size());
  EXPECT_EQ(1, GetI32(saved, kHistoryCountAt));
  EXPECT_EQ(std::string(249, 'h') + '\0', saved.substr(kBlockBytes, 250));
}

// ---- Routing rule data at save

TEST_F(ConfigurationFileTest, RoutingDataFollowsOnlyAChannelWithRoutingOn) {
  EXPECT_EQ(kConfigurationNew, Load(""));
  ChannelCopy copy;
  ClearChannelCopy(&copy);
  InitChannelRecord(&copy.record);
  std::strcpy(copy.record.inputFolder, "C:\\In");
  copy.record.routingType = 7;
  // The block for type 7 is 260 bytes, filled completely so that the save can be compared with a
  // run of the same character.
  std::memset(EnsureChannelRoutingBlock(&copy, 7), 'x', 260);
  ASSERT_EQ(1, AddChannel(block_, &copy));
  EXPECT_EQ(77744u + 20200u, SaveBytes().size());  // routing off: nothing follows
  GetChannelPointer(block_, 0)->routingOn = 1;
  const std::string on = SaveBytes();
  ASSERT_EQ(77744u + 20200u + 260u, on.size());
  EXPECT_EQ(std::string(260, 'x'), on.substr(77744 + 20200));
  // Routing on with a type that holds no data in memory: a zero block of its size.
  GetChannelPointer(block_, 0)->routingType = 5;
  const std::string missing = SaveBytes();
  // Type 5 takes 176 bytes, so the file is 98120 long. The zeros keep whatever follows the channel
  // at the position a load works out from the type.
  ASSERT_EQ(77744u + 20200u + 176u, missing.size());
  EXPECT_EQ(std::string(176, '\0'), missing.substr(77744 + 20200));
  // A type outside 0..8 has no data in the file.
  GetChannelPointer(block_, 0)->routingType = 9;
  EXPECT_EQ(77744u + 20200u, SaveBytes().size());
}

// Type 12 has no size in the table, so the load must go straight on to the next record. Had it
// consumed bytes for routing data, the second record would be read from the wrong place and its
// name would not match.
TEST_F(ConfigurationFileTest, RoutingTypeOutsideTheTableReadsNoData) {
  ConfigurationFixture f;
  f.channels.resize(2);
  f.channels[0].routingOn = 1;
  f.channels[0].routingType = 12;
  f.channels[1].name = "Second";
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(f.Build()));
  ASSERT_EQ(2, GetChannelCount(block_));
  EXPECT_STREQ("Second", GetChannelPointer(block_, 1)->name);
}

// ---- The previous format

TEST_F(ConfigurationFileTest, PreviousFormatIsConverted) {
  PreviousConfigurationFixture f;
  PreviousChannelFixture c;
  c.outputFormat = 2;
  c.gamma = 2.2;
  c.archiveFlag = 7;
  c.textPreset = 8;
  f.channels.push_back(c);
  f.block.badRouting = "C:\\Bad routing";
  const std::string file = f.Build();
  ASSERT_EQ(72632u + 3600u, file.size());
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(file));
  ASSERT_EQ(1, services_.notices.shown.size());
  EXPECT_EQ("Converting old configuration data to version 3.0\nRemember to check all options for all channels",
            services_.notices.shown[0].text);
  const std::string saved = SaveBytes();
  ASSERT_EQ(97944u, saved.size());
  EXPECT_EQ(kMagic, GetI32(saved, kMagicAt));
  EXPECT_EQ(kGuard, GetI32(saved, kBlockGuardAt));
  EXPECT_EQ("", GetText(saved, kBadRoutingAt));  // common folders cleared
  const size_t r = kBlockBytes;
  EXPECT_EQ(1, GetI32(saved, r + kFormatAt));
  EXPECT_EQ(220, GetI32(saved, r + kMonitorAt));
  EXPECT_EQ(3290, GetI32(saved, r + kMonitorAt + 8));
  // The old archive value 7 appears unchanged in this field, while the archive flag below goes
  // through the usual repair and ends as 1.
  EXPECT_EQ(7, GetI32(saved, r + kAddArchiveAt));
  EXPECT_EQ(1, GetI32(saved, r + kArchiveFlagAt));
  EXPECT_EQ(8, GetI32(saved, r + kMacDcsNamesAt));
  EXPECT_EQ(95, GetI32(saved, r + 8504 + 4));  // output defaults applied
  EXPECT_EQ(3, GetI32(saved, r + kThumbQualityAt));
  EXPECT_EQ(kGuard, GetI32(saved, r + kChannelGuardAt));
  // Routing is off after conversion, which agrees with the size above: no routing data follows the
  // channel.
  EXPECT_EQ(0, GetI32(saved, r + kRoutingOnAt));
}

// An old output format and gamma, with the format number and the whole-number gamma expected after
// conversion.
struct OldValueCase {
  int32_t format;
  double gamma;
  int32_t newFormat;
  int32_t newGamma;
};

class PreviousValueTest : public ConfigurationTestBase, public ::testing::WithParamInterface<OldValueCase> {};

TEST_P(PreviousValueTest, FormatAndGammaAreRemapped) {
  PreviousConfigurationFixture f;
  PreviousChannelFixture c;
  c.outputFormat = GetParam().format;
  c.gamma = GetParam().gamma;
  f.channels.push_back(c);
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(f.Build()));
  EXPECT_EQ(GetParam().newFormat, GetChannelPointer(block_, 0)->outputFormat);
  EXPECT_EQ(GetParam().newGamma, GetChannelPointer(block_, 0)->monitorRecord[0]);
}

INSTANTIATE_TEST_SUITE_P(Load, PreviousValueTest,
                         ::testing::Values(OldValueCase{0, 1.8, 0, 180}, OldValueCase{1, 1.0, 0, 100},
                                           OldValueCase{2, 2.2, 1, 220}, OldValueCase{5, 10.0, 6, 1000},
                                           OldValueCase{10, 0.01, 11, 1}, OldValueCase{11, 10.5, 4, 180},
                                           OldValueCase{-1, 0.0, 4, 180}, OldValueCase{0x7FFFFFFF, -2.0, 4, 180},
                                           OldValueCase{3, 1e300, 4, 180}, OldValueCase{4, std::nan(""), 5, 180}));

// Conversion does not bypass the channel check: the old active value 9 is neither 0 nor 1, so the
// channel is stopped and reported, and the block can then be saved.
TEST_F(ConfigurationFileTest, ConvertedChannelIsCheckedToo) {
  PreviousConfigurationFixture f;
  PreviousChannelFixture c;
  c.active = 9;
  f.channels.push_back(c);
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(f.Build()));
  EXPECT_EQ(0, GetChannelPointer(block_, 0)->active);
  EXPECT_EQ(1, services_.notices.CountContaining("The channel setup is corrupted : Old channel"));
  EXPECT_FALSE(SaveBytes().empty());
}

// ---- Damaged, short and unknown files

TEST_F(ConfigurationFileTest, FileCutInItsThirdChannelLoadsTwoAndIsKeptAside) {
  ConfigurationFixture f;
  f.channels.resize(3);
  f.channels[0].name = "One";
  f.channels[1].name = "Two";
  f.history = {"never read"};
  std::string file = f.Build();
  // The cut falls 10100 bytes into the third record, at 128244. The two complete channels are kept
  // and the count drops from 3 to 2. The history behind the cut is gone, so its count must be 0.
  file.resize(kBlockBytes + 2 * kChannelBytes + kChannelBytes / 2);
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(file));
  EXPECT_EQ(1, LoadFoundDamage(block_));
  EXPECT_EQ(2, GetChannelCount(block_));
  EXPECT_STREQ("Two", GetChannelPointer(block_, 1)->name);
  EXPECT_EQ(0, GetHistoryLogCount(block_));
  // The name of the copy is the path plus the time, with underscores between hours, minutes and
  // seconds because Windows allows no colon there.
  const std::string aside = std::string(kPath) + " damaged 2026-03-04 05_06_07";
  ASSERT_TRUE(services_.files.Has(aside));
  EXPECT_EQ(file, services_.files.Get(aside));
  ASSERT_EQ(1u, services_.notices.shown.size());
  EXPECT_EQ(std::string(kPath) + "\nThe configuration file is damaged\nA copy of it was kept as\n" + aside,
            services_.notices.shown[0].text);
  EXPECT_EQ(30, services_.notices.shown[0].seconds);
  // The loaded part saves over the damaged file.
  EXPECT_EQ(0, SaveConfiguration(block_, kPath));
  // Saving over the damaged file is allowed here because the copy succeeded. The new file holds
  // the block and two channels, 118144 bytes.
  EXPECT_EQ(77744u + 2 * 20200u, services_.files.Get(kPath).size());
}

// An earlier copy must not be overwritten, even when several are made within one second. The plain
// name and " 2" are taken, so the copy goes to " 3". Cutting a single byte is enough to make the
// file count as damaged.
TEST_F(ConfigurationFileTest, TakenNamesGetANumber) {
  const std::string aside = std::string(kPath) + " damaged 2026-03-04 05_06_07";
  services_.files.Put(aside, "first");
  services_.files.Put(aside + " 2", "second");
  ConfigurationFixture f;
  f.channels.resize(1);
  std::string file = f.Build();
  file.resize(file.size() - 1);
  LoadBytes(file);
  ASSERT_TRUE(services_.files.Has(aside + " 3"));
  EXPECT_EQ(file, services_.files.Get(aside + " 3"));
  EXPECT_EQ("first", services_.files.Get(aside));
}

// A file that does not exist is a normal first start and not damage, so there is no notice and no
// copy. An empty file is treated differently, as the size 0 in ShortBlockIsKeptAsideAndReplaced
// shows.
TEST_F(ConfigurationFileTest, MissingFileGivesNewConfigurationAndNoCopy) {
  EXPECT_EQ(kConfigurationNew, Load(kPath));
  EXPECT_EQ(0, LoadFoundDamage(block_));
  EXPECT_EQ(0, GetChannelCount(block_));
  EXPECT_TRUE(services_.files.files.empty());
  EXPECT_TRUE(services_.notices.shown.empty());
}

struct CountCase {
  const char* what;
  size_t offset;
  int32_t value;
};

class HostileCountTest : public ConfigurationTestBase, public ::testing::WithParamInterface<CountCase> {};

// The file holds one record of each kind, so no count may end above 1. The checks use an upper
// limit because a bad count may leave a kind with fewer records than the file holds.
TEST_P(HostileCountTest, CountIsClampedAndFileKeptAside) {
  ConfigurationFixture f;
  f.channels.resize(1);
  f.purges.resize(1);
  f.history = {"one"};
  std::string file = f.Build();
  PutI32(file, GetParam().offset, GetParam().value);
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(file)) << GetParam().what;
  EXPECT_EQ(1, LoadFoundDamage(block_)) << GetParam().what;
  EXPECT_LE(GetChannelCount(block_), 1);
  EXPECT_LE(GetFilePurgeCount(block_), 1);
  EXPECT_LE(GetHistoryLogCount(block_), 1);
  EXPECT_EQ(2u, services_.files.files.size()) << "the file and its copy";
  EXPECT_EQ(1, services_.notices.CountContaining("The configuration file is damaged"));
}

// The lowest 32-bit integer is written as a subtraction because 2147483648 does not fit an int, so
// its negation would not be an int constant.
INSTANTIATE_TEST_SUITE_P(Load, HostileCountTest,
                         ::testing::Values(CountCase{"channels -1", kChannelCountAt, -1},
                                           CountCase{"channels 257", kChannelCountAt, 257},
                                           CountCase{"channels huge", kChannelCountAt, 0x7FFFFFFF},
                                           CountCase{"purges -5", kPurgeCountAt, -5},
                                           CountCase{"purges 1000", kPurgeCountAt, 1000},
                                           CountCase{"history 257", kHistoryCountAt, 257},
                                           CountCase{"history negative", kHistoryCountAt, -2147483647 - 1}));

TEST_F(ConfigurationFileTest, TextsAreTerminatedBeforeAnyNoticeShowsThem) {
  ConfigurationFixture f;
  f.channels.resize(1);
  // The invalid active flag makes the load show a notice that carries the channel name. A name not
  // yet terminated at that point would run on into the bytes behind it.
  f.channels[0].active = 3;
  f.purges.resize(1);
  std::string file = f.Build();
  // The name field is 33 bytes, so filling it entirely leaves 32 characters once the last byte
  // becomes the terminator. The same holds for the 352 bytes of the home folder and the 256 of the
  // error folder.
  std::memset(&file[kBlockBytes], 'N', 33);           // channel name without end
  std::memset(&file[kBlockBytes + kChannelBytes], 'P', 796);  // purge record without ends
  std::memset(&file[kHomeAt], 'H', 352);
  std::memset(&file[kErrorAt], 'E', 256);
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(file));
  EXPECT_EQ(std::string(32, 'N'), GetChannelPointer(block_, 0)->name);
  ASSERT_FALSE(services_.notices.shown.empty());
  EXPECT_EQ(std::string(32, 'N'), services_.notices.shown[0].caption);
  char home[kHomeFolderBytes], error[kCommonFolderBytes];
  EXPECT_EQ(351u, std::strlen(GetHomeFolder(block_, home)));
  EXPECT_EQ(255u, std::strlen(GetCommonFolder(block_, kCommonErrorFolder, error)));
  const FilePurgeRecord* purge = GetFilePurgePointer(block_, 0);
  ASSERT_NE(nullptr, purge);
  EXPECT_EQ(32u, std::strlen(purge->name));
  EXPECT_EQ(255u, std::strlen(purge->folder));
  EXPECT_EQ(363u, std::strlen(purge->targetFolder));
}

TEST_F(ConfigurationFileTest, UnknownMagicIsKeptAsideAndAskedAbout) {
  // The 80000 bytes are more than a full block, so the file is turned down for its unknown magic
  // and not for its length.
  std::string file(80000, 'z');
  // An unanswered question counts as consent to continue: the program is not ended and an empty
  // configuration takes the place of the file.
  services_.notices.answer = kNoticeTimedOut;
  EXPECT_EQ(kConfigurationReplaced, LoadBytes(file));
  EXPECT_EQ(0, GetChannelCount(block_));
  ASSERT_EQ(1u, services_.notices.shown.size());
  const auto& question = services_.notices.shown[0];
  EXPECT_EQ(kNoticeQuestion, question.kind);
  EXPECT_EQ(30, question.seconds);
  EXPECT_EQ("Configuration", question.caption);
  EXPECT_EQ(0u, question.text.find("The configuration data is not compatible with version 3.0\nContinuing will "
                                   "overwrite the data file.\nDo you want to continue?"));
  EXPECT_EQ(0, services_.notices.endProgramCalls);
  EXPECT_EQ(file, services_.files.Get(std::string(kPath) + " damaged 2026-03-04 05_06_07"));
  char root[kCommonFolderBytes];
  EXPECT_STREQ("", GetCommonRootFolder(block_, root));
  EXPECT_EQ(0, SaveConfiguration(block_, kPath));  // a save may now write over it
}

TEST_F(ConfigurationFileTest, NoToTheUnknownFileEndsTheProgram) {
  services_.notices.answer = kNoticeNo;
  // These 3000 bytes are fewer than a block of either format but reach past the magic. The
  // question still comes up, so an unknown magic is judged before the length.
  LoadBytes(std::string(3000, '\x01'));
  EXPECT_EQ(1, services_.notices.endProgramCalls);
}

TEST_F(ConfigurationFileTest, ShortBlockIsKeptAsideAndReplaced) {
  // The sizes sit at the edges: 2087 ends inside the four bytes at 2084, 2088 just behind them,
  // and 77743 is one byte short of a full block.
  for (size_t size : {0u, 100u, 2087u, 2088u, 77743u}) {
    // Without clearing the files, copies from earlier sizes would stay behind and the count of two
    // would be wrong.
    services_.files.files.clear();
    services_.notices.shown.clear();
    ConfigurationFixture f;
    std::string file = f.Build();
    file.resize(size);
    EXPECT_EQ(kConfigurationReplaced, LoadBytes(file)) << size;
    EXPECT_EQ(2u, services_.files.files.size()) << size;
    EXPECT_EQ(1, services_.notices.CountContaining("The configuration file is damaged")) << size;
  }
}

TEST_F(ConfigurationFileTest, PreviousBlockCutShortIsReplaced) {
  PreviousConfigurationFixture f;
  std::string file = f.Build();
  // One byte less than the 72632 of an old block, so there is nothing complete to convert.
  file.resize(72631);
  EXPECT_EQ(kConfigurationReplaced, LoadBytes(file));
}

// When a file can be neither read nor copied, its content may still matter, so saves over that
// path are refused until another load. The refusal is tied to the path and does not stop a save
// elsewhere.
TEST_F(ConfigurationFileTest, UnreadableFileIsReportedAndNotOverwritten) {
  services_.files.unreadable.insert(kPath);
  EXPECT_EQ(kConfigurationReplaced, Load(kPath));
  EXPECT_EQ(1, services_.notices.CountContaining("The configuration file could not be read"));
  EXPECT_EQ(1, services_.notices.CountContaining("No copy of it could be kept"));
  services_.notices.shown.clear();
  EXPECT_EQ(-1, SaveConfiguration(block_, kPath));
  EXPECT_EQ(0, services_.files.replaceCalls);
  ASSERT_EQ(1u, services_.notices.shown.size());
  EXPECT_EQ(std::string(kPath) + "\nConfiguration not saved", services_.notices.shown[0].text);
  EXPECT_EQ(0, SaveConfiguration(block_, "C:\\elsewhere.scd"));  // other paths still save
  // The next load lifts the refusal.
  services_.files.unreadable.clear();
  // No file was ever stored under this path, so once it is readable again the load finds nothing
  // and starts a new configuration.
  EXPECT_EQ(kConfigurationNew, Load(kPath));
  EXPECT_EQ(0, SaveConfiguration(block_, kPath));
}

TEST_F(ConfigurationFileTest, FailedCopyAsideRefusesSavesOverTheFile) {
  services_.files.failCopies = true;
  ConfigurationFixture f;
  f.channels.resize(2);
  std::string file = f.Build();
  // Ten bytes are missing from the second channel, so one channel loads and the file counts as
  // damaged.
  file.resize(file.size() - 10);
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(file));
  EXPECT_EQ(1, GetChannelCount(block_));
  // The path is spelled in another letter case, since Windows treats both spellings as the same
  // file and the refusal must hold for either.
  EXPECT_EQ(-1, SaveConfiguration(block_, "c:\\PLATEWELL\\Configuration\\Platewell CONFIGURATION DATA"));
  EXPECT_EQ(file, services_.files.Get(kPath));
}

// ---- Refused and failed saves

TEST_F(ConfigurationFileTest, FailedWriteLeavesOldFileAndSaysSo) {
  ConfigurationFixture f;
  f.channels.resize(1);
  const std::string file = f.Build();
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(file));
  services_.files.failWrites = true;
  EXPECT_EQ(-1, SaveConfiguration(block_, kPath));
  EXPECT_EQ(file, services_.files.Get(kPath));
  ASSERT_EQ(1u, services_.notices.shown.size());
  EXPECT_EQ(std::string(kPath) + "\nConfiguration not saved", services_.notices.shown[0].text);
  EXPECT_EQ("Error", services_.notices.shown[0].caption);
  EXPECT_EQ(5, services_.notices.shown[0].seconds);
}

TEST_F(ConfigurationFileTest, DamagedRecordsRefuseTheSave) {
  EXPECT_EQ(kConfigurationNew, Load(""));
  ChannelCopy copy;
  ClearChannelCopy(&copy);
  InitChannelRecord(&copy.record);
  std::strcpy(copy.record.name, "News");
  std::strcpy(copy.record.inputFolder, "C:\\In");
  AddChannel(block_, &copy);
  FilePurgeRecord purge;
  InitFilePurgeRecord(&purge, "Archive", "C:\\Archive");
  AddFilePurgeRecord(block_, &purge);

  // Each case damages one value and later restores a valid one, so the next case meets a block
  // with a single fault. Lambdas without captures convert to these plain function pointers.
  struct Case {
    void (*spoil)(ConfigurationBlock*);
    void (*mend)(ConfigurationBlock*);
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {[](ConfigurationBlock* b) { GetChannelPointer(b, 0)->active = 2; },
       [](ConfigurationBlock* b) { GetChannelPointer(b, 0)->active = 1; },
       "The channel setup is corrupted : News\nConfiguration not saved", "News"},
      {[](ConfigurationBlock* b) { GetChannelPointer(b, 0)->inputFolder[0] = ' '; },
       [](ConfigurationBlock* b) { GetChannelPointer(b, 0)->inputFolder[0] = 'C'; },
       "The channel setup is corrupted : News\nConfiguration not saved", "News"},
      {[](ConfigurationBlock* b) { GetChannelPointer(b, 0)->guard = 0; },
       [](ConfigurationBlock* b) { GetChannelPointer(b, 0)->guard = kRecordGuard; },
       "The channel setup is corrupted : News\nConfiguration not saved", "News"},
      {[](ConfigurationBlock* b) { GetFilePurgePointer(b, 0)->folder[0] = ' '; },
       [](ConfigurationBlock* b) { GetFilePurgePointer(b, 0)->folder[0] = 'C'; },
       "The File Purging channel setup is corrupted : Archive\nConfiguration not saved", "Archive"},
      {[](ConfigurationBlock* b) { GetFilePurgePointer(b, 0)->byAge = 2; },
       [](ConfigurationBlock* b) { GetFilePurgePointer(b, 0)->byAge = 1; },
       "The File Purging channel setup is corrupted : Archive\nConfiguration not saved", "Archive"},
      {[](ConfigurationBlock* b) { GetFilePurgePointer(b, 0)->enabled = -1; },
       [](ConfigurationBlock* b) { GetFilePurgePointer(b, 0)->enabled = 0; },
       "The File Purging channel setup is corrupted : Archive\nConfiguration not saved", "Archive"},
      {[](ConfigurationBlock* b) { b->guard = 0; }, [](ConfigurationBlock* b) { b->guard = kRecordGuard; },
       "Corrupt configuration, Not saved", "Error"},
  };
  for (const Case& c : cases) {
    services_.notices.shown.clear();
    c.spoil(block_);
    EXPECT_EQ(-1, SaveConfiguration(block_, "C:\\out.scd")) << c.text;
    ASSERT_EQ(1u, services_.notices.shown.size()) << c.text;
    EXPECT_EQ(c.text, services_.notices.shown[0].text);
    EXPECT_EQ(c.caption, services_.notices.shown[0].caption);
    EXPECT_EQ(5, services_.notices.shown[0].seconds);
    c.mend(block_);
  }
  // This has to come before the save below, which creates the file. It shows that none of the
  // refused saves left anything under that name.
  EXPECT_FALSE(services_.files.Has("C:\\out.scd"));
  EXPECT_EQ(0, SaveConfiguration(block_, "C:\\out.scd"));
}

// Calls without a usable path or block are turned down without a notice and before anything is
// written. The same goes for a block in memory that carries the previous format's magic, although
// its path is usable.
TEST_F(ConfigurationFileTest, SilentRefusals) {
  EXPECT_EQ(kConfigurationNew, Load(""));
  EXPECT_EQ(-1, SaveConfiguration(block_, ""));
  EXPECT_EQ(-1, SaveConfiguration(block_, nullptr));
  EXPECT_EQ(-1, SaveConfiguration(nullptr, "C:\\x"));
  block_->magic = kPreviousConfigurationMagic;
  EXPECT_EQ(-1, SaveConfiguration(block_, "C:\\x"));
  EXPECT_TRUE(services_.notices.shown.empty());
  EXPECT_EQ(0, services_.files.replaceCalls);
}

TEST_F(ConfigurationFileTest, FileChangedByAnotherProgramIsNotOverwritten) {
  SetStandardConfigurationPath("c:\\platewell\\configuration\\platewell configuration data");
  ConfigurationFixture f;
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(f.Build()));
  EXPECT_EQ(0, SaveConfiguration(block_, kPath));
  // The first save gives the file a new time. Unless the save remembers it, this second one would
  // take the program's own write for a change from outside.
  EXPECT_EQ(0, SaveConfiguration(block_, kPath));  // twice in a row
  services_.files.Put(kPath, "changed from outside");
  EXPECT_EQ(-1, SaveConfiguration(block_, kPath));
  EXPECT_EQ("changed from outside", services_.files.Get(kPath));
  ASSERT_EQ(1u, services_.notices.shown.size());
  EXPECT_EQ("The configuration file was changed by another program\nConfiguration not saved",
            services_.notices.shown[0].text);
  EXPECT_EQ("Configuration", services_.notices.shown[0].caption);
  // A refusal does not take over the time of the changed file, so trying again is no way around
  // it.
  EXPECT_EQ(-1, SaveConfiguration(block_, kPath));  // until the time is forgotten
  EXPECT_EQ(0, SaveConfiguration(block_, "C:\\backup.scd"));  // other paths neither check nor change it
  ForgetConfigurationFileTime(block_);
  EXPECT_EQ(0, SaveConfiguration(block_, kPath));
  // Forgetting the time lifts the check for one save, which then remembers the new time, so this
  // one passes as well.
  EXPECT_EQ(0, SaveConfiguration(block_, kPath));
}

// The file appears after the load, so the block holds no time to compare it with. That must not
// count as a foreign change, and the save replaces the file.
TEST_F(ConfigurationFileTest, NewConfigurationTakesTheTimeOfAnExistingStandardFile) {
  SetStandardConfigurationPath(kPath);
  EXPECT_EQ(kConfigurationNew, Load(""));
  services_.files.Put(kPath, "older file");
  EXPECT_EQ(0, SaveConfiguration(block_, kPath));
  EXPECT_EQ(77744u, services_.files.Get(kPath).size());
}

}  // namespace
