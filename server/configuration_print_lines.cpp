/*
 * Turns a channel record or a file-purging record into the text lines of a printout. A channel
 * line is looked up by its number, first in a table of folder lines, then in a table of colour
 * conversions, and last in a switch for the lines with a layout of their own. Labels come from the
 * language strings, and stored numbers pass through bounded tables. The functions write only into
 * the caller's buffers and keep no state.
 */
#include "server/configuration_print_lines.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "base/channel_record.h"
#include "base/file_purge_record.h"
#include "base/language_strings.h"

namespace {

// Indexed by the stored output format, so the order is fixed; formats 1 to 3 share one name, as do
// 10 and 11.
const char* const kFormatNames[] = {"TIFF", "JPEG", "JPEG", "JPEG", "EPS", "DCS 1", "DCS 2", "Macintosh Pict",
                                    "GIF", "Windows BMP", "IPTC Newsphoto", "IPTC Newsphoto"};
constexpr const char* kChannelWord = "Channel";
constexpr const char* kArchiveServerText = "Glimmerdesk Server";

const LanguageKey kRoutingKinds[] = {IDS_NOSUB, IDS_CATSUB, IDS_NAMESUB, IDS_MONTHSUB, IDS_WEEKSUB};
const LanguageKey kQualities[] = {IDS_JPEGQUALITY1, IDS_JPEGQUALITY2, IDS_JPEGQUALITY3,
                                  IDS_JPEGQUALITY4, IDS_JPEGQUALITY5, IDS_JPEGQUALITY6};
const LanguageKey kPreviews[] = {IDS_EPSPREVIEW1, IDS_EPSPREVIEW2, IDS_EPSPREVIEW3};
const LanguageKey kPhotoCdSizes[] = {IDS_PCDSIZE1, IDS_PCDSIZE2, IDS_PCDSIZE3,
                                     IDS_PCDSIZE4, IDS_PCDSIZE5, IDS_PCDSIZE6};

template <size_t N>
const char* TableText(const LanguageKey (&table)[N], int32_t index) {
  // N comes from the array itself, so a longer table needs no change here. The negative test has
  // to precede the cast, which would turn -1 into a huge number.
  return index >= 0 && static_cast<size_t>(index) < N ? LanguageText(table[index]) : "";
}

// A target colour's name: 0 B/W, 1 RGB, 3 CMYK; none for 2 and other values.
const char* TargetName(int32_t target) {
  if (target == 0) return LanguageText(IDS_BW);
  if (target == 1) return LanguageText(IDS_RGB);
  if (target == 3) return LanguageText(IDS_CMYK);
  return "";
}

// Expands to two arguments, the length and the pointer that "%.*s" takes. strnlen stops at the end
// of the field, so a name filling it without a terminator is not read past. The argument must be
// an array: for a pointer sizeof would give the size of the pointer.
#define FIELD(f) static_cast<int>(strnlen(f, sizeof(f))), f

// The field size is passed separately because the folder arrives as a pointer and FIELD cannot
// measure it.
void FolderLine(char* out, size_t size, LanguageKey label, const char* folder, size_t fieldSize) {
  std::snprintf(out, size, "%s: \t%.*s", LanguageText(label), static_cast<int>(strnlen(folder, fieldSize)), folder);
}

void FormatLine(const ChannelRecord& c, char* out, size_t size) {
  const int32_t format = c.outputFormat;
  const char* name = ConfigFormatName(format);
  std::snprintf(out, size, "%s: \t%s", LanguageText(IDS_FRAMEFILEFORMAT), name ? name : "");
  // Measured from the buffer, not from the result of snprintf, which would exceed the size after a
  // cut. So used stays below size and size - used cannot wrap.
  const size_t used = std::strlen(out);
  // JPEG formats add a quality, while EPS and the two DCS formats add a preview and a quality.
  // Format 2 with encoding 0 gives the label, "JPEG" and the first quality text.
  if (format >= 1 && format <= 3) {
    std::snprintf(out + used, size - used, "\t%s", TableText(kQualities, c.encoding));
  } else if (format >= 4 && format <= 6) {
    std::snprintf(out + used, size - used, "\t%s\t%s", TableText(kPreviews, c.previewMode),
                  TableText(kQualities, c.encoding));
  }
}

void ConversionLine(char* out, size_t size, LanguageKey source, int32_t target, int32_t handling) {
  // The tab and the profile text appear together or not at all; a handling of 0 leaves both empty.
  std::snprintf(out, size, " \t\t%s -> %s%s%s", LanguageText(source), TargetName(target), handling != 0 ? "   \t" : "",
                handling != 0 ? LanguageText(IDS_USEPROFILE) : "");
}

// The folder lines of a channel's block: label and the folder field.
struct FolderLineEntry {
  int line;
  LanguageKey label;
  // Offset and size let one loop read any folder field from the raw bytes of the record, so each
  // row must name the same field in both.
  size_t offset;
  size_t size;
};
const FolderLineEntry kFolderLines[] = {
    {1, IDS_FRAMEINPUT, offsetof(ChannelRecord, inputFolder), sizeof(ChannelRecord::inputFolder)},
    {2, IDS_FRAMEOUTPUT, offsetof(ChannelRecord, outputFolder), sizeof(ChannelRecord::outputFolder)},
    {13, IDS_FRAMEERROR, offsetof(ChannelRecord, errorFolder), sizeof(ChannelRecord::errorFolder)},
    {14, IDS_FRAMEUNKNOWN, offsetof(ChannelRecord, unknownFilesFolder), sizeof(ChannelRecord::unknownFilesFolder)},
    {15, IDS_FRAMEBADROUT, offsetof(ChannelRecord, badRoutingFolder), sizeof(ChannelRecord::badRoutingFolder)},
};

// The conversion lines: the input kind, its target and handling.
struct ConversionLineEntry {
  int line;
  LanguageKey source;
  // Pointers to members, applied to the record being printed, so the table itself is tied to no
  // channel.
  int32_t ChannelRecord::*target;
  int32_t ChannelRecord::*handling;
};
const ConversionLineEntry kConversionLines[] = {
    {9, IDS_BW, &ChannelRecord::targetColourBw, &ChannelRecord::handlingBw},
    {10, IDS_RGB, &ChannelRecord::targetColourRgb, &ChannelRecord::handlingRgb},
    {11, IDS_CMYK, &ChannelRecord::targetColourCmyk, &ChannelRecord::handlingCmyk},
};

}  // namespace

