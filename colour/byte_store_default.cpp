// The native build has no file layer: its default store holds no files and refuses
// every write. Tests and tools install a store of their own.
#include "colour/byte_store.h"

namespace {

class NoFileStore final : public ByteStore {
 public:
  int Stat(const char*, FileStamp*) override { return 0; }
  int64_t Read(const char*, int64_t, void*, int64_t) override { return -1; }
  int WriteReplacing(const char*, const ByteSpan*, int) override { return 0; }
};

}  // namespace

ByteStore* DefaultColourByteStore() {
  static NoFileStore store;
  return &store;
}
