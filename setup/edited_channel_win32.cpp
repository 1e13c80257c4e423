/*
 * Keeps one non-owning pointer, null until set, for the pages to share.
 */
#include "setup/edited_channel_win32.h"

namespace {

ChannelCopy* g_editedChannel = nullptr;

}  // namespace

void SetEditedChannel(ChannelCopy* copy) { g_editedChannel = copy; }

ChannelCopy* EditedChannel() { return g_editedChannel; }
