// What job-file handling needs of the system: reading the job and alias files,
// writing result files, moving a job's outputs into place, copying and deleting its
// input, and the volumes of the Macintosh file services. The Win32 form works on
// real files and the registry; tests replace it with files held in memory.
#pragma once
#include <cstddef>
#include <cstdint>

#include "server/job_paths.h"
#include "server/mac_path_translation.h"

class JobFileServices : public JobPathProbe {
 public:
  // Reads at most `max` bytes from the start of the file; the number read, or -1
  // when it cannot be opened.
  virtual int64_t ReadFileStart(const char* path, char* buffer, size_t max) = 0;
  // Creates (or empties) the file and writes the bytes; true when all reached it.
  virtual bool WriteWholeFile(const char* path, const void* data, size_t size) = 0;
  virtual bool Exists(const char* path) = 0;
  virtual bool RemoveFile(const char* path) = 0;
  // One rename; an existing `to` is replaced only with `replace`.
  virtual bool RenameFile(const char* from, const char* to, bool replace) = 0;
  // Copies to a name that must not exist yet; true when the whole copy exists.
  virtual bool CopyNewFile(const char* from, const char* to) = 0;
  // The file's size, -1 when it does not exist.
  virtual int64_t FileSize(const char* path) = 0;
  // Creates the folder and its missing parents.
  virtual void CreateFolderPath(const char* path) = 0;
  // Removes an empty folder.
  virtual bool RemoveFolder(const char* path) = 0;
  // Sets the file's last write to the present moment.
  virtual void TouchFile(const char* path) = 0;
  // The volumes of the Macintosh file services (none without them).
  virtual void ReadMacVolumes(MacVolumeList* list) = 0;
};

// The Win32 services (Win32 build only).
JobFileServices& SystemJobFileServices();
