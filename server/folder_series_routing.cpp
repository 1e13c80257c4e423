// Routing into a series of numbered folders, each filled to a limit (number of files
// or MByte) before the next is taken; what happens when all are full is the rule's
// action: stop the channel, start again at the first, keep filling the last, or move
// the channel to another output folder.
#include <cstdio>
#include <string>

#include "base/folder_walk.h"
#include "base/language_strings.h"
#include "server/engine_requests.h"
#include "base/file_name_rules.h"
#include "server/name_fold.h"
#include "server/routing_blocks.h"
#include "server/routing_rules.h"

namespace {

constexpr int32_t kMaxSeriesFolders = 9999;
constexpr int kNotFound = -1;
constexpr size_t kMessageRoom = 2048;

struct Series {
  FolderSeriesRouting& rule;
  RouteContext& context;
  DirectoryLister& folders;
  std::string base;  // the normalised base name, "" allowed
  int32_t count;
  uint32_t action;
};

std::string SeriesFolder(const std::string& root, const Series& s, int32_t number) {
  return root + "\\" + s.base + std::to_string(number);
}

bool Fits(const std::string& folder, const RouteContext& context) {
  OutputPathParts routed = context.parts;
  routed.folder = folder;
  return OutputPathLength(routed) <= kOutputPathChars;
}

uint32_t MeasureFolder(const Series& s, const std::string& folder) {
  if (s.rule.limitUnit == 0) return GetFolderFileCount(s.folders, folder.c_str(), 0);
  return GetFolderSize(s.folders, folder.c_str(), 0) >> 20;
}

// Step 2: from folder k on, the first folder below the limit. Returns its index, or
// kNotFound when all are full; `message` gets the last full folder passed on the way.
// False when a folder's path would not fit.
bool FindFolderBelowLimit(Series& s, int32_t k, int32_t* taken, std::string* message) {
  const std::string& root = s.context.parts.folder;
  *taken = kNotFound;
  message->clear();
  while (k < s.count) {
    const std::string folder = SeriesFolder(root, s, k + 1);
    if (!Fits(folder, s.context)) return false;
    uint32_t amount = MeasureFolder(s, folder);
    CreateFolderPathAfter(s.folders, folder.c_str(), root.c_str());
    const int32_t inUse = s.rule.folderInUse;
    if (s.action == kSeriesStartAgain && amount >= s.rule.limit && inUse != -1 && k != inUse &&
        (s.rule.flags & kSeriesEmptyFull)) {
      DeleteFolderFiles(s.folders, folder.c_str(), 0);
      amount = MeasureFolder(s, folder);
    }
    if (amount < s.rule.limit) {
      *taken = k;
      return true;
    }
    *message = folder;
    if (k == 0 && inUse != 0) {
      k = inUse - 1 > 0 ? inUse - 1 : 0;
      message->clear();
    }
    ++k;
  }
  return true;
}

void ShowFilledMessage(Series& s, const std::string& full) {
  if (full.empty() || !(s.rule.flags & kSeriesShowMessage)) return;
  char text[kMessageRoom];
  std::snprintf(text, sizeof text, "%s %s\n%s\n%s", LanguageText(IDS_THEFOLDER), full.c_str(), LanguageText(IDS_ISFULL),
                LanguageText(IDS_FILLNEXT));
  s.context.services.ShowInfo(text);
}

// Action 3: the next output folder, when it is a valid absolute folder other than this
// one. False when the channel is to be stopped instead.
bool MoveToNextOutputFolder(Series& s, RouteDecision* decision) {
  std::string next;
  if (!NormaliseAbsoluteFolder(FieldText(s.rule.nextOutputFolder, sizeof s.rule.nextOutputFolder).c_str(), next))
    return false;
  std::string here = s.context.parts.folder;
  while (here.size() > 3 && here.back() == '\\') here.pop_back();
  if (FoldedEqual(next.c_str(), here.c_str())) return false;
  if (next.size() > 3 && next.back() == '\\') next.pop_back();
  const std::string folder = SeriesFolder(next, s, 1);
  if (!Fits(folder, s.context) || !RequestChannelOutputChange(next.c_str())) return false;
  s.rule.folderInUse = 0;
  CreateFolderPathAfter(s.folders, folder.c_str(), next.c_str());
  decision->finalFolder = folder;
  return true;
}

// Step 3, all folders full: true with the folder the file goes into (`taken` set when
// a folder of the series below its limit was found after all).
bool ActWhenAllFull(Series& s, RouteDecision* decision, int32_t* taken, std::string* message) {
  const int32_t before = s.rule.folderInUse;
  const std::string& root = s.context.parts.folder;
  if (s.action == kSeriesMoveChannel && MoveToNextOutputFolder(s, decision)) return true;
  if (s.action == kSeriesStartAgain) {
    s.rule.folderInUse = -1;
    if (!FindFolderBelowLimit(s, 0, taken, message)) return false;
    if (*taken == kNotFound && (s.rule.flags & kSeriesEmptyFull)) {
      DeleteFolderFiles(s.folders, SeriesFolder(root, s, 1).c_str(), 0);
      if (!FindFolderBelowLimit(s, 0, taken, message)) return false;
    }
    if (*taken != kNotFound) return true;
    s.rule.folderInUse = before;
  }
  if (s.action != kSeriesFillLast) RequestChannelDisable();
  decision->finalFolder = SeriesFolder(root, s, s.count);
  return true;
}

}  // namespace

void RouteIntoFolderSeries(RouteContext& context, RouteDecision* decision) {
  FolderSeriesRouting& rule = *reinterpret_cast<FolderSeriesRouting*>(context.block);
  if (rule.folderCount < 1) return;
  // The base name followed by a number must be a valid folder name ("COM" is not).
  std::string base;
  if (!NormaliseRelativeFolder((FieldText(rule.baseName, sizeof rule.baseName) + "1").c_str(), kRoutingFolderBytes,
                               base))
    return;
  base.pop_back();
  Series s{rule, context, context.services.Folders(), base,
           rule.folderCount > kMaxSeriesFolders ? kMaxSeriesFolders : rule.folderCount,
           rule.flags & kSeriesActionMask};
  if (rule.folderInUse < -1 || rule.folderInUse >= s.count) rule.folderInUse = -1;
  decision->foldersMade = true;

  int32_t taken = kNotFound;
  std::string message;
  const int32_t start = rule.folderInUse > 0 ? rule.folderInUse : 0;
  if (!FindFolderBelowLimit(s, start, &taken, &message)) {
    decision->unroutable = true;
    return;
  }
  if (taken == kNotFound) {
    if (!ActWhenAllFull(s, decision, &taken, &message)) {
      decision->unroutable = true;
      return;
    }
    if (taken == kNotFound) return;
  }
  ShowFilledMessage(s, message);
  rule.folderInUse = taken;
  decision->finalFolder = SeriesFolder(context.parts.folder, s, taken + 1);
}
