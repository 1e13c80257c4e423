// Where the counter naming finds "NEXTFILE.INI": the platform's INI file in the
// product; in the native build, which has no INI files, a store held in memory for the
// process, one per path.
#pragma once
#include <memory>

#include "base/ini_store.h"

std::unique_ptr<IniStore> OpenCounterStore(const char* iniPath);
// One second of waiting while another program holds the counter.
void WaitCounterSecond(void* context);
