/*
 * Opens the counter's INI file through ProfileIniStore and waits by sleeping.
 */
#include <windows.h>

#include "base/ini_access.h"
#include "server/counter_store.h"

std::unique_ptr<IniStore> OpenCounterStore(const char* iniPath) { return std::make_unique<ProfileIniStore>(iniPath); }

void WaitCounterSecond(void*) { Sleep(1000); }
