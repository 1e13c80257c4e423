// Scans a folder of 10,000 files with ScanFolderFiles and with a bare
// FindFirstFileA/FindNextFileA loop, alternately, and prints the best time of each
// and their ratio. Run by hand: folder_scan_bench [folder] (default: a folder in TEMP,
// filled once and kept for later runs).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/folder_scan.h"

namespace {

// Both scans count the files of one folder, and main keeps the shortest time of each over all
// rounds. The helper reports entries through the CountFile callback, while the bare loop applies
// its own test to each entry. The two counts must agree for the ratio to compare equal work, so
// they also decide the exit code.
constexpr int kFiles = 10000;
constexpr int kRounds = 15;

double Now() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Files already present are skipped, so a later run creates just the missing ones. Each gets one
// byte because ScanBare leaves out entries of size zero.
void FillFolder(const std::string& folder) {
  CreateDirectoryA(folder.c_str(), nullptr);
  for (int i = 0; i < kFiles; ++i) {
    char name[MAX_PATH];
    std::snprintf(name, sizeof name, "%s\\image%05d.tif", folder.c_str(), i);
    if (GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES) continue;
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, "x", 1, &written, nullptr);
    CloseHandle(file);
  }
}

// The last argument is the address of the caller's int, passed through ScanFolderFiles untyped. A
// call with a null name adds nothing to the count.
int CountFile(const char* name, int, FileTimeValue, const char*, void* count) {
  if (name) ++*static_cast<int*>(count);
  return 0;
}

int ScanWithHelper(const std::string& folder) {
  int count = 0;
  ScanFolderFiles(folder.c_str(), &CountFile, &count);
  return count;
}

int ScanBare(const std::string& folder) {
  int count = 0;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  // FindFirstFileA has already delivered an entry, so the body must run before the first
  // FindNextFileA.
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && found.nFileSizeLow != 0) ++count;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = argc > 1 ? argv[1] : std::string(temp) + "platewell_scan_bench";
  FillFolder(folder);
  double bestHelper = 1e9, bestBare = 1e9;
  int helperCount = 0, bareCount = 0;
  for (int round = 0; round < kRounds; ++round) {
    double start = Now();
    helperCount = ScanWithHelper(folder);
    // The minimum is kept because other activity on the machine can only lengthen a round.
    bestHelper = std::min(bestHelper, Now() - start);
    start = Now();
    bareCount = ScanBare(folder);
    bestBare = std::min(bestBare, Now() - start);
  }
  std::printf("files: ScanFolderFiles %d, bare loop %d\n", helperCount, bareCount);
  std::printf("ScanFolderFiles: %.2f ms\nFindFirstFileA/FindNextFileA: %.2f ms\nratio: %.3f\n", bestHelper * 1000.0,
              bestBare * 1000.0, bestHelper / bestBare);
  // The counts are overwritten in every round, so this compares those of the last one.
  return helperCount == bareCount ? 0 : 1;
}
