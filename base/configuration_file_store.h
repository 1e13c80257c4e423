// The Win32 side of the configuration store's services: the file store over the
// file record layer and the closing of a channel's folder change notification.
// Win32 build only.
#pragma once
#include <cstdint>

#include "base/configuration_services.h"

// The process-wide file store: whole-file reads with 12 attempts 200 ms apart,
// replacement through a checked temporary file moved into place with write-through.
ConfigurationFileStore* GetWin32ConfigurationFileStore();
// Closes a folder change notification handle.
void CloseFolderChangeNotification(intptr_t handle);