const char* ConfigFormatName(int32_t format) {
  // Format 11 gives the last name, 12 and -1 give null; FormatLine prints an empty name for null.
  return format >= 0 && format < static_cast<int32_t>(sizeof kFormatNames / sizeof kFormatNames[0])
             ? kFormatNames[format]
             : nullptr;
}

void FormatConfigPageTitle(const char* title, const char* dateTime, char* out, size_t size) {
  std::snprintf(out, size, "%s    %s", title, dateTime);
}

int32_t ConfigLineX(int line) { return line == 0 ? 50 : 100; }

bool FormatChannelPrintLine(const ChannelRecord& c, int line, char* out, size_t size) {
  if (size == 0) return false;
  // Emptied first, so a caller that ignores a false answer still finds a valid, empty text.
  out[0] = 0;
  for (const FolderLineEntry& entry : kFolderLines) {
    // The tables come before the switch, so a case for a line number listed in either table would
    // never be reached.
    if (entry.line != line) continue;
    FolderLine(out, size, entry.label, reinterpret_cast<const char*>(&c) + entry.offset, entry.size);
    return true;
  }
  for (const ConversionLineEntry& entry : kConversionLines) {
    if (entry.line != line) continue;
    ConversionLine(out, size, entry.source, c.*entry.target, c.*entry.handling);
    return true;
  }
  switch (line) {
    case 0:
      std::snprintf(out, size, "%s: %.*s        %s", kChannelWord, FIELD(c.name),
                    LanguageText(c.active == 1 ? IDS_ENABLESETUP : IDS_DISABLESETUP));
      return true;
    case 3:
      std::snprintf(out, size, "\t\t\t%s: \t%s", LanguageText(IDS_AUTOROUTE),
                    TableText(kRoutingKinds, c.outputRoutingOptions[0]));
      return true;
    case 5:
      FormatLine(c, out, size);
      return true;
    case 6:
      std::snprintf(out, size, "%s %s%s%s", LanguageText(IDS_PCDSIZELABEL), TableText(kPhotoCdSizes, c.photoCdImagePack),
                    c.imageArchiveServerFlag ? "\t" : "", c.imageArchiveServerFlag ? kArchiveServerText : "");
      return true;
    case 8:
      std::snprintf(out, size, "%s: \t%.*s : %.*s", LanguageText(IDS_PROFILENAME), FIELD(c.profileGroup),
                    FIELD(c.profileName));
      return true;
    default:
      return false;
  }
}

int FormatPurgeFolderPrintLines(const FilePurgeRecord& f, char lines[kConfigFolderTexts][kConfigPrintLineBytes]) {
  // Two fixed lines and up to three optional ones fill exactly kConfigFolderTexts rows, so a
  // further line needs a larger constant. With only the age limit set, rows 0 to 2 are written and
  // 3 is returned.
  int n = 0;
  std::snprintf(lines[n++], kConfigPrintLineBytes, "%s: %.*s        %s", kChannelWord, FIELD(f.name),
                LanguageText(f.enabled ? IDS_ENABLESETUP : IDS_DISABLESETUP));
  FolderLine(lines[n++], kConfigPrintLineBytes, IDS_FRAMEINPUT, f.folder, sizeof f.folder);
  if (f.byLimit) std::snprintf(lines[n++], kConfigPrintLineBytes, "%s \t%i", LanguageText(IDS_ALLOWSIZE), f.limit);
  if (f.byAge) std::snprintf(lines[n++], kConfigPrintLineBytes, "%s \t%i", LanguageText(IDS_REMOVEAFTER), f.days);
  if (f.move) FolderLine(lines[n++], kConfigPrintLineBytes, IDS_COPYTOARCHIVE, f.targetFolder, sizeof f.targetFolder);
  return n;
}
