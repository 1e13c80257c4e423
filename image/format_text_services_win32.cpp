// The text services of the product: the base character maps, the locale's comparison
// ignoring case and its date and time texts; and the file record layer as the reader
// of metadata files and side streams.
#include "base/char_conversion.h"
#include "base/date_texts.h"
#include "base/locale_text.h"
#include "file_record_io.h"
#include "format_services.h"
#include "metadata_text_services.h"

void InstallImageTextServices() {
  MetadataTextServices services{};
  services.mapTextCrLfToCr = MapTextCrLfToCr;
  services.mapTextCrToCrLf = MapTextCrToCrLf;
  services.compareTextNoCase = CompareTextNoCase;
  services.formatIptcDate = FormatIptcDate;
  services.formatIptcTime = FormatIptcTime;
  services.formatShortDate = FormatShortDate;
  services.formatLocalTime = FormatLocalTime;
  SetMetadataTextServices(&services);
  InstallFileRecordMetadataReader();
}
