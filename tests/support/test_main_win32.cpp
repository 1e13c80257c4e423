// Test entry point of the Win32 test executables: a child role when the command line
// asks for one, else the whole GoogleTest run.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "child_modes.h"

namespace {

// --probe-handle=N,INDEX: exits 1 when handle N is open in this process on the file
// whose file index is INDEX, 0 when it is not.
int ProbeHandle(const char* value) {
  char* rest = nullptr;
  HANDLE handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(value, &rest, 10)));
  const unsigned long long index = std::strtoull(rest + 1, nullptr, 10);
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return 0;
  return ((static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow) == index ? 1 : 0;
}

// --hold-mutex=NAME: takes the named mutex, creates the event NAME + "READY", and
// keeps the mutex until the event NAME + "DONE" is set (at most 30 s).
int HoldMutex(const std::string& name, bool abandon) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  if (!mutex || WaitForSingleObject(mutex, 30000) != WAIT_OBJECT_0) return 2;
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, (name + "READY").c_str());
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, (name + "DONE").c_str());
  SetEvent(ready);
  if (abandon) return 0;  // ends holding the mutex: it becomes abandoned
  WaitForSingleObject(done, 30000);
  ReleaseMutex(mutex);
  return 0;
}

bool Starts(const char* arg, const char* prefix, const char** value) {
  size_t n = std::strlen(prefix);
  if (std::strncmp(arg, prefix, n) != 0) return false;
  *value = arg + n;
  return true;
}

}  // namespace

int RunChildMode(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* value;
    if (Starts(argv[i], "--probe-handle=", &value)) return ProbeHandle(value);
    if (Starts(argv[i], "--hold-mutex=", &value)) return HoldMutex(value, false);
    if (Starts(argv[i], "--abandon-mutex=", &value)) return HoldMutex(value, true);
  }
  return -1;
}

int main(int argc, char** argv) {
  int child = RunChildMode(argc, argv);
  if (child >= 0) return child;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
