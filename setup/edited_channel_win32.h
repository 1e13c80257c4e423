// The channel copy a setup sheet edits. The sheets' entry points (channel options, file
// format options, image options) set it before the sheet opens; every page reads its
// fields from it when first shown and writes them back when its window is destroyed.
#pragma once

#include "base/channel_record.h"

void SetEditedChannel(ChannelCopy* copy);
ChannelCopy* EditedChannel();
