/*
 * Keeps the writers' output and scratch files as byte vectors, each in a Store shared by the file
 * handle and this object. A handle adds only its position, so tests can still read an output after
 * it was closed and released. Creation passes through MayCreate, which can inject a failure, and
 * growth is checked against the total of all stores. The handles belong to MemoryEpsFiles, which
 * deletes them in Release or in its destructor.
 */
#include "memory_eps_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>

struct MemoryEpsFiles::Store {
  std::vector<uint8_t> bytes;
  bool open = true;
  bool scratch = false;
  bool released = false;
  int64_t preallocated = -1;  // the last length announced, -1 when none was
};

namespace {

std::string Folded(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Holds a plain pointer to its owner for the disk limit, so it must not outlive the owner.
class MemoryEpsFile : public EpsOutputFile {
 public:
  MemoryEpsFile(MemoryEpsFiles* owner, std::shared_ptr<MemoryEpsFiles::Store> store)
      : owner_(owner), store_(std::move(store)) {}
  int Write(const void* data, int32_t n) override {
    if (!store_->open || n < 0) return 0;
    const size_t end = position_ + static_cast<size_t>(n);
    // Only growth uses disk room. With 10 bytes stored, position 8 and n = 5, the end is 13 and 3
    // bytes are new. If they don't fit, nothing is written and the position stays.
    if (end > store_->bytes.size()) {
      const int64_t grow = static_cast<int64_t>(end - store_->bytes.size());
      if (owner_->diskBytes_ >= 0 && owner_->UsedBytes() + grow > owner_->diskBytes_) return 0;
      store_->bytes.resize(end);
    }
    if (n) std::memcpy(store_->bytes.data() + position_, data, static_cast<size_t>(n));
    position_ = end;
    return 1;
  }
  int32_t Read(void* data, int32_t n) override {
    if (!store_->open || n < 0) return -1;
    const size_t have = position_ < store_->bytes.size() ? store_->bytes.size() - position_ : 0;
    const size_t take = std::min(have, static_cast<size_t>(n));
    if (take) std::memcpy(data, store_->bytes.data() + position_, take);
    position_ += take;
    return static_cast<int32_t>(take);
  }
  int Seek(int64_t position) override {
    // Seeking to the exact end is allowed, for appending. Going past it fails, so a file never
    // gets a gap.
    if (!store_->open || position < 0 || static_cast<size_t>(position) > store_->bytes.size()) return 0;
    position_ = static_cast<size_t>(position);
    return 1;
  }
  int64_t Size() override { return store_->open ? static_cast<int64_t>(store_->bytes.size()) : -1; }
  // Only records the length: no room is taken, and UsedBytes doesn't change.
  void Preallocate(int64_t bytes) override { store_->preallocated = bytes; }
  int Close() override {
    if (!store_->open) return 0;
    store_->open = false;
    return 1;
  }
  MemoryEpsFiles::Store* store() { return store_.get(); }

 private:
  MemoryEpsFiles* owner_;
  std::shared_ptr<MemoryEpsFiles::Store> store_;
  size_t position_ = 0;
};

MemoryEpsFiles::~MemoryEpsFiles() {
  for (EpsOutputFile* file : live_) delete file;
}

bool MemoryEpsFiles::MayCreate() {
  // Counts down to a single failure. After FailCreation(2) the first call leaves 1 and passes, the
  // second reaches 0 and fails, and later calls pass again.
  if (failCreation_ > 0 && --failCreation_ == 0) return false;
  return true;
}

EpsOutputFile* MemoryEpsFiles::CreateOutput(const char* finalPath) {
  // MayCreate runs first, so a call refused for its name still uses up one step of the countdown.
  if (!MayCreate() || !finalPath || !*finalPath || outputs_.count(Folded(finalPath))) return nullptr;
  auto store = std::make_shared<Store>();
  outputs_[Folded(finalPath)] = store;
  // Keeps the caller's spelling, while the map key is folded.
  order_.push_back(finalPath);
  auto* file = new MemoryEpsFile(this, store);
  live_.push_back(file);
  return file;
}

int MemoryEpsFiles::IsNameTaken(const char* path) {
  const std::string name = Folded(path);
  if (outputs_.count(name)) return 1;
  for (const std::string& e : existing_)
    if (Folded(e) == name) return 1;
  return 0;
}

EpsOutputFile* MemoryEpsFiles::CreateScratch(const char*) {
  if (!MayCreate()) return nullptr;
  auto store = std::make_shared<Store>();
  store->scratch = true;
  // Scratch files have no name, so this list is the only way to count them. Entries stay after
  // release.
  scratch_.push_back(store);
  ++scratchMade_;
  auto* file = new MemoryEpsFile(this, store);
  live_.push_back(file);
  return file;
}

void MemoryEpsFiles::Release(EpsOutputFile* file) {
  auto it = std::find(live_.begin(), live_.end(), file);
  // The search compares pointers without following them, so a null or already released file is
  // ignored.
  if (it == live_.end()) return;
  auto* own = static_cast<MemoryEpsFile*>(file);
  own->store()->open = false;
  own->store()->released = true;
  // Gives a scratch file's room back to the disk. An output keeps its bytes for the tests and
  // still counts as used.
  if (own->store()->scratch) own->store()->bytes.clear();
  live_.erase(it);
  delete file;
}

void MemoryEpsFiles::AddExisting(const std::string& path) { existing_.push_back(path); }

const std::vector<uint8_t>* MemoryEpsFiles::Output(const std::string& path) const {
  auto it = outputs_.find(Folded(path));
  // Points into the live store, so later writes show through it. Outputs are never removed, so it
  // stays valid as long as this object.
  return it == outputs_.end() ? nullptr : &it->second->bytes;
}

int64_t MemoryEpsFiles::Preallocated(const std::string& path) const {
  auto it = outputs_.find(Folded(path));
  return it == outputs_.end() ? -1 : it->second->preallocated;
}

int MemoryEpsFiles::OpenFiles() const {
  int n = 0;
  for (const auto& entry : outputs_) n += entry.second->open ? 1 : 0;
  for (const auto& store : scratch_) n += store->open ? 1 : 0;
  return n;
}

int MemoryEpsFiles::LiveScratchFiles() const {
  int n = 0;
  for (const auto& store : scratch_) n += store->released ? 0 : 1;
  return n;
}

int64_t MemoryEpsFiles::UsedBytes() const {
  int64_t n = 0;
  for (const auto& entry : outputs_) n += static_cast<int64_t>(entry.second->bytes.size());
  for (const auto& store : scratch_) n += static_cast<int64_t>(store->bytes.size());
  return n;
}
