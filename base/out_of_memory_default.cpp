// Native build: the out-of-memory stop ends the process at once.
#include <cstdlib>

#include "memory.h"

namespace {
[[noreturn]] void AbortOnOutOfMemory(size_t) { std::abort(); }
}  // namespace

OutOfMemoryStop DefaultOutOfMemoryStop() { return &AbortOnOutOfMemory; }
