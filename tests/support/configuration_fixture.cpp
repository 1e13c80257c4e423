/*
 * Turns fixture structs into the bytes of a configuration file. Each record starts as a
 * zero-filled string of its fixed size, and the Put helpers overwrite fields at given offsets, so
 * whatever is not set stays 0. Both Build methods then join the pieces in one order: block,
 * channels, purges, history lines. The Get helpers read the same layout back. Offsets are not
 * checked against the string's length, so a record must have its full size before a field is
 * written.
 */
#include "configuration_fixture.h"

#include <cstring>

namespace fixture {

// The 0 for an unknown type is what makes ChannelWithRouting append nothing. Type 5 gives 176,
// types -1 and 9 give 0.
uint32_t RoutingBlockBytes(int32_t type) {
  static const uint32_t kSizes[9] = {19480, 17668, 2015, 2015, 344, 176, 2600, 260, 200};
  return type >= 0 && type < 9 ? kSizes[type] : 0;
}

// Shifting the unsigned copy keeps negative values well defined and the byte order the same on
// every host: 0xB27B is stored as 7B B2 00 00, and -1 as four FF bytes.
void PutI32(std::string& bytes, size_t at, int32_t value) {
  const uint32_t u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

void PutF64(std::string& bytes, size_t at, double value) {
  uint64_t u;
  // Copies the bit pattern; a cast would convert the number and lose its fraction.
  std::memcpy(&u, &value, 8);
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

void PutText(std::string& bytes, size_t at, size_t size, const std::string& text) {
  // Writes the whole field, so no tail of an earlier, longer text survives. With size 10, "tif"
  // becomes 3 characters and 7 zeros, and a 10-character text keeps its first 9.
  for (size_t i = 0; i < size; ++i) bytes[at + i] = i + 1 < size && i < text.size() ? text[i] : 0;
}

int32_t GetI32(const std::string& bytes, size_t at) {
  uint32_t u = 0;
  // The step through uint8_t matters where char is signed: a stored 0x98 would otherwise widen to
  // 0xFFFFFF98 and set all the higher bytes.
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}

double GetF64(const std::string& bytes, size_t at) {
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  double value;
  std::memcpy(&value, &u, 8);
  return value;
}

// Stops at the first zero byte and knows no field size, so it relies on the terminator that
// PutText leaves in each field.
std::string GetText(const std::string& bytes, size_t at) { return std::string(bytes.c_str() + at); }

std::string BlockBytes(const BlockFixture& block, int32_t channels, int32_t purges, int32_t lines) {
  std::string bytes(kBlockBytes, '\0');
  PutI32(bytes, kMagicAt, block.magic);
  // A count of 0 or more in the fixture wins over the real number, so a test can write a header
  // that disagrees with the records behind it. An explicit 0 counts as such an override.
  PutI32(bytes, kChannelCountAt, block.channelCount >= 0 ? block.channelCount : channels);
  PutI32(bytes, kPurgeCountAt, block.purgeCount >= 0 ? block.purgeCount : purges);
  PutI32(bytes, kHistoryCountAt, block.historyCount >= 0 ? block.historyCount : lines);
  PutText(bytes, kHomeAt, 352, block.home);
  PutI32(bytes, kRunGateAt, 1);
  // Lands at 70408 + 1864 = 72272, inside the job request.
  PutI32(bytes, kJobRequestAt + 1864, 1);
  PutI32(bytes, kFileTimeAt, static_cast<int32_t>(block.fileTime));
  PutI32(bytes, kWord72616At, -1);
  PutText(bytes, kBadRoutingAt, 256, block.badRouting);
  PutText(bytes, kErrorAt, 256, block.error);
  PutText(bytes, kUnknownAt, 256, block.unknown);
  PutText(bytes, kRootAt, 256, block.root);
  PutI32(bytes, kBlockGuardAt, block.guard);
  return bytes;
}

std::string ChannelBytes(const ChannelFixture& c) {
  std::string bytes(kChannelBytes, '\0');
  PutText(bytes, kNameAt, 33, c.name);
  PutText(bytes, kInputAt, 350, c.input);
  PutText(bytes, kOutputAt, 350, c.output);
  PutText(bytes, kProfileAt, 33, c.profile);
  PutI32(bytes, kFormatAt, c.outputFormat);
  PutI32(bytes, kEncodingAt, c.encoding);
  PutI32(bytes, kActiveAt, c.active);
  for (int i = 0; i < 3; ++i) PutI32(bytes, kTargetsAt + 4 * i, c.targets[i]);
  for (int i = 0; i < 3; ++i) PutI32(bytes, kHandlingAt + 4 * i, c.handling[i]);
  PutI32(bytes, kArchiveFlagAt, c.archiveFlag);
  PutI32(bytes, kChannelGuardAt, c.guard);
  for (int i = 0; i < 4; ++i) PutI32(bytes, kCountersAt + 4 * i, c.counters[i]);
  PutF64(bytes, kMegabytesAt, c.megabytes);
  PutI32(bytes, kThumbQualityAt, c.thumbnailQuality);
  PutI32(bytes, kPreviewQualityAt, c.previewQuality);
  for (int i = 0; i < 9; ++i) PutI32(bytes, kMonitorAt + 4 * i, c.monitor[i]);
  PutI32(bytes, kRoutingOnAt, c.routingOn);
  PutI32(bytes, kRoutingTypeAt, c.routingType);
  // The extra fields go last so that they can overwrite the named ones above, and texts overwrite
  // words where both cover the same bytes. Each must end within the 20200 bytes of the record.
  for (const auto& [at, value] : c.words) PutI32(bytes, at, value);
  for (const ChannelFixture::Text& t : c.texts) PutText(bytes, t.at, t.size, t.text);
  return bytes;
}

std::string ChannelWithRouting(const ChannelFixture& c) {
  std::string bytes = ChannelBytes(c);
  const uint32_t size = RoutingBlockBytes(c.routingType);
  // Routing switched on with a type outside the table still leaves the flag and type in the
  // record, but no data follows it.
  if (c.routingOn && size) {
    std::string routing = c.routing;
    // Fits the data to the type's exact size, since the next record starts right behind it. For
    // type 5, a 3-byte rule gets 173 zeros, a longer one is cut at 176, and the result is 20376
    // bytes long.
    routing.resize(size, '\0');
    bytes += routing;
  }
  return bytes;
}

std::string PurgeBytes(const PurgeFixture& p) {
  std::string bytes(kPurgeBytes, '\0');
  PutText(bytes, kNameAt, 33, p.name);
  PutText(bytes, kPurgeFolderAt, 351, p.folder);
  PutI32(bytes, kPurgeEnabledAt, p.enabled);
  PutText(bytes, kPurgeTargetAt, 364, p.target);
  // The word right behind the target field, which ends at 388 + 364 = 752.
  PutI32(bytes, 752, -1);
  PutI32(bytes, kPurgeByLimitAt, p.byLimit);
  PutI32(bytes, kPurgeLimitAt, p.limit);
  PutI32(bytes, kPurgeByAgeAt, p.byAge);
  PutI32(bytes, kPurgeDaysAt, p.days);
  PutI32(bytes, kPurgeGuardAt, p.guard);
  return bytes;
}

std::string HistoryLineBytes(const std::string& text) {
  std::string bytes(kHistoryBytes, '\0');
  // The line keeps at most 249 characters, because PutText reserves the last byte for the zero.
  PutText(bytes, 0, kHistoryBytes, text);
  return bytes;
}

// One channel without routing and nothing else gives 77744 + 20200 = 97944 bytes.
std::string ConfigurationFixture::Build() const {
  std::string file = BlockBytes(block, static_cast<int32_t>(channels.size()), static_cast<int32_t>(purges.size()),
                                static_cast<int32_t>(history.size()));
  for (const auto& c : channels) file += ChannelWithRouting(c);
  for (const auto& p : purges) file += PurgeBytes(p);
  for (const auto& h : history) file += HistoryLineBytes(h);
  return file;
}

std::string PreviousConfigurationFixture::Build() const {
  // Works on a copy because Build is const; count overrides in the block still apply.
  BlockFixture head = block;
  head.magic = kPreviousMagic;
  std::string file = BlockBytes(head, static_cast<int32_t>(channels.size()), static_cast<int32_t>(purges.size()),
                                static_cast<int32_t>(history.size()));
  // Cuts the block from 77744 to 72632 bytes. The error, unknown and root texts and the guard lie
  // at 72876 and above, so their values do not reach the file.
  file.resize(kPreviousBlockBytes);
  for (const auto& c : channels) {
    // These records are 3600 bytes each and carry no rule data. Fields without a counterpart in
    // the fixture, such as the word at the channel guard's offset, stay 0.
    std::string record(kPreviousChannelBytes, '\0');
    PutText(record, kNameAt, 33, c.name);
    PutText(record, kInputAt, 350, c.input);
    PutText(record, kOutputAt, 350, c.output);
    PutText(record, kGroupAt, 350, c.profileGroup);
    PutText(record, kProfileAt, 33, c.profile);
    PutF64(record, kPreviousGammaAt, c.gamma);
    PutI32(record, kFormatAt, c.outputFormat);
    PutI32(record, kActiveAt, c.active);
    PutI32(record, kPreviousTextPresetAt, c.textPreset);
    PutI32(record, kArchiveFlagAt, c.archiveFlag);
    file += record;
  }
  // Purge records and history lines have the same layout in both formats.
  for (const auto& p : purges) file += PurgeBytes(p);
  for (const auto& h : history) file += HistoryLineBytes(h);
  return file;
}

}  // namespace fixture
