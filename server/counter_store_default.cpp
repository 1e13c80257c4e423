// The native build's counter store: values kept in memory for the process, by path.
#include <map>
#include <string>
#include <tuple>

#include "server/counter_store.h"

namespace {

using Values = std::map<std::tuple<std::string, std::string, std::string>, std::string>;

// The map is built on the first call and outlives the store objects, so a value written through
// one object is found by a later one opened with the same path text.
Values& StoredValues() {
  static Values values;
  return values;
}

class MemoryCounterStore : public IniStore {
 public:
  explicit MemoryCounterStore(const char* path) : path_(path) {}
  // Copies at most room - 1 characters plus the NUL and answers the copied length, so a stored
  // "12345" with room 4 gives "123" and 3. The room must be at least 1, because room - 1 would
  // wrap round at 0.
  size_t ReadValue(const char* section, const char* key, const char* fallback, char* out, size_t room) override {
    auto found = StoredValues().find({path_, section, key});
    std::string value = found == StoredValues().end() ? fallback : found->second;
    if (value.size() > room - 1) value.resize(room - 1);
    value.copy(out, value.size());
    out[value.size()] = 0;
    return value.size();
  }
  bool WriteValue(const char* section, const char* key, const char* value) override {
    StoredValues()[{path_, section, key}] = value;
    return true;
  }

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<IniStore> OpenCounterStore(const char* iniPath) { return std::make_unique<MemoryCounterStore>(iniPath); }

void WaitCounterSecond(void*) {}
