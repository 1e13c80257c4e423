// How image loading opens and closes the input file set of a load: through the input
// file set layer in the product (shared mappings, open retries); natively the file is
// read into memory. Tests and fuzzing install their own opener.
#pragma once
#include "base/input_file_set.h"

struct LoadFileSetFunctions {
  int (*open)(InputFileSet* set, const char* path);  // 1 open, 0 failure
  int (*close)(InputFileSet* set);
};

// nullptr restores the build's default.
void SetLoadFileSetFunctions(const LoadFileSetFunctions* functions);
const LoadFileSetFunctions& GetLoadFileSetFunctions();
const LoadFileSetFunctions& DefaultLoadFileSetFunctions();

// A set over bytes in memory (one file, data start from FindImageDataOffset); the set
// refers to `bytes`, which must outlive it. For openers that serve memory.
void OpenMemoryFileSet(InputFileSet* set, const uint8_t* bytes, int32_t size, char* path);
