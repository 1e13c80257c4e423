// Win32 build: the out-of-memory stop raises a software exception of its own code,
// which the crash handler of either thread turns into a restart of the program.
#include <windows.h>

#include "memory.h"

namespace {

[[noreturn]] void RaiseOutOfMemoryException(size_t) {
  RaiseException(kOutOfMemoryException, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  ExitProcess(kOutOfMemoryException);
}

}  // namespace

OutOfMemoryStop DefaultOutOfMemoryStop() { return &RaiseOutOfMemoryException; }
