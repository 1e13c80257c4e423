// The frame of auto routing: the folder is reached, the rule of the channel's type
// decides, the new folders are made and the path is rewritten.
#include "server/output_routing.h"

#include <cstring>

#include "base/folder_walk.h"
#include "base/file_name_rules.h"
#include "server/routing_blocks.h"
#include "server/routing_rules.h"

// The rules of the other files.
void RouteByPrefix(RouteContext& context, RouteDecision* decision);
void RouteByCategory(RouteContext& context, RouteDecision* decision);
void RouteByTextSearch(RouteContext& context, RouteDecision* decision);
void RouteByQuality(RouteContext& context, RouteDecision* decision);
void RouteBySize(RouteContext& context, RouteDecision* decision);
void RouteByColourType(RouteContext& context, RouteDecision* decision);

namespace {

constexpr int kWeekdays = 7;
constexpr int kMonthDays = 31;

// Appends the folder text of one day to the final folder. An entry outside the table, or a text
// AppendRoutingFolder refuses, leaves the final folder as it was.
void AppendDateFolder(RouteContext& context, RouteDecision* decision, int entry, int entries) {
  if (entry < 0 || entry >= entries) return;
  const DateRouting& rule = *reinterpret_cast<const DateRouting*>(context.block);
  AppendRoutingFolder(decision->finalFolder, rule.folders[entry]);
}

void RouteByWeekday(RouteContext& context, RouteDecision* decision) {
  AppendDateFolder(context, decision, context.services.LocalNow().dayOfWeek, kWeekdays);
}

void RouteByDayOfMonth(RouteContext& context, RouteDecision* decision) {
  // Days count from 1 and the table from 0: day 1 takes entry 0, day 31 entry 30.
  AppendDateFolder(context, decision, context.services.LocalNow().day - 1, kMonthDays);
}

using RoutingRule = void (*)(RouteContext& context, RouteDecision* decision);
// Indexed by the channel's routingType, the same number that picks the rule data in
// channel->routing, so the order here is fixed by the stored values. Type 2, for example, is the
// weekday rule.
constexpr RoutingRule kRules[kRoutingTypes] = {
    RouteByPrefix,         RouteByCategory, RouteByWeekday,    RouteByDayOfMonth, RouteIntoFolderSeries,
    RouteByQuality,        RouteBySize,     RouteByColourType, RouteByTextSearch,
};

}  // namespace

// Stops at the first NUL or after bytes - 1 characters, so a field without a terminator is not
// read past its end.
std::string FieldText(const char* field, size_t bytes) {
  size_t length = 0;
  while (length + 1 < bytes && field[length]) ++length;
  return std::string(field, length);
}

// `working` changes only when the field gives a usable, non-empty relative folder; the backslash
// is added here.
bool AppendRoutingFolder(std::string& working, const char* field) {
  std::string folder;
  if (!NormaliseRelativeFolder(FieldText(field, kRoutingFolderBytes).c_str(), kRoutingFolderBytes - 1, folder) ||
      folder.empty())
    return false;
  working += "\\" + folder;
  return true;
}

// Runs the checks, lets the rule fill a decision, and writes outputPath in the last step only, so
// every return of 0 leaves the path as it came in. The rule may by then have changed its own data
// in the channel.
int RouteOutputFileWith(char* outputPath, ChannelCopy* channel, const RoutingFacts& facts, RoutingServices& services) {
  if (!channel || !channel->record.routingOn) return 1;
  const int32_t type = channel->record.routingType;
  if (type < 0 || type >= kRoutingTypes || !channel->routing[type]) return 0;
  RouteContext context{OutputPathParts{}, channel->routing[type], facts, services};
  if (!SplitOutputPath(outputPath, &context.parts) || !context.parts.hasFolder || context.parts.folder.empty()) return 0;
  DirectoryLister& folders = services.Folders();
  if (!folders.IsAccessible(context.parts.folder.c_str())) return 0;

  RouteDecision decision;
  decision.finalFolder = context.parts.folder;
  decision.base = context.parts.base;
  kRules[type](context, &decision);
  if (decision.unroutable) return 0;
  if (decision.keepPath) return 1;
  // A rule that neither made its folders nor named one to make gets its final folder created here.
  // With "C:\out" given and "C:\out\Mon" decided, createAfter is "C:\out", the part already found
  // accessible.
  if (!decision.foldersMade && decision.createFolder.empty() && decision.finalFolder != context.parts.folder) {
    decision.createFolder = decision.finalFolder;
    decision.createAfter = context.parts.folder;
  }
  if (decision.createFolder.size() > kOutputPathChars) return 0;
  OutputPathParts routed = context.parts;
  routed.folder = decision.finalFolder;
  routed.base = decision.base;
  // The length is tested before finishing and again after it, since a device name may gain a "_".
  if (OutputPathLength(routed) > kOutputPathChars || !FinishOutputName(&routed, 0)) return 0;
  if (OutputPathLength(routed) > kOutputPathChars) return 0;
  // Folders are made only once the path has passed its checks, so a name that is too long or empty
  // leaves no new folder behind from this step.
  if (!decision.createFolder.empty())
    CreateFolderPathAfter(folders, decision.createFolder.c_str(), decision.createAfter.c_str());
  return JoinOutputPath(outputPath, routed) ? 1 : 0;
}

int RouteOutputFile(char* outputPath, ChannelRecord* channel, const RoutingFacts& facts) {
  // The record is the first member of its ChannelCopy.
  return RouteOutputFileWith(outputPath, reinterpret_cast<ChannelCopy*>(channel), facts, SystemRoutingServices());
}
