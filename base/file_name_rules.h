// What a file or folder name made from outside text may be: no device name, no
// component that names the folder itself or its parent, no character the file system
// refuses or strips. Output names come from IPTC texts, prefixes, counters and length
// fits; routed folder names from the configuration file; none of them may lead a file
// out of its folder or into a device.
#pragma once
#include <cstddef>
#include <string>

// True when the name opens a device instead of a file: the text before its first "."
// with trailing blanks removed equals, ignoring case, CON, PRN, AUX, NUL, CONIN$,
// CONOUT$, COM1..COM9 or LPT1..LPT9 (also with the superscript digits 1, 2, 3).
bool IsDeviceName(const char* name, size_t length);
inline bool IsDeviceName(const std::string& name) { return IsDeviceName(name.data(), name.size()); }

// Appends "_" to the device part of a name that IsDeviceName refuses ("CON" -> "CON_",
// "con.x" -> "con_.x"), but never after the last `keptTail` characters ("COM" with a
// counter "1" becomes "COM_1"). A name at `maxChars` characters has its last device
// character replaced instead. Nothing for other names. True when it changed the name.
bool GuardDeviceName(std::string& name, size_t keptTail, size_t maxChars);

// True when the text holds only dots and blanks (or nothing).
bool IsOnlyDotsAndBlanks(const std::string& text);

// Control characters, 127 and " * / : < > ? \ | are refused in every name.
bool IsForbiddenNameChar(unsigned char c);

// One component of a path: not empty, no forbidden character, not only dots and
// blanks ("." and ".." among them), not ending in a dot or a blank, no device name.
bool IsValidPathComponent(const std::string& component);

// A sub-folder of some folder, possibly of several levels: every component valid.
// Backslashes at either end and repeated ones are dropped, so `normalised` gets the
// components joined by single backslashes. False (normalised empty) when a component
// is not valid or the text is longer than `maxChars`; an empty text is valid and empty.
bool NormaliseRelativeFolder(const char* folder, size_t maxChars, std::string& normalised);

// An absolute folder: "X:" or "X:\" and components, or "\\server\share" and
// components, at most 255 characters, every component valid (a trailing backslash
// is dropped from `normalised`). "\\?\" and "\\.\" forms are refused.
bool NormaliseAbsoluteFolder(const char* folder, std::string& normalised);
