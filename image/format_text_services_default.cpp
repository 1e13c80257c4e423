// The text services of the core build: the base character maps; the comparison and
// the date texts keep the layer's defaults (the locale's are the product's).
#include "base/char_conversion.h"
#include "format_services.h"
#include "metadata_text_services.h"

void InstallImageTextServices() {
  MetadataTextServices services = GetMetadataTextServices();
  services.mapTextCrLfToCr = MapTextCrLfToCr;
  services.mapTextCrToCrLf = MapTextCrToCrLf;
  SetMetadataTextServices(&services);
}
