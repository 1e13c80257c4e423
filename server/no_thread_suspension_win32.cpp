// The program never suspends or resumes a thread: the engine is held cooperatively at
// its run gate. The static threads runtime still refers to SuspendThread and
// ResumeThread (for an asynchronous thread cancel the program never asks for); these
// definitions of the two import slots take the place of the system's, so the program
// imports neither and any such call is refused.
#include <windows.h>

namespace {

DWORD WINAPI RefuseThreadSuspension(HANDLE) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return static_cast<DWORD>(-1);
}

}  // namespace

extern "C" {
DWORD(WINAPI* __imp_SuspendThread)(HANDLE) = RefuseThreadSuspension;
DWORD(WINAPI* __imp_ResumeThread)(HANDLE) = RefuseThreadSuspension;
}
