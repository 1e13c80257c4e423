// The files the EPS and DCS writers work on. An output file of the job (the EPS, the
// DCS master, each DCS 1.0 plate) is created through the job's file set, under its
// temporary name, and renamed by the job when everything succeeded; scratch files
// (the DCS 2.0 plates and the proof body before they are copied into the master) live
// in the temporary folder and are deleted by the writer on every path.
//
// The product build works on file records (GetJobEpsFileServices); tests, fuzzing and
// benchmarks give the writers files in memory or on plain streams.
#pragma once
#include <cstdint>

class EpsOutputFile {
 public:
  virtual ~EpsOutputFile() = default;
  // Writes n bytes at the current position; 1 when all were written.
  virtual int Write(const void* data, int32_t n) = 0;
  // Reads up to n bytes at the current position into `data`; the bytes read, -1 on error.
  virtual int32_t Read(void* data, int32_t n) = 0;
  // Moves to `position` from the start; 1 when there.
  virtual int Seek(int64_t position) = 0;
  // Bytes in the file; -1 on error.
  virtual int64_t Size() = 0;
  // Says that the file will hold `bytes` when complete, so that room for them can be set
  // aside at once rather than found block by block as the writes come. Only a hint: the
  // file still holds what is written, and nothing fails by it.
  virtual void Preallocate(int64_t bytes) { (void)bytes; }
  // 1 when every byte reached the file and it closed cleanly. Called once.
  virtual int Close() = 0;
};

class EpsFileServices {
 public:
  virtual ~EpsFileServices() = default;
  // A new output of the job under `finalPath` (registered with the job's file set in
  // the order of the calls), or null when it cannot be created.
  virtual EpsOutputFile* CreateOutput(const char* finalPath) = 0;
  // 1 when `path` names a file on disk or a name this job has chosen.
  virtual int IsNameTaken(const char* path) = 0;
  // A new, empty scratch file whose name begins with `prefix` (three characters), or
  // null.
  virtual EpsOutputFile* CreateScratch(const char* prefix) = 0;
  // Closes the file when Close was not called, frees it, and deletes a scratch file.
  virtual void Release(EpsOutputFile* file) = 0;
};

// The product's services over the current job file set and the temporary folder; null
// in the native build, which has no file records (every writer then fails at once).
EpsFileServices* GetJobEpsFileServices();
