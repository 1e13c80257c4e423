/*
 * Keeps one working configuration block, reached through the caller's pointer, and saves it at the
 * configuration path. A replacement is first built in a block of its own and takes over only once
 * it is accepted, so a failed load leaves the working block untouched. Saving comes last, after
 * the home folder is set. The changed flag stands apart: the exit save does not read it but gets
 * `changed` from its caller.
 */
#include "server/working_configuration.h"

#include <atomic>

#include "base/configuration_access.h"
#include "base/configuration_file.h"

namespace {

std::atomic<bool> g_configurationChanged{false};

// A name no file has: its load makes a new empty configuration.
constexpr const char* kNoConfigurationFile = " ";

bool WantsOldFile(int result) { return result == kConfigurationNew || result == kConfigurationReplaced; }

bool Exists(const char* path) { return GetConfigurationServices().files->PathExists(path) != 0; }

// Puts `replacement` in the place of the working configuration and frees the one
// before it.
void TakeOver(ConfigurationBlock** working, ConfigurationBlock* replacement) {
  // After this, any pointer into the former block dangles, so callers must go on through
  // `*working`.
  FreeConfiguration(*working);
  *working = replacement;
}

}  // namespace

StartupConfiguration LoadStartupConfiguration(ConfigurationBlock** block, const ProgramPaths& paths,
                                              ConfigurationFileMover move, ConfigurationProfileReader* profiles) {
  StartupConfiguration outcome = {LoadConfiguration(block, paths.configuration, paths.programFolder, profiles), false,
                                  false};
  if (!WantsOldFile(outcome.result) || !Exists(paths.oldConfiguration)) return outcome;
  ConfigurationBlock* old = nullptr;
  // The old file goes into a second block, so the first load's configuration is still there to
  // fall back on when this one is not usable.
  if (LoadConfiguration(&old, paths.oldConfiguration, paths.programFolder, profiles) != kConfigurationLoaded) {
    FreeConfiguration(old);
    return outcome;
  }
  TakeOver(block, old);
  outcome = {kConfigurationLoaded, true, false};
  // A result of 0 means saved. With a null `move` the old file stays where it is and `oldMoved`
  // remains false.
  if (SaveConfiguration(*block, paths.configuration) == 0 && move) {
    outcome.oldMoved = move(paths.oldConfiguration, paths.oldConfigurationBackup) != 0;
  }
  return outcome;
}

int OpenWorkingConfiguration(ConfigurationBlock** working, const char* path, const ProgramPaths& paths,
                             ConfigurationProfileReader* profiles) {
  ConfigurationBlock* opened = nullptr;
  const int loaded = LoadConfiguration(&opened, path, paths.programFolder, profiles);
  if (loaded != kConfigurationLoaded || LoadFoundDamage(opened)) {
    FreeConfiguration(opened);
    return kReplaceLoadFailed;
  }
  TakeOver(working, opened);
  SetHomeFolder(*working, paths.programFolder);
  ForgetConfigurationFileTime(*working);
  return SaveConfiguration(*working, paths.configuration) == 0 ? kReplaceDone : kReplaceSaveFailed;
}

int NewWorkingConfiguration(ConfigurationBlock** working, const ProgramPaths& paths) {
  ConfigurationBlock* made = nullptr;
  LoadConfiguration(&made, kNoConfigurationFile, paths.programFolder, nullptr);
  // The load result is ignored because a missing file is expected here; only a null block counts
  // as failure.
  if (!made) return kReplaceLoadFailed;
  TakeOver(working, made);
  SetHomeFolder(*working, paths.programFolder);
  return SaveConfiguration(*working, paths.configuration) == 0 ? kReplaceDone : kReplaceSaveFailed;
}

ExitSave SaveWorkingConfigurationAtExit(ConfigurationBlock* block, const ProgramPaths& paths, bool changed,
                                        const char* dateTime) {
  ExitSave outcome = {SaveConfiguration(block, paths.configuration) == 0, false};
  char backup[kProgramPathBytes];
  // The backup does not depend on the save above: it is tried even when that one failed, and each
  // result is reported separately.
  if (changed && FormBackupPath(paths.programFolder, paths.configuration, dateTime, backup, sizeof backup)) {
    outcome.backupSaved = SaveConfiguration(block, backup) == 0;
  }
  return outcome;
}

void MarkConfigurationChanged() { g_configurationChanged.store(true); }
bool IsConfigurationChanged() { return g_configurationChanged.load(); }
void ClearConfigurationChanged() { g_configurationChanged.store(false); }
