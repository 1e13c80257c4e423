// Runs a fuzz entry point without a fuzzing engine: replays every file named on the
// command line, or, with --runs=N, feeds N inputs made by a fixed-seed generator
// (random lengths, random bytes and mutations of a few interesting seeds).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> MakeInput(std::mt19937& rng) {
  static const std::vector<std::vector<uint8_t>> seeds = {
      {0xFF, 0xD8, 0xFF, 0xE0}, {0x00, 0x05, 'a', 'b', 'c', 'd', 'e', 0x00}, {'C', ':', '\\', 'a', '\\', 0x02, 'x', 0, 'y', 0},
      {'I', 'I', '*', 0}, {'?', 0xA5, '.', 't', 'i', 'f'}};
  std::uniform_int_distribution<int> kind(0, 3), byte(0, 255);
  std::vector<uint8_t> input;
  const size_t length = std::uniform_int_distribution<size_t>(0, kind(rng) == 0 ? 4096 : 600)(rng);
  if (kind(rng) < 2) {
    const auto& seed = seeds[std::uniform_int_distribution<size_t>(0, seeds.size() - 1)(rng)];
    input.resize(length > seed.size() ? length : seed.size());
    size_t at = std::uniform_int_distribution<size_t>(0, input.size() - seed.size())(rng);
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<uint8_t>(byte(rng) < 200 ? 0x20 : byte(rng));
    std::memcpy(&input[at], seed.data(), seed.size());
  } else {
    input.resize(length);
    for (auto& b : input) b = static_cast<uint8_t>(byte(rng));
  }
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 0;
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) {
      runs = std::strtol(argv[i] + 7, nullptr, 10);
      continue;
    }
    std::ifstream in(argv[i], std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(data.data(), data.size());
    ++files;
  }
  std::mt19937 rng(20261227);
  for (long r = 0; r < runs; ++r) {
    std::vector<uint8_t> input = MakeInput(rng);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("%d files, %ld generated inputs: no fault\n", files, runs);
  return 0;
}
