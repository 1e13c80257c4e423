/*
 * Holds the one ProgramShell, built at the first call of Shell; the getters read it afresh, so
 * they follow later changes.
 */
#include "server/program_shell_win32.h"

ProgramShell& Shell() {
  static ProgramShell shell;
  return shell;
}

int GetShellGeneration() { return Shell().shellGeneration; }
bool UsesOldFileCalls() { return Shell().oldFileCalls; }
const char* GetProgramFolder() { return Shell().paths.programFolder; }
const char* GetConfigurationPath() { return Shell().paths.configuration; }
ConfigurationBlock* GetWorkingConfiguration() { return Shell().configuration; }
