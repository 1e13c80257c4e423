// The two registrations of single Macintosh types and extensions that the channel
// options sheet and the first-start wizard make, through the file services layer.
#include "base/mac_registration.h"
#include "platform/mac_file_services/mac_file_services.h"
#include "setup/setup_dialogs_win32.h"

void RegisterMacTypeCreator(const char* valueName, const char* type, const char* creator, const char* comment) {
  char data[kMacRegistrationDataBytes];
  const size_t size = FormTypeCreatorData(data, sizeof data, type, creator, comment);
  if (size && valueName && valueName[0]) WriteMacFileParameter(kMacFileTypeCreatorsKey, valueName, data, size);
}

void RegisterMacExtension(const char* extension, const char* id) {
  char name[64];
  char data[kMacRegistrationDataBytes];
  const size_t size = FormExtensionData(data, sizeof data, id);
  if (size && FormExtensionValueName(name, sizeof name, extension)) {
    WriteMacFileParameter(kMacFileExtensionsKey, name, data, size);
  }
}

bool AreMacFileServicesPresent() { return MacFileServicesAvailable(); }
