// The profile editor sheet: a modal property sheet over the edited profile
// (EditedProfile), whose pages depend on the type of the profile's current entry.
#pragma once

#include <windows.h>

// Shows the sheet captioned "<Profile editor> - <name>". Non-zero after OK, 0 after
// Cancel or when no record is being edited. Every change is already in the record;
// the caller decides whether to write it.
int RunProfileEditorSheet(HWND parent, const char* name);
