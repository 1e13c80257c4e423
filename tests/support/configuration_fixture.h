// Builds configuration files byte by byte from the documented offsets, without the
// production records: the block, channel records with their routing rule data,
// file-purging records and history lines, in this format and in the previous one.
// Used by the tests, the loader's fuzz target and the end-to-end configuration tool.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

constexpr uint32_t kBlockBytes = 77744;
constexpr uint32_t kPreviousBlockBytes = 72632;
constexpr uint32_t kChannelBytes = 20200;
constexpr uint32_t kPreviousChannelBytes = 3600;
constexpr uint32_t kPurgeBytes = 796;
constexpr uint32_t kHistoryBytes = 250;
constexpr int32_t kMagic = 0xB27B;
constexpr int32_t kPreviousMagic = 0xB276;
constexpr int32_t kGuard = 0x12436798;

// Block offsets.
constexpr size_t kMagicAt = 2084, kChannelCountAt = 2088, kPurgeCountAt = 2092, kChannelSlotsAt = 2096;
constexpr size_t kQueueAt = 4144, kHistoryCountAt = 69680, kQueueCountAt = 69684, kHomeAt = 69688;
constexpr size_t kRunGateAt = 70040, kStatusAt = 70056, kJobRequestAt = 70408, kFileTimeAt = 72608;
constexpr size_t kWord72612At = 72612, kWord72616At = 72616;
constexpr size_t kBadRoutingAt = 72620, kErrorAt = 72876, kUnknownAt = 73132, kRootAt = 73388, kBlockGuardAt = 73644;
// Channel offsets.
constexpr size_t kNameAt = 0, kInputAt = 33, kOutputAt = 383, kGroupAt = 733, kProfileAt = 1083;
constexpr size_t kTargetsAt = 3456, kHandlingAt = 3508;
constexpr size_t kPreviousGammaAt = 3472, kFormatAt = 3488, kEncodingAt = 3492, kActiveAt = 3504;
constexpr size_t kPreviousTextPresetAt = 3520, kArchiveFlagAt = 3528, kChannelGuardAt = 3556;
constexpr size_t kCountersAt = 3816, kMegabytesAt = 3832, kAddArchiveAt = 3864, kMacDcsNamesAt = 8276;
constexpr size_t kThumbQualityAt = 11752, kPreviewQualityAt = 11756, kMonitorAt = 15896;
constexpr size_t kRoutingOnAt = 15932, kRoutingTypeAt = 15936;
constexpr size_t kErrorFolderAt = 1465, kUnknownFolderAt = 1815, kDelayUntilStableAt = 3548;
constexpr size_t kUseCommonErrorAt = 3848, kUnknownModeAt = 3852, kOverwriteAt = 3904;
constexpr size_t kNamingTableAt = 9076;  // 10-character entries: extensions by format first
// File-purging record offsets.
constexpr size_t kPurgeFolderAt = 33, kPurgeEnabledAt = 384, kPurgeTargetAt = 388, kPurgeByLimitAt = 756;
constexpr size_t kPurgeLimitAt = 760, kPurgeByAgeAt = 764, kPurgeDaysAt = 768, kPurgeGuardAt = 792;

// Routing rule data size of a type (0..8); 0 for any other type.
uint32_t RoutingBlockBytes(int32_t type);

// Little-endian field access on a byte string.
void PutI32(std::string& bytes, size_t at, int32_t value);
void PutF64(std::string& bytes, size_t at, double value);
// The text and zeros to the end of the field (cut to size - 1 characters).
void PutText(std::string& bytes, size_t at, size_t size, const std::string& text);
int32_t GetI32(const std::string& bytes, size_t at);
double GetF64(const std::string& bytes, size_t at);
std::string GetText(const std::string& bytes, size_t at);

struct BlockFixture {
  int32_t magic = kMagic;
  // -1: the number of records and lines the file holds.
  int32_t channelCount = -1;
  int32_t purgeCount = -1;
  int32_t historyCount = -1;
  std::string home;
  uint32_t fileTime = 0;
  std::string badRouting, error, unknown, root;
  int32_t guard = kGuard;
};

struct ChannelFixture {
  std::string name = "Channel";
  std::string input = "C:\\In";
  std::string output = "C:\\Out";
  std::string profile;
  int32_t outputFormat = 4;
  int32_t encoding = 0;
  int32_t active = 1;
  int32_t targets[3] = {0, 0, 0};   // target colour of B/W, RGB and Lab, CMYK inputs
  int32_t handling[3] = {0, 0, 0};  // handling of the same: -1 ignore, 0 plain, 1 through the profile
  int32_t archiveFlag = 1;
  int32_t guard = kGuard;
  int32_t counters[4] = {0, 0, 0, 0};
  double megabytes = 0.0;
  int32_t thumbnailQuality = 3;
  int32_t previewQuality = 4;
  int32_t monitor[9] = {180, 3127, 3290, 6250, 3400, 2800, 5950, 1550, 700};
  int32_t routingOn = 0;
  int32_t routingType = 0;
  // The rule data after the record when routing is on; empty: zeros of the type's size.
  std::string routing;
  // Further fields by their offsets, written after the ones above.
  struct Text {
    size_t at;
    size_t size;
    std::string text;
  };
  std::vector<std::pair<size_t, int32_t>> words;
  std::vector<Text> texts;
};

struct PreviousChannelFixture {
  std::string name = "Old channel";
  std::string input = "C:\\In";
  std::string output = "C:\\Out";
  std::string profileGroup;
  std::string profile;
  int32_t outputFormat = 0;
  int32_t active = 1;
  double gamma = 1.8;
  int32_t textPreset = 1;   // offset 3520
  int32_t archiveFlag = 1;  // offset 3528
};

struct PurgeFixture {
  std::string name = "Purge";
  std::string folder = "C:\\Purge";
  int32_t enabled = 0;
  std::string target;
  int32_t byLimit = 0;
  int32_t limit = 100;
  int32_t byAge = 1;
  int32_t days = 5;
  int32_t guard = kGuard;
};

// The 77,744-byte block as a load leaves it: run gate 1, word 72616 -1, the job
// request's text conversion flag 1, everything else 0 but the given fields.
std::string BlockBytes(const BlockFixture& block, int32_t channels, int32_t purges, int32_t lines);
std::string ChannelBytes(const ChannelFixture& channel);
// The record, followed by its rule data when routing is on and the type is 0..8.
std::string ChannelWithRouting(const ChannelFixture& channel);
std::string PurgeBytes(const PurgeFixture& purge);
std::string HistoryLineBytes(const std::string& text);

struct ConfigurationFixture {
  BlockFixture block;
  std::vector<ChannelFixture> channels;
  std::vector<PurgeFixture> purges;
  std::vector<std::string> history;
  std::string Build() const;
};

struct PreviousConfigurationFixture {
  BlockFixture block;  // magic ignored: always the previous one
  std::vector<PreviousChannelFixture> channels;
  std::vector<PurgeFixture> purges;
  std::vector<std::string> history;
  std::string Build() const;
};

}  // namespace fixture
