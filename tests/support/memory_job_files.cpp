/*
 * Answers the job-file calls from a map of files and sets of folders and links, all looked up by a
 * case-folded path. Each file also keeps the name it was last stored under, so tests can check
 * spelling apart from identity. Calls that succeed in writing, deleting, moving or copying a file,
 * or in removing a folder, add a line to changes with the paths as the caller gave them.
 */
#include "tests/support/memory_job_files.h"

#include <cstring>

#include "server/case_fold.h"

// Entries of failMovesTo must be in this folded form, since RenameFile looks up Key(to) there.
std::string MemoryJobFiles::Key(const std::string& path) {
  CaseFoldTable fold;
  BuildWindows1252CaseFold(&fold);
  std::string key = path;
  for (char& c : key) c = static_cast<char>(fold.upper[static_cast<unsigned char>(c)]);
  return key;
}

void MemoryJobFiles::Put(const std::string& path, const std::string& bytes) { files_[Key(path)] = File{path, bytes}; }

bool MemoryJobFiles::Has(const std::string& path) const { return files_.count(Key(path)) != 0; }

std::string MemoryJobFiles::Get(const std::string& path) const {
  auto found = files_.find(Key(path));
  return found == files_.end() ? std::string() : found->second.bytes;
}

std::string MemoryJobFiles::StoredName(const std::string& path) const {
  auto found = files_.find(Key(path));
  return found == files_.end() ? std::string() : found->second.name;
}

// The order is that of the folded keys, not of creation.
std::vector<std::string> MemoryJobFiles::Files() const {
  std::vector<std::string> names;
  for (const auto& file : files_) names.push_back(file.second.name);
  return names;
}

int64_t MemoryJobFiles::ReadFileStart(const char* path, char* buffer, size_t max) {
  auto found = files_.find(Key(path));
  if (found == files_.end()) return -1;
  // Copies at most max bytes and adds no terminator. An empty file gives 0, a missing one -1.
  const size_t n = found->second.bytes.size() < max ? found->second.bytes.size() : max;
  std::memcpy(buffer, found->second.bytes.data(), n);
  return static_cast<int64_t>(n);
}

bool MemoryJobFiles::WriteWholeFile(const char* path, const void* data, size_t size) {
  changes.push_back(std::string("write ") + path);
  Put(path, std::string(static_cast<const char*>(data), size));
  return true;
}

// Folders count too, so a copy, or a move without replace, onto a folder's path fails.
bool MemoryJobFiles::Exists(const char* path) { return Has(path) || folders_.count(Key(path)) != 0; }

bool MemoryJobFiles::RemoveFile(const char* path) {
  if (!files_.erase(Key(path))) return false;
  changes.push_back(std::string("delete ") + path);
  return true;
}

bool MemoryJobFiles::RenameFile(const char* from, const char* to, bool replace) {
  auto found = files_.find(Key(from));
  if (found == files_.end() || failMovesTo.count(Key(to)) || (!replace && Exists(to))) return false;
  // Copied out because erasing invalidates the iterator. Erasing before storing matters when
  // replace is set and just the case changes: both names share one key, and the other order would
  // delete the moved file.
  File file = found->second;
  files_.erase(found);
  file.name = to;
  files_[Key(to)] = file;
  changes.push_back(std::string("move ") + from + " > " + to);
  return true;
}

bool MemoryJobFiles::CopyNewFile(const char* from, const char* to) {
  auto found = files_.find(Key(from));
  if (failCopies || found == files_.end() || Exists(to)) return false;
  std::string bytes = found->second.bytes;
  // With shortCopies, "abc" arrives as "ab" and the call still returns true, so only a check of
  // the size or content can notice.
  if (shortCopies && !bytes.empty()) bytes.pop_back();
  Put(to, bytes);
  changes.push_back(std::string("copy ") + from + " > " + to);
  return true;
}

int64_t MemoryJobFiles::FileSize(const char* path) {
  auto found = files_.find(Key(path));
  return found == files_.end() ? -1 : static_cast<int64_t>(found->second.bytes.size());
}

// Records just this path; its parents are not added.
void MemoryJobFiles::CreateFolderPath(const char* path) { folders_.insert(Key(path)); }

bool MemoryJobFiles::RemoveFolder(const char* path) {
  const std::string key = Key(path);
  if (!folders_.count(key)) return false;
  for (const auto& file : files_) {
    // The added backslash keeps a sibling such as JOBS from counting as content of JOB. In the
    // loop below it also keeps the folder from matching itself.
    if (file.first.compare(0, key.size() + 1, key + "\\") == 0) return false;
  }
  for (const std::string& folder : folders_) {
    if (folder.compare(0, key.size() + 1, key + "\\") == 0) return false;
  }
  folders_.erase(key);
  changes.push_back(std::string("remove ") + path);
  return true;
}
