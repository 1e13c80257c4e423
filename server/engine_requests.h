// Requests that a rule met during a file makes of the engine about the file's channel:
// switch the channel off, or give it another output folder. They take effect only
// after the current file's output is written: the engine clears them before each
// file and applies them when the file is done. Process-wide; the processing thread
// sets, reads and clears them.
#pragma once
#include <cstddef>

#include "base/channel_record.h"

// Longest output folder a change request carries.
constexpr size_t kOutputChangeFolderChars = 255;

// Asks that the current file's channel be switched off (active flag 0).
void RequestChannelDisable();
// Asks that `folder` become the current file's channel's output folder. 0, with no
// request made, for a null or empty folder or one longer than 255 characters; else 1.
int RequestChannelOutputChange(const char* folder);

// The engine's side.
void ClearChannelRequests();
bool IsChannelDisableRequested();
// The folder of the output change request, or null when none is made.
const char* GetChannelOutputChangeRequest();
// Applies the requests made to the channel: the active flag 0, the new output folder.
void ApplyChannelRequests(ChannelRecord* channel);
