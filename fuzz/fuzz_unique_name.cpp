// The unique-name fitter: arbitrary paths, limits, flags and an existence probe that
// answers from the input, so every counter path is reached.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/unique_name.h"

namespace {

struct ProbeState {
  const uint8_t* answers;
  size_t count;
  size_t next;
};

int Probe(const char* path, void* context) {
  if (std::strlen(path) > 255) std::abort();
  auto* s = static_cast<ProbeState*>(context);
  if (s->count == 0) return 0;
  // Answers "taken" until the input runs out, then for a long run, then free.
  const bool taken = s->next < 2000 ? (s->answers[s->next % s->count] & 1) || s->next < 1000 : false;
  ++s->next;
  return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int maxLength = static_cast<int8_t>(data[0]) * 2;
  const int keepEnd = data[1] & 1;
  const bool probe = data[1] & 2;
  // The separator is taken from the end of the input, the path from its start.
  char separator[8] = {0};
  size_t separatorLength = (data[1] >> 4) & 7;
  if (separatorLength > size - 3) separatorLength = size - 3;
  std::memcpy(separator, data + size - separatorLength, separatorLength);
  SetUniqueNameSeparator(separator);
  char path[256];
  const size_t n = size - 3 < 255 ? size - 3 : 255;
  std::memcpy(path, data + 3, n);
  path[n] = 0;
  char before[256];
  std::memcpy(before, path, sizeof path);
  ProbeState state{data + 3, n, 0};
  const int r = FitUniqueFileName(path, maxLength, keepEnd, probe ? &Probe : nullptr, &state);
  if (r == 0 && std::memcmp(before, path, std::strlen(before) + 1) != 0) std::abort();
  if (r != 0 && (std::strlen(path) > 255 || r != static_cast<int>(std::strlen(path)) + 1)) std::abort();
  SetUniqueNameSeparator("-");
  return 0;
}
