// Bytes that no reader can take for a file of its own: a fixed pseudo-random run, the
// same for the same seed, for tests that hand a reader garbage.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

inline std::string RandomBytes(size_t n, uint32_t seed) {
  std::string bytes(n, '\0');
  uint32_t x = seed;
  for (char& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<char>(x >> 24);
  }
  return bytes;
}
