// The kinds of file the open and save dialogs are prepared for: their filter lists
// and default extensions.
#pragma once

#include <cstddef>

enum FileDialogKind {
  kFileDialogStartUp = 0,        // prepared once at start-up; no filter
  kFileDialogConfiguration = 1,  // ".scd" configuration files
  kFileDialogProfileGroup = 2,   // ".pgp" profile groups
  kFileDialogAnyFile = 3,        // any file
  kFileDialogMonitor = 4,        // monitor settings (and every other kind): no filter
};

constexpr size_t kFileDialogFilterSize = 100;

// Clears `filter` and writes the kind's pairs of display text and pattern into it,
// each ending in a NUL, the list ending in an empty string. Returns false, with the
// buffer all zero, for a kind without pairs: such a dialog gets no filter at all.
bool BuildFileDialogFilter(int kind, char (&filter)[kFileDialogFilterSize]);

// "scd" for configuration files, "pgp" for profile groups, null otherwise.
const char* FileDialogDefaultExtension(int kind);
