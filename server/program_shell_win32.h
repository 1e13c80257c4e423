// The process-wide state of the program shell, kept by the user-interface thread:
// how the process was started, where its files are, which shell it runs on, the
// main window and the working configuration.
#pragma once

#include <windows.h>

#include "base/configuration_block.h"
#include "server/program_paths.h"

struct ProgramShell {
  HINSTANCE instance = nullptr;
  bool restarted = false;                  // started by the crash handler with "-KR"
  char quotedProgramPath[kProgramPathBytes + 2] = "";
  int shellGeneration = 1;                 // 2 the new shell, 1 older Windows NT (and Wine)
  bool oldFileCalls = false;               // Windows 95
  ProgramPaths paths = {};
  HWND mainWindow = nullptr;
  ConfigurationBlock* configuration = nullptr;  // the working configuration
};

ProgramShell& Shell();

// For the setup windows and file dialogs.
int GetShellGeneration();
bool UsesOldFileCalls();
const char* GetProgramFolder();
const char* GetConfigurationPath();
// The working configuration (null before it is loaded).
ConfigurationBlock* GetWorkingConfiguration();
