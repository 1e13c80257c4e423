// The folder scan's name rules over hostile listings: the first 190 bytes fill the
// channel's naming slots, caption extension, merge extension and options as raw
// bytes (no NULs guaranteed); the rest is a listing, one entry per '\n', whose first
// byte gives the attributes, size and age. Every queued name must be one listed, at
// most 249 characters, without ':', queued once.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "server/hot_folder_scan.h"
#include "tests/support/fake_configuration_services.h"

namespace {

// Sets up one channel and an invented folder from the input, scans that folder once and checks the
// job queue the scan leaves in the configuration block. ListingFolder answers the scan from two
// parallel lists, names and flags, which must be filled to the same length beforehand. Its clock
// stands still and its files open every time, so the outcome depends on the input. The block holds
// the queue and is freed only after the last check.
class ListingFolder final : public HotFolderFiles {
 public:
  std::vector<std::string> names;
  std::vector<uint8_t> flags;
  bool IsAccessible(const char*) override { return true; }
  bool ListFolder(const char*, HotFolderVisitor visit, void* context) override {
    for (size_t i = 0; i < names.size(); ++i) {
      // A flag byte of 0x0A gives attributes 2, size 0 because bit 3 is set, and 99999 as the last
      // value, one less than NowMinutes returns.
      HotFolderEntry entry{names[i].c_str(), static_cast<uint32_t>(flags[i] & 7u), (flags[i] & 8u) ? 0u : 10u,
                           (flags[i] & 16u) ? 0u : 99999u};
      visit(entry, context);
    }
    return true;
  }
  uint32_t GetResourceStreamSize(const char*) override { return 0; }
  bool RenameWithCharMap(const char*, const char* name, char* newName, const uint8_t[256][4]) override {
    // strncpy adds no NUL when the name has 255 characters or more, so the last byte is set by
    // hand; newName must hold 256 bytes.
    std::strncpy(newName, name, 255);
    newName[255] = 0;
    return true;
  }
  void SetNormalAttributes(const char*) override {}
  bool TestOpen(const char*, bool) override { return true; }
  bool IsOnCdRom(const char*) override { return false; }
  void WriteCrashMarker(int) override {}
  void DeleteCrashMarker() override {}
  uint32_t NowMinutes() override { return 100000; }
  uint64_t NowSeconds() override { return 1000; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FakeConfigurationServices services;
  ConfigurationBlock* block = nullptr;
  LoadConfiguration(&block, "", nullptr, nullptr);
  if (block == nullptr) return 0;
  ChannelCopy copy;
  ClearChannelCopy(&copy);
  InitChannelRecord(&copy.record);
  std::strcpy(copy.record.inputFolder, "C:\\Hot");
  copy.record.delayUntilStable = 0;
  const size_t head = size < 190 ? size : 190;
  size_t at = 0;
  // Hands out the head bytes in order. When they run out, a field keeps what InitChannelRecord
  // left in the part not reached.
  auto fill = [&](void* field, size_t n) {
    size_t take = head - at < n ? head - at : n;
    if (take > 0) std::memcpy(field, data + at, take);
    at += take;
  };
  fill(copy.record.namingTable, sizeof(copy.record.namingTable));  // 150
  fill(copy.record.captionExtension, sizeof(copy.record.captionExtension));
  fill(copy.record.mergeImageExtension, sizeof(copy.record.mergeImageExtension));
  if (head > at) copy.record.mergeCaptionText = data[at] & 1;
  AddChannel(block, &copy);

  ListingFolder folder;
  std::string current;
  // Runs one step past the data so that a last entry without a newline is stored too; i == size is
  // tested first, which keeps data[size] unread.
  for (size_t i = head; i <= size; ++i) {
    if (i == size || data[i] == '\n') {
      if (!current.empty()) {
        folder.flags.push_back(static_cast<uint8_t>(current[0]));
        // A line with nothing but its flag byte becomes an empty name.
        std::string name = current.substr(1);
        // Listings never hold NULs inside a name.
        name = name.substr(0, std::strlen(name.c_str()));
        folder.names.push_back(name);
      }
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  auto table = new FileStabilityTable();
  ScanChannelFolder(block, 0, folder, *table, nullptr);
  delete table;

  std::set<std::string> listed(folder.names.begin(), folder.names.end());
  std::set<std::string> queued;
  JobQueueEntry entry;
  for (int i = 0; GetJobQueueEntry(block, i, &entry); ++i) {
    // A result equal to the field size means the entry has no NUL.
    size_t length = strnlen(entry.name, sizeof(entry.name));
    if (length >= sizeof(entry.name) || length >= kQueueNameLimit) std::abort();
    std::string name(entry.name, length);
    if (!listed.count(name) || name.find(':') != std::string::npos || !queued.insert(name).second) std::abort();
  }
  if (GetJobQueueCount(block) > kMaxJobQueueEntries) std::abort();
  FreeConfiguration(block);
  return 0;
}
