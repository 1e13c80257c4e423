// The setup windows' entry points that the panels, sheets and the program shell call
// across modules; each is built in a file of its own.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "base/channel_record.h"

// Channel options sheet, eight pages on `copy`: non-zero after OK.
int EditChannelOptions(HWND owner, ChannelCopy* copy);
// File-format options sheet on `copy`: non-zero after OK.
int EditFileFormatOptions(HWND owner, ChannelCopy* copy);
// Image-processing options sheet (monitor page first) on `copy`: non-zero after OK.
int RunImageOptionsForChannel(HWND owner, ChannelCopy* copy);
// New-channel wizard: adds the channel to the working configuration when finished.
void RunNewChannelWizard(HWND owner);
// First-start wizard: non-zero when finished, 0 when cancelled.
int RunSetupWizard(HWND parent);

// Prompt dialog 109: `text` (32 bytes) in and out; 1 after OK, 0 after Cancel.
int PromptText(HWND owner, const char* caption, const char* label, char* text);
// Question boxes: 1 for Yes, else 0; and IDYES, IDNO or IDCANCEL.
int AskYesNo(HWND owner, const char* text, const char* caption);
int AskYesNoCancel(HWND owner, const char* text, const char* caption);

// Character mapping dialog on the copy's tables: mode 0 translation, mode 1
// substitution; 1 after OK, 0 after Cancel (tables and preset index unchanged).
int EditCharTranslation(HWND owner, const char* caption, ChannelCopy* copy);
int EditCharSubstitution(HWND owner, const char* caption, ChannelCopy* copy);

// Folder chooser. `outFolder` receives the chosen full path (at most outBytes - 1
// characters). `optionKind` null: no options; 100: only option1 (delay read) is used;
// otherwise the output folder options. Non-zero when a folder was chosen.
int SelectFolder(HWND owner, const char* caption, const char* startFolder, char* outFolder, size_t outBytes,
                 int32_t* optionKind, int32_t* option1, int32_t* option2, int32_t* option3);

// Macintosh file services registration; nothing when the key cannot be opened.
void RegisterMacTypeCreator(const char* valueName, const char* type, const char* creator, const char* comment);
void RegisterMacExtension(const char* extension, const char* id);
// True when the Macintosh file services are installed (their registry keys exist).
bool AreMacFileServicesPresent();

// Pages of the channel options sheet built beside the sheet: IPTC (dialog 135), Auto
// Printing (301) and Text Block (176).
INT_PTR CALLBACK TextOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AutoPrintPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CaptionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
