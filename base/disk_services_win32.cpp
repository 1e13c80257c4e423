// Free space and drive capacities from the Win32 volume queries.
#include <windows.h>

#include <cstdio>

#include "disk_services.h"

namespace {

bool QueryFreeBytes(const char* folder, uint64_t* freeBytes, void*) {
  ULARGE_INTEGER available, total, totalFree;
  // A null folder asks about the current directory's disk, which is what "" means to a
  // FreeSpaceQuery. `available` respects the caller's quota, totalFree does not.
  if (!GetDiskFreeSpaceExA(folder[0] ? folder : nullptr, &available, &total, &totalFree)) return false;
  *freeBytes = available.QuadPart;
  return true;
}

double FixedDriveCapacity(const char* root) {
  if (GetDriveTypeA(root) != DRIVE_FIXED) return -1.0;
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) return -1.0;
  // The first factor becomes a double so that the product is not formed in 32 bits, where 4 GB or
  // more would wrap.
  return static_cast<double>(bytesPerSector) * sectorsPerCluster * totalClusters;
}

}  // namespace

int32_t GetFreeDiskBytes(const char* path) { return GetFreeDiskBytes(path, &QueryFreeBytes, nullptr); }

char FindLargestFixedDrive() {
  double capacity[26];
  const DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    char root[8];
    std::snprintf(root, sizeof root, "%c:\\", 'A' + i);
    // Bit i stands for drive 'A' + i, so bit 2 is C:. The -1 makes PickLargestDrive pass over the
    // letter.
    capacity[i] = (drives & (1u << i)) ? FixedDriveCapacity(root) : -1.0;
  }
  return PickLargestDrive(capacity);
}
