// Fitting an output name into a length limit and finding a free variant of it
// ("photo-2.jpg", "photo-3.jpg", ...). The existence probe is passed in, so the rule
// itself is plain text work.
#pragma once

using NameExistsProbe = int (*)(const char* path, void* context);

// The text between a name and its counter; the language strings set it (IDS_NUMBER).
void SetUniqueNameSeparator(const char* text);
const char* GetUniqueNameSeparator();

// Fits the name part of `path` (256 bytes) into maxLength characters (the name alone
// below 13, name and extension from 13 up; cutting its end, or its beginning with
// keepEnd) and within the 255-character path, then, when `probe` is given, adds the
// first counter 2..997 whose name the probe does not find. A cut that leaves a device
// name ("CONSOLE" cut to "CON") gets "_" after it (file_name_rules.h). Returns the
// length of the result plus one, or 0 with `path` unchanged when no free name fits.
int FitUniqueFileName(char* path, int maxLength, int keepEnd, NameExistsProbe probe, void* context);
// The same, but the last `keptChars` characters of the name (before its extension: an
// output counter and what follows it) are never cut: the fit shortens the part before
// them, down to nothing, and a counter of the unique name goes after them. When they
// alone pass maxLength they stay whole; only the 255-character path limit refuses
// them. keptChars 0 is FitUniqueFileName.
int FitUniqueFileNameKeeping(char* path, int maxLength, int keepEnd, int keptChars, NameExistsProbe probe,
                             void* context);
