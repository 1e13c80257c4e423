// The configuration loader. The low two bits of byte 0 choose the file: a fixture of
// this format (0, 1), one of the previous format (2), or the rest of the input as it
// stands (3). For the fixtures the
// rest of the input is a list of 6-byte edits: a 32-bit position, an operation byte
// and a value byte (set a byte, set a 32-bit word, or cut the file there). Whatever
// loads must save, and the saved file must load again whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "tests/support/configuration_fixture.h"
#include "tests/support/fake_configuration_services.h"

namespace {

using namespace fixture;

const char kPath[] = "C:\\P\\Configuration\\Platewell CONFIGURATION DATA";
const char kHome[] = "C:\\P";

std::string CurrentSeed() {
  ConfigurationFixture f;
  ChannelFixture prefix;
  prefix.routingOn = 1;
  prefix.routingType = 0;
  prefix.profile = "Newsprint";
  ChannelFixture series;
  series.routingOn = 1;
  series.routingType = 4;
  ChannelFixture search;
  search.routingOn = 1;
  search.routingType = 8;
  search.input = "\\\\server\\in";
  f.channels = {prefix, series, search};
  f.purges.resize(2);
  f.history = {"one", "two", "three"};
  return f.Build();
}

std::string PreviousSeed() {
  PreviousConfigurationFixture f;
  PreviousChannelFixture c;
  c.profileGroup = "C:\\Old\\group.pgp";
  c.profile = "Newsprint";
  c.outputFormat = 3;
  f.channels = {c, c};
  f.purges.resize(1);
  f.history = {"old line", "another"};
  return f.Build();
}

void Edit(std::string& file, const uint8_t* edit) {
  uint32_t at;
  std::memcpy(&at, edit, 4);
  at %= static_cast<uint32_t>(file.size() + 1);
  const uint8_t op = edit[4], value = edit[5];
  if (op < 160) {
    if (at < file.size()) file[at] = static_cast<char>(value);
  } else if (op < 240) {
    if (at + 4 <= file.size()) PutI32(file, at, static_cast<int32_t>(value) - 128 + (op & 1 ? 0 : 256 * (op - 160)));
  } else {
    file.resize(at);
  }
}

std::string MakeFile(const uint8_t* data, size_t size) {
  if (size == 0) return std::string();
  static const std::string seeds[2] = {CurrentSeed(), PreviousSeed()};
  const int choice = data[0] & 3;
  if (choice == 3) return std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string file = seeds[choice == 2 ? 1 : 0];
  for (size_t at = 1; at + 6 <= size; at += 6) Edit(file, data + at);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FakeConfigurationServices services;
  services.notices.answer = kNoticeYes;
  services.files.Put(std::string(kHome) + "\\Profiles\\Newsprint.prf", "p");
  ScriptedProfileReader reader;
  reader.groups["C:\\Old\\group.pgp"] = {{"Newsprint", "p"}, {"..\\x", "q"}, {"Coated", "c"}};
  services.files.Put(kPath, MakeFile(data, size));

  ConfigurationBlock* block = nullptr;
  const int result = LoadConfiguration(&block, kPath, kHome, &reader);
  if (!block || result < kConfigurationReplaced || result > kConfigurationLoaded) std::abort();
  const int channels = GetChannelCount(block);
  const int purges = GetFilePurgeCount(block);
  const int lines = GetHistoryLogCount(block);
  if (channels < 0 || channels > 256 || purges < 0 || purges > 256 || lines < 0 || lines > 256) std::abort();
  for (int i = 0; i < channels; ++i) {
    const ChannelRecord* r = GetChannelPointer(block, i);
    if (r->active < 0 || r->active > 1 || r->guard != kRecordGuard || r->name[32] != 0) std::abort();
  }

  const char kSaved[] = "C:\\P\\saved.scd";
  if (SaveConfiguration(block, kSaved) == 0) {
    const std::string saved = services.files.Get(kSaved);
    services.notices.shown.clear();
    ConfigurationBlock* again = nullptr;
    services.files.Put(kPath, saved);
    if (LoadConfiguration(&again, kPath, nullptr, nullptr) != kConfigurationLoaded) std::abort();
    if (GetChannelCount(again) != channels || GetFilePurgeCount(again) != purges ||
        GetHistoryLogCount(again) != lines || services.notices.CountContaining("damaged"))
      std::abort();
    FreeConfiguration(again);
  }
  FreeConfiguration(block);
  return 0;
}
