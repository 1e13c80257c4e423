// The EPS writers' files in memory, for tests, fuzzing and benchmarks: outputs kept by
// name in the order they were created (as the job file set would rename them), scratch
// files counted while they live, names that count as taken on "disk", and a disk of a
// given size that fills up.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "image/eps_files.h"

class MemoryEpsFiles : public EpsFileServices {
 public:
  // `diskBytes` below 0: no limit.
  explicit MemoryEpsFiles(int64_t diskBytes = -1) : diskBytes_(diskBytes) {}
  ~MemoryEpsFiles() override;

  EpsOutputFile* CreateOutput(const char* finalPath) override;
  int IsNameTaken(const char* path) override;
  EpsOutputFile* CreateScratch(const char* prefix) override;
  void Release(EpsOutputFile* file) override;

  // A file that exists before the job (its name is taken; it is never written).
  void AddExisting(const std::string& path);
  // Creating the n-th file from now fails (n from 1); 0 never.
  void FailCreation(int n) { failCreation_ = n; }

  // The bytes of an output, or null.
  const std::vector<uint8_t>* Output(const std::string& path) const;
  // The length last announced for an output's room, or -1.
  int64_t Preallocated(const std::string& path) const;
  // The outputs in creation order.
  const std::vector<std::string>& OutputOrder() const { return order_; }
  int OpenFiles() const;        // files created and not closed
  int LiveScratchFiles() const; // scratch files not yet released
  int ScratchFilesMade() const { return scratchMade_; }
  int64_t UsedBytes() const;

  struct Store;  // one file's bytes

 private:
  bool MayCreate();
  friend class MemoryEpsFile;
  int64_t diskBytes_;
  int failCreation_ = 0;
  int scratchMade_ = 0;
  std::vector<std::string> existing_;
  std::vector<std::string> order_;
  std::map<std::string, std::shared_ptr<Store>> outputs_;
  std::vector<std::shared_ptr<Store>> scratch_;
  std::vector<EpsOutputFile*> live_;
};
