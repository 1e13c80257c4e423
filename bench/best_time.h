// The timing of the kernel benchmarks: the best wall-clock time of several runs.
#pragma once
#include <chrono>

template <typename Body>
double BestSeconds(int repeats, Body body) {
  double best = 1e9;
  for (int i = 0; i < repeats; ++i) {
    const auto start = std::chrono::steady_clock::now();
    body();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (s < best) best = s;
  }
  return best;
}
