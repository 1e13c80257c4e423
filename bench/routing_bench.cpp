// The routing decision per output file, without folder creation (every folder exists
// already in a tree held in memory): type 0 with three levels of 256 prefixes (the last
// entry matching, and none), type 1 with 256 categories (the last matching) and type 8
// searching 32 KiB of IPTC text (found at the end, and not found). The goal is below
// 50 us per file. Native: build/bench/bin/routing_bench; Win32: wine build/win/bin/routing_bench.exe
#include <cstdio>
#include <cstring>
#include <string>

#include "base/channel_record.h"
#include "bench/best_time.h"
#include "image/metadata_carrier.h"
#include "server/engine_requests.h"
#include "server/output_naming.h"
#include "server/output_routing.h"
#include "server/routing_blocks.h"
#include "tests/support/memory_tree.h"

namespace {

class TreeRouting : public RoutingServices {
 public:
  explicit TreeRouting(MemoryTree& tree) : tree_(tree) {}
  DirectoryLister& Folders() override { return tree_; }
  void ShowInfo(const char*) override {}
  CivilTime LocalNow() override { return CivilTime{2026, 5, 31, 12, 0, 0, 0, 0}; }

 private:
  MemoryTree& tree_;
};

constexpr int kCalls = 2000;

double MicrosecondsPerFile(ChannelCopy* channel, const RoutingFacts& facts, RoutingServices& services,
                           const char* path) {
  const double seconds = BestSeconds(5, [&] {
    for (int i = 0; i < kCalls; ++i) {
      char buffer[kOutputPathBytes];
      std::snprintf(buffer, sizeof buffer, "%s", path);
      RouteOutputFileWith(buffer, channel, facts, services);
      ClearChannelRequests();
    }
  });
  return seconds / kCalls * 1e6;
}

void Report(const char* what, double us) {
  std::printf("%-46s %8.2f us per file  (goal 50 us: %s)\n", what, us, us < 50.0 ? "met" : "missed");
}

}  // namespace

int main() {
  MemoryTree tree;
  tree.AddFolder("C:\\Out");
  TreeRouting services(tree);
  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  RoutingFacts facts{3000, 2000, 300.0, 1, 0, 0, &carrier, nullptr};

  ChannelCopy channel;
  ClearChannelCopy(&channel);
  channel.record.routingOn = 1;

  // Type 0: three levels of two-character prefixes, 256 entries, the last one matching.
  channel.record.routingType = 0;
  auto* prefix = reinterpret_cast<PrefixRouting*>(EnsureChannelRoutingBlock(&channel, 0));
  prefix->levels = 3;
  prefix->separatorMode = 0;
  for (uint32_t& length : prefix->levelEntries) length = 2;
  for (int i = 0; i < kPrefixEntries; ++i) {
    std::snprintf(prefix->prefixes[i], kPrefixBytes, "%c%c", 'A' + i / 26 % 26, 'a' + i % 26);
    std::snprintf(prefix->folders[i], kRoutingFolderBytes, "F%03d", i);
  }
  const char* last = prefix->prefixes[kPrefixEntries - 1];
  const std::string matched = std::string("C:\\Out\\") + last + last + last + "1234.tif";
  std::string folder = "C:\\Out";
  for (int level = 0; level < 3; ++level) tree.AddFolder(folder += "\\F255");
  Report("type 0, 3 levels x 256 prefixes, last entry", MicrosecondsPerFile(&channel, facts, services, matched.c_str()));
  Report("type 0, 3 levels x 256 prefixes, none", MicrosecondsPerFile(&channel, facts, services, "C:\\Out\\zzzzzz.tif"));

  // Type 1: 256 categories, the last one matching.
  channel.record.routingType = 1;
  auto* category = reinterpret_cast<CategoryRouting*>(EnsureChannelRoutingBlock(&channel, 1));
  for (int i = 0; i < kCategoryEntries; ++i) {
    std::snprintf(category->categories[i], 4, "%c%c%c", 'A' + i / 26 % 26, 'A' + i % 26, 'Q');
    std::snprintf(category->folders[i], kRoutingFolderBytes, "C%03d", i);
  }
  tree.AddFolder("C:\\Out\\C255");
  SetIptcDatasetText(&carrier, 15, category->categories[kCategoryEntries - 1]);
  Report("type 1, 256 categories, last entry", MicrosecondsPerFile(&channel, facts, services, "C:\\Out\\a.tif"));

  // Type 8: a word searched in 32 KiB of IPTC text, found at its end and not found.
  channel.record.routingType = 8;
  auto* search = reinterpret_cast<TextSearchRouting*>(EnsureChannelRoutingBlock(&channel, 8));
  std::snprintf(search->notFoundFolder, kRoutingFolderBytes, "Missed");
  std::snprintf(search->foundFolder, kRoutingFolderBytes, "Found");
  std::snprintf(search->word, sizeof search->word, "needle");
  search->field = kSearchAll;
  tree.AddFolder("C:\\Out\\Found");
  tree.AddFolder("C:\\Out\\Missed");
  std::string text(1900, 'x');
  for (int i = 0; i < 16; ++i)  // keywords, 30 KB
    InsertIptcDataset(&carrier, 25, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
  SetIptcDatasetText(&carrier, 120, (text + " needle").c_str());
  std::printf("IPTC block: %d bytes\n", static_cast<int>(GetIptcLength(&carrier)));
  Report("type 8, 32 KiB of IPTC, found at the end", MicrosecondsPerFile(&channel, facts, services, "C:\\Out\\a.tif"));
  std::snprintf(search->word, sizeof search->word, "absent");
  Report("type 8, 32 KiB of IPTC, not found", MicrosecondsPerFile(&channel, facts, services, "C:\\Out\\a.tif"));

  ReleaseChannelCopy(&channel);
  FreeMetadataCarrier(&carrier);
  return 0;
}
