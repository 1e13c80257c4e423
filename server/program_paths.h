// The program's own files, all below the program folder (the current directory at
// start): the configuration file and its backups, the file of the previous version,
// the default profile group and the INI file.
#pragma once
#include <cstddef>

constexpr size_t kProgramPathBytes = 256;  // every path here: at most 255 characters

constexpr const char* kConfigurationFileName = "Platewell CONFIGURATION DATA";
constexpr const char* kOldConfigurationFileName = "PLATEWELL CONFIGURATION DATA";
constexpr const char* kProfileGroupFileName = "DEFAULT.PGP";
constexpr const char* kBackupFolderName = "Configuration Backup";

// The folders made in the program folder at every start.
constexpr const char* kProgramFolderNames[] = {"Profiles", "ColorTables", "Configuration", kBackupFolderName};

struct ProgramPaths {
  char programFolder[kProgramPathBytes];
  char profileGroup[kProgramPathBytes];       // <folder>\DEFAULT.PGP
  char configuration[kProgramPathBytes];      // <folder>\Configuration\Platewell CONFIGURATION DATA
  char oldConfiguration[kProgramPathBytes];   // <folder>\PLATEWELL CONFIGURATION DATA
  char oldConfigurationBackup[kProgramPathBytes];  // <folder>\Configuration Backup\Old PLATEWELL...
  char ini[kProgramPathBytes];                // <folder>\Platewell.INI
};

// Forms every path from the program folder; false when one would pass 255
// characters (the paths are then all empty).
bool FormProgramPaths(const char* programFolder, ProgramPaths* paths);

// A folder of the program folder: <folder>\<name>; false when it does not fit.
bool FormProgramSubfolder(const char* programFolder, const char* name, char* out, size_t size);

// Replaces every character that cannot stand in a file name (\ / : * ? " < > |) by '_'.
void MakeFileNameSafe(char* text);

// The dated backup written at exit: <folder>\Configuration Backup\<last part of the
// configuration path> backup <date and time>.scd, the date and time made safe for a
// name. False when it does not fit.
bool FormBackupPath(const char* programFolder, const char* configurationPath, const char* dateTime, char* out,
                    size_t size);
