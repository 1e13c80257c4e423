// Purges a folder of 10,000 aged files with PurgeFolderFiles (age rule) and deletes a
// copy of the same folder with a bare FindFirstFileA/FindNextFileA/DeleteFileA loop,
// taking turns at going first, and prints the best time of each and their ratio. Run by hand:
// file_purge_bench [folder] (default: folders in TEMP, filled anew for every round).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "server/file_purge.h"

namespace {

constexpr int kFiles = 10000;
constexpr int kRounds = 5;
constexpr uint64_t kTenDays = 10ull * 1440 * 600000000ull;

double Now() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

uint64_t FileTimeNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

// kFiles files of one byte, last written ten days ago.
void FillFolder(const std::string& folder) {
  CreateDirectoryA(folder.c_str(), nullptr);
  const uint64_t old = FileTimeNow() - kTenDays;
  const FILETIME stamp{static_cast<DWORD>(old), static_cast<DWORD>(old >> 32)};
  for (int i = 0; i < kFiles; ++i) {
    char name[MAX_PATH];
    std::snprintf(name, sizeof name, "%s\\image%05d.tif", folder.c_str(), i);
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, "x", 1, &written, nullptr);
    SetFileTime(file, nullptr, nullptr, &stamp);
    CloseHandle(file);
  }
}

void BareDelete(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    DeleteFileA((folder + "\\" + found.cFileName).c_str());
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

int Purge(const std::string& folder) {
  PurgeRun run;
  run.files = &SystemPurgeFileSystem();
  run.now = FileTimeNow();
  PurgeRules rules;
  rules.byAge = 1;
  rules.days = 5;
  return PurgeFolderFiles(run, folder.c_str(), "", rules);
}

}  // namespace

int main(int argc, char** argv) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string base = argc > 1 ? argv[1] : std::string(temp) + "platewell_purge_bench";
  CreateDirectoryA(base.c_str(), nullptr);
  const std::string ours = base + "\\purged", bare = base + "\\bare";
  double best[2] = {1e9, 1e9};
  for (int round = 0; round < kRounds; ++round) {
    FillFolder(ours);
    FillFolder(bare);
    Sleep(3000);  // the disk writes out the new files before either side is timed
    // The side that goes first meets more of that writing still going on: they take
    // turns at going first.
    int disposed = kFiles;
    for (int side = 0; side < 2; ++side) {
      const bool purge = (side + round) % 2 == 0;
      const double start = Now();
      if (purge) {
        disposed = Purge(ours);
      } else {
        BareDelete(bare);
      }
      double& slot = best[purge ? 0 : 1];
      slot = std::min(slot, Now() - start);
    }
    if (disposed != kFiles) std::printf("round %d: %d files purged of %d\n", round, disposed, kFiles);
  }
  std::printf("PurgeFolderFiles  %8.3f s for %d files\n", best[0], kFiles);
  std::printf("bare delete loop  %8.3f s\n", best[1]);
  std::printf("ratio             %8.2f (goal: at most 1.20)\n", best[0] / best[1]);
  RemoveDirectoryA(ours.c_str());
  RemoveDirectoryA(bare.c_str());
  RemoveDirectoryA(base.c_str());
  return 0;
}
