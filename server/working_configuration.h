// The working configuration of the program: loaded (or taken over from the previous
// version's file) at start, replaced by File New and File Open, and written at exit.
// A configuration that could not be loaded never takes the place of the working one,
// and no file is moved or overwritten before what replaces it is safely saved.
#pragma once

#include "base/configuration_block.h"
#include "base/configuration_services.h"
#include "server/program_paths.h"

// Moves a file to a name not yet taken; 1 when done. The Win32 side moves with the
// platform, tests in memory.
using ConfigurationFileMover = int (*)(const char* from, const char* to);

struct StartupConfiguration {
  int result;     // ConfigurationLoadResult of the configuration now in use
  bool migrated;  // it came from the previous version's file, now saved at the new path
  bool oldMoved;  // that file went into the backup folder as "Old ..."
};

// Loads from the configuration path. When that reports a new or unreadable file and
// the previous version's file exists, loads that instead; when it loads, saves it at
// the configuration path and, only when that save succeeded, moves the old file into
// the backup folder. When the old file does not load, the first load's (empty)
// configuration stays in use.
StartupConfiguration LoadStartupConfiguration(ConfigurationBlock** block, const ProgramPaths& paths,
                                              ConfigurationFileMover move, ConfigurationProfileReader* profiles);

enum ReplaceResult {
  kReplaceDone = 0,        // the new configuration is in use and saved at the configuration path
  kReplaceLoadFailed = 1,  // nothing changed: the working configuration stays, nothing was saved
  kReplaceSaveFailed = 2,  // in use, but the configuration path still holds the file before it
};

// File Open: loads `path` into a new block. When it loaded whole (a file that is
// missing, unreadable, of unknown format or damaged is not used), it becomes the working
// configuration (the one before it freed), gets the program folder as its home
// folder, forgets the remembered file time and is saved at the configuration path.
int OpenWorkingConfiguration(ConfigurationBlock** working, const char* path, const ProgramPaths& paths,
                             ConfigurationProfileReader* profiles);

// File New: a new empty configuration becomes the working one, with its home folder,
// and is saved at the configuration path.
int NewWorkingConfiguration(ConfigurationBlock** working, const ProgramPaths& paths);

struct ExitSave {
  bool saved;        // at the configuration path
  bool backupSaved;  // the dated backup, written only when the configuration changed
};

// Shutdown: saves at the configuration path and, when `changed`, once more at the
// dated backup path formed from `dateTime` (the locale's short date and time).
ExitSave SaveWorkingConfigurationAtExit(ConfigurationBlock* block, const ProgramPaths& paths, bool changed,
                                        const char* dateTime);

// The configuration changed flag: set by the setup panels when a channel is added or
// renamed, a profile created from the channel panel or a file-purging folder added;
// it makes the shutdown write the dated backup.
void MarkConfigurationChanged();
bool IsConfigurationChanged();
void ClearConfigurationChanged();
