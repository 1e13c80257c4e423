// The routing decision over hostile rule data, names and IPTC: the first bytes pick
// the routing type and the job's facts, the next the rule data (as the configuration
// file stores it, its texts not terminated), then the output name and an IPTC run.
// Whatever the data, the routed path stays within 255 characters and below the output
// folder (or below the next output folder the rule asked the engine for), names no
// device and no "." or ".." folder, and nothing is created or emptied elsewhere.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/channel_record.h"
#include "base/file_name_rules.h"
#include "fuzz/fuzz_shapes.h"
#include "image/image_record.h"
#include "image/metadata_carrier.h"
#include "server/engine_requests.h"
#include "server/output_naming.h"
#include "server/output_routing.h"

namespace {

bool Below(const std::string& path, const std::string& root) {
  return path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 && path[root.size()] == '\\';
}

// Folders whose listings come from the folder's name: a few files of some size.
class HashedFolders : public DirectoryLister {
 public:
  std::string root;
  std::vector<std::string> touched;  // created folders and deleted files
  bool reachable = true;
  bool IsAccessible(const char*) override { return reachable; }
  bool IsReparsePoint(const char*) override { return false; }
  bool ListEntries(const char* folder, const char*, EntryVisitor visit, void* context) override {
    if (std::strlen(folder) > 259) std::abort();
    uint32_t h = 2166136261u;
    for (const char* c = folder; *c; ++c) h = (h ^ static_cast<uint8_t>(*c)) * 16777619u;
    const char* names[] = {".", "..", "a", "b", "c"};
    for (uint32_t i = 0; i < 2 + h % 4; ++i) {
      DirectoryEntry entry{names[i], i < 2 ? kEntryFolder : 0, (h >> 8) & 0x3FFFFF, 0};
      if (!visit(entry, context)) break;
    }
    return true;
  }
  bool DeleteEntryFile(const char* path) override {
    touched.push_back(path);
    return true;
  }
  bool RemoveEntryFolder(const char*) override { return true; }
  bool CreateFolder(const char* path) override {
    touched.push_back(path);
    return true;
  }
};

class FuzzRouting : public RoutingServices {
 public:
  HashedFolders folders;
  CivilTime now{2026, 1, 1, 0, 0, 0, 0, 0};
  DirectoryLister& Folders() override { return folders; }
  void ShowInfo(const char* text) override {
    if (!text) std::abort();
  }
  CivilTime LocalNow() override { return now; }
};

void CheckRouted(const std::string& root, const std::string& path) {
  const size_t slash = path.find_last_of('\\');
  const std::string folder = path.substr(0, slash);
  const char* change = GetChannelOutputChangeRequest();
  std::string below;
  if (folder == root) return;
  if (Below(folder, root)) {
    below = folder.substr(root.size() + 1);
  } else if (change && (folder == change || Below(folder, change))) {
    below = folder.size() > std::strlen(change) ? folder.substr(std::strlen(change) + 1) : std::string();
  } else {
    std::abort();
  }
  std::string component;
  for (size_t i = 0; i <= below.size(); ++i) {
    if (i == below.size() || below[i] == '\\') {
      if (!IsValidPathComponent(component)) std::abort();
      component.clear();
    } else {
      component += below[i];
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 24) return 0;
  const int32_t type = data[0] % 10;  // 9: no such type
  ChannelCopy channel;
  ClearChannelCopy(&channel);
  channel.record.routingOn = data[1] & 1 ? 1 : 7;
  channel.record.routingType = type;
  FuzzRouting services;
  services.folders.reachable = (data[1] & 2) == 0;
  services.now.dayOfWeek = data[2] % 9 - 1;
  services.now.day = data[3] % 34 - 1;
  double resolution;
  std::memcpy(&resolution, data + 4, 8);
  RoutingFacts facts{static_cast<int32_t>(data[12] | data[13] << 8 | data[14] << 16) - 1000, 100, resolution,
                     data[15] % 9, 0, 0, nullptr, nullptr};
  if (data[16] & 1) facts.resolution = data[17];

  size_t at = 24;
  if (type < kRoutingTypes) {
    uint8_t* block = EnsureChannelRoutingBlock(&channel, type);
    const uint32_t blockSize = GetRoutingBlockSize(type);
    // Small rule data is laid over a block of its own bytes, so lengths and counts vary.
    // Mapped, the bytes spell folder names and prefixes that can match.
    static const char kNameBytes[] = {0, 0, 0, 1, 2, 'a', 'b', '1', '\\', '.', ' ', 'C', 'O', 'N', '_', ':'};
    const bool mapped = data[20] & 1;
    const size_t take = std::min<size_t>(size - at, blockSize);
    for (uint32_t i = 0; i < blockSize && take; ++i) {
      const uint8_t b = data[at + i % take];
      block[i] = mapped ? static_cast<uint8_t>(kNameBytes[b % sizeof kNameBytes]) : b;
    }
    at += std::min<size_t>(take, 512);
  }
  std::string name;
  while (at < size && data[at] != '\n' && name.size() < 200) {
    const uint8_t b = data[at++];
    if (data[21] & 1) {
      name += "ab1_.CON "[b % 9];
    } else if (b) {
      name += static_cast<char>(b);
    }
  }
  const std::string given = "C:\\Out\\" + name;
  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  if (at < size) {
    const fuzz_shapes::Bytes iptc = fuzz_shapes::ShapeIptc(data + at, size - at);
    if (!iptc.empty()) SetIptcBlock(&carrier, iptc.data(), static_cast<int32_t>(iptc.size()));
  }
  facts.carrier = (data[16] & 2) ? nullptr : &carrier;
  ImageRecord image;
  InitImageRecord(&image);
  if ((data[16] & 4) && CreateImage(&image, 8, 8, data[18] & 1 ? 3 : 1)) {
    std::memset(image.imageBits, data[19], static_cast<size_t>(PlaneRowBytes(8, image.channels)) * 8);
    facts.image = &image;
  }

  ClearChannelRequests();
  char path[kOutputPathBytes];
  std::memcpy(path, given.c_str(), given.size() + 1);
  const int routed = RouteOutputFileWith(path, &channel, facts, services);
  const std::string result = path;
  if (result.size() > 255) std::abort();
  if (routed == 0 && result != given) std::abort();
  const std::string root = given.substr(0, given.find_last_of('\\'));
  if (result != given) CheckRouted(root, result);
  const char* change = GetChannelOutputChangeRequest();
  for (const std::string& touched : services.folders.touched) {
    if (touched.size() > 259) std::abort();
    if (!Below(touched, root) && !(change && (touched == change || Below(touched, change)))) std::abort();
  }

  if (facts.image) FreeImage(&image);
  FreeMetadataCarrier(&carrier);
  ReleaseChannelCopy(&channel);
  ClearChannelRequests();
  return 0;
}
