// The rules of the new-channel wizard: what name and folders it takes, how a copied
// channel is made its own, the file-purging record it adds and which entries of a
// profile group it may write as profiles. Core: the pages show and read, these decide.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/channel_record.h"
#include "base/file_purge_record.h"

constexpr int kWizardFolderBytes = 256;
constexpr int kWizardNameBytes = 256;
constexpr int32_t kWizardPurgeLimit = 500;

// The folder name the wizard forms from a typed channel name: the text (at most 255
// characters) with SanitizeFileName applied.
void FormWizardFolderName(char* out, size_t outBytes, const char* typed);
// The name page's Next: the folder name holds a character other than blanks.
bool IsUsableWizardName(const char* folderName);

// A folder the wizard may give a channel: "X:\" followed by at least one character or
// "\\server\share" (server and share not empty), at most 255 characters, no control
// characters and none of * ? " < > |.
bool IsWizardFolderPath(const char* path);

// The default folder of the input or output page: parent + "\" + folder name into
// `out` (outBytes). The text is cut when it does not fit (the page check refuses it).
void FormWizardFolder(char* out, size_t outBytes, const char* parent, const char* folderName);

// A copy of an existing channel made the wizard's own: its statistics (3816..3847)
// zero, and only the rule data of its routing type kept when it routes (freed
// otherwise), so that no block is shared with the source.
void PrepareCopiedChannel(ChannelCopy* copy);

// The file-purging record of a new channel's output folder: all zero but the channel
// name, the folder, the count limit switched on with 500 files, and switched off.
void InitWizardPurgeRecord(FilePurgeRecord* record, const char* channelName, const char* folder);

// An entry name of a profile group (a field of `fieldBytes` bytes, maybe without NUL)
// that may become "<home>\Profiles\<name>.prf": not empty, at most 32 characters, none
// of \ / : * ? " < > | or control characters, and no "..".
bool IsExportableProfileName(const char* field, size_t fieldBytes);
