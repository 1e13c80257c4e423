/*
 * Holds a file's requests about its channel in one process-wide record until the engine applies
 * them. Applying does not clear them, so ClearChannelRequests must run before the next file or
 * they would reach its channel too.
 */
#include "server/engine_requests.h"

#include <cstring>

namespace {

struct ChannelRequests {
  bool disable;
  bool outputChange;
  char outputFolder[kOutputChangeFolderChars + 1];
};

ChannelRequests g_requests;

}  // namespace

void RequestChannelDisable() { g_requests.disable = true; }

int RequestChannelOutputChange(const char* folder) {
  if (!folder || !folder[0]) return 0;
  // Counting stops at 256, so an overlong text is not read to its end. A refused folder leaves an
  // earlier request in place.
  size_t length = 0;
  while (length <= kOutputChangeFolderChars && folder[length]) ++length;
  if (length > kOutputChangeFolderChars) return 0;
  std::memcpy(g_requests.outputFolder, folder, length + 1);
  g_requests.outputChange = true;
  return 1;
}

void ClearChannelRequests() { std::memset(&g_requests, 0, sizeof g_requests); }

bool IsChannelDisableRequested() { return g_requests.disable; }

const char* GetChannelOutputChangeRequest() { return g_requests.outputChange ? g_requests.outputFolder : nullptr; }

void ApplyChannelRequests(ChannelRecord* channel) {
  if (!channel) return;
  if (g_requests.disable) channel->active = 0;
  if (g_requests.outputChange) {
    // Stops the build if the channel's field could not hold 255 characters and the NUL, which the
    // unchecked copy below relies on.
    static_assert(sizeof channel->outputFolder > kOutputChangeFolderChars, "output folder field");
    std::memcpy(channel->outputFolder, g_requests.outputFolder, std::strlen(g_requests.outputFolder) + 1);
  }
}
