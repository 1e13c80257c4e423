// The texts of the configuration print: the page titles, the lines of one channel's
// block and the lines of one file-purging folder. Stored indices are range-checked: a
// value outside its table prints no text.
#pragma once
#include <cstddef>
#include <cstdint>

struct ChannelRecord;
struct FilePurgeRecord;

constexpr size_t kConfigPrintLineBytes = 1024;
constexpr int kConfigFolderTexts = 5;

// "%s    %s" of a title and the date and time of printing.
void FormatConfigPageTitle(const char* title, const char* dateTime, char* out, size_t size);
// Line `line` (0..15) of a channel's block into `out`; false for a line that prints
// nothing (4, 7, 12 and lines outside the block).
bool FormatChannelPrintLine(const ChannelRecord& channel, int line, char* out, size_t size);
// Line 0 of a block starts at x 50, the others at x 100.
int32_t ConfigLineX(int line);
// The lines of a file-purging folder (name and state, input folder, then only those
// set: count limit, age limit, archive folder) into `lines`; their number.
int FormatPurgeFolderPrintLines(const FilePurgeRecord& folder, char lines[kConfigFolderTexts][kConfigPrintLineBytes]);
// The name of output format `format` on the configuration print; null outside 0..11.
const char* ConfigFormatName(int32_t format);
