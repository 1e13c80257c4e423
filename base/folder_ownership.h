// Which folders a deleted channel may take with it, and which folders file purging may
// work on. A channel's input or output folder is offered for removal only when it is
// a full path below a drive or share root and touches nothing else the configuration
// or the program uses: the folders of the other channels, the purged and archive
// folders, the common folders and root, the program and the configuration folder.
// Paths are compared ignoring case and trailing backslashes.
#pragma once
#include <cstddef>

#include "base/channel_record.h"
#include "base/configuration_block.h"

// "X:\..." or "\\server\share\..." with something below the root.
bool IsFullFolderPath(const char* path);
// "X:", "X:\", "\\server\share" or "\\server\share\" (any number of trailing backslashes).
bool IsDriveOrShareRoot(const char* path);
// True when `inner` equals `outer` or lies inside it. Empty paths contain nothing.
bool FolderContains(const char* outer, const char* inner);
// Equal, or one inside the other.
bool FoldersOverlap(const char* a, const char* b);

// The folder where the channel's error or unknown files land, as a full path: an
// absolute field as it is, a relative one below the input folder, empty for an empty
// field. `field` holds `fieldBytes` bytes and need not end in a NUL.
void ChannelSideFolder(const ChannelRecord& channel, const char* field, size_t fieldBytes, char* out,
                       size_t outBytes);

struct ProgramFolders {
  const char* program;        // the program folder
  const char* configuration;  // the folder of the configuration file
};

// True when `folder`, a folder of channel `index`, may be offered for removal with
// the channel: a full folder path that neither equals, contains nor lies inside a
// folder of another channel (input, output, error, unknown files), a purged or
// archive folder, and that neither equals nor contains the common root, a common
// folder, the program or the configuration folder.
bool IsChannelOwnFolder(const ConfigurationBlock* block, int index, const char* folder, const ProgramFolders& program);

// True when file purging may work on `folder`: a full folder path (not a drive or
// share root) that is not the program folder and does not contain it.
bool IsPurgeableFolder(const char* folder, const char* programFolder);
