// Conversion of channel records of the previous format and the export of the profile
// groups they named.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/configuration_internal.h"
#include "base/new_channel_rules.h"

namespace {

constexpr uint32_t kChannelOptionsStart = 3864;
// Together with the start this covers bytes 3864 to 11879 of the record.
constexpr uint32_t kChannelOptionsBytes = 8016;
constexpr int32_t kDefaultMonitorGamma = 180;
constexpr int32_t kDefaultOutputFormat = 4;
constexpr int32_t kLastOutputFormat = 11;

// The old monitor gamma (a double) times 100, truncated; 180 when it is not a number
// or the result lies outside 1..1000.
int32_t GammaFromPrevious(double gamma) {
  if (!std::isfinite(gamma)) return kDefaultMonitorGamma;
  const double scaled = gamma * 100.0;
  // The upper bound is 1001 because the cast truncates: 1000.9 still gives 1000, while 0.99 would
  // give 0 and falls back to 180.
  if (!(scaled >= 1.0 && scaled < 1001.0)) return kDefaultMonitorGamma;
  return static_cast<int32_t>(scaled);
}

// Old codes 0 and 1 are 0, 2 is 1, n above 2 is n + 1; 4 when the result is no code.
int32_t FormatFromPrevious(int32_t code) {
  if (code < 0) return kDefaultOutputFormat;
  if (code <= 1) return 0;
  if (code == 2) return 1;
  // So 3 becomes 4 and 10 becomes 11, but 11 would become 12 and gives 4.
  return code < kLastOutputFormat ? code + 1 : kDefaultOutputFormat;
}

// Receives profiles from the reader and writes each as a file below the home folder. It keeps the
// folder pointer without copying the text, so that text must outlive it.
class ProfileExporter : public ProfileGroupSink {
 public:
  explicit ProfileExporter(const char* homeFolder) : homeFolder_(homeFolder) {}

  void TakeProfile(const char* name, const uint8_t* data, uint32_t size) override {
    if (!name || !IsExportableProfileName(name, std::strlen(name) + 1)) return;
    char path[256];
    const int length = std::snprintf(path, sizeof path, "%s\\Profiles\\%s.prf", homeFolder_, name);
    if (length < 0 || length >= static_cast<int>(sizeof path)) return;
    ConfigurationFileStore* files = GetConfigurationServices().files;
    // An existing profile is never overwritten, so when two channels name the same group the first
    // export stands.
    if (files->PathExists(path)) return;
    files->WriteNewFile(path, data, size);
  }

 private:
  const char* homeFolder_;
};

}  // namespace

void ConvertPreviousChannel(ChannelRecord* record) {
  // The old values are read first, because the clearing and the defaults below may overwrite them.
  const int32_t oldArchiveFlag = record->imageArchiveServerFlag;
  const int32_t oldTextPreset = record->textConversionPreset;
  const double oldGamma = record->reserved3472;
  const int32_t oldFormat = record->outputFormat;
  auto* bytes = reinterpret_cast<uint8_t*>(record);
  std::memset(bytes + kChannelOptionsStart, 0, kChannelOptionsBytes);
  std::memset(record->monitorRecord, 0, sizeof record->monitorRecord);
  // Defaults go in after the clearing and before the carried-over values, which would otherwise be
  // lost.
  InitChannelOutputDefaults(record);
  InitChannelMonitorDefaults(record);
  // The old words move to other fields here: the archive flag and the text preset each change
  // their place.
  record->addArchiveData = oldArchiveFlag;
  record->macCharactersInDcsNames = oldTextPreset;
  record->monitorRecord[0] = GammaFromPrevious(oldGamma);
  record->outputFormat = FormatFromPrevious(oldFormat);
  record->guard = kRecordGuard;
  std::memset(record->routingSlots, 0, sizeof record->routingSlots);
}

void ExportPreviousProfileGroup(const ChannelRecord* record, const char* homeFolder,
                                ConfigurationProfileReader* profiles) {
  // Without a home folder, a reader or a group name there is nothing to export, and the call does
  // nothing.
  if (!homeFolder || !profiles || !record->profileGroup[0]) return;
  ProfileExporter exporter(homeFolder);
  profiles->ReadProfileGroup(record->profileGroup, &exporter);
}
