#include "image_diagnostics.h"

#include <cstring>

namespace {

// The most recent text, kept to a fixed size: older lines are dropped from the front.
constexpr size_t kCapacity = 4096;
char g_text[kCapacity];
size_t g_length = 0;

}  // namespace

void AppendImageDiagnostic(const char* line) {
  if (!line) return;
  size_t n = std::strlen(line);
  if (n >= kCapacity) line += n - (kCapacity - 1), n = kCapacity - 1;
  if (g_length + n >= kCapacity) {
    const size_t drop = g_length + n - (kCapacity - 1);
    std::memmove(g_text, g_text + drop, g_length - drop);
    g_length -= drop;
  }
  std::memcpy(g_text + g_length, line, n);
  g_length += n;
  g_text[g_length] = 0;
}

const char* GetImageDiagnosticText() { return g_text; }

void ClearImageDiagnosticText() {
  g_length = 0;
  g_text[0] = 0;
}
