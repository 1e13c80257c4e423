// The decoders of EPS image text over any bytes, and the encoders' text decoded back
// to the bytes they were given, split across calls where the input says.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/eps_encoding.h"

// Feeds the input as text to both decoders, then as binary to each encoder in two calls and back
// again. The second call continues from the counter or Ascii85 state the first one leaves, and it
// alone passes 1 as the last argument. A length over its bound or a changed byte aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const int64_t n = static_cast<int64_t>(size);
  // One z in Ascii85 stands for four zero bytes, so n characters can decode to 4 * n bytes.
  std::vector<uint8_t> out(4 * size + 8);
  if (DecodeHexText(out.data(), text, n) > n / 2) std::abort();
  if (DecodeAscii85(out.data(), text, n) > 4 * n) std::abort();

  // The modulus is size + 1 so that either part can be empty: with size 3, a first byte of 7 gives
  // split 3.
  const size_t split = size ? data[0] % (size + 1) : 0;
  int32_t counter = size > 1 ? data[1] % 70 : 0;
  std::vector<char> hex(static_cast<size_t>(HexTextCapacity(n)) + 4);
  int64_t length = EncodeHexText(&counter, hex.data(), data, static_cast<int64_t>(split), 0);
  length += EncodeHexText(&counter, hex.data() + length, data + split, static_cast<int64_t>(size - split), 1);
  if (length > HexTextCapacity(n) || DecodeHexText(out.data(), hex.data(), length) != n ||
      (size && std::memcmp(out.data(), data, size) != 0))
    std::abort();

  Ascii85EncoderState state;
  StartAscii85(&state);
  std::vector<char> a85(static_cast<size_t>(Ascii85TextCapacity(n)) + 8);
  length = EncodeAscii85(&state, a85.data(), data, static_cast<int64_t>(split), 0);
  if (length > Ascii85TextCapacity(static_cast<int64_t>(split))) std::abort();
  const int64_t rest = EncodeAscii85(&state, a85.data() + length, data + split, static_cast<int64_t>(size - split), 1);
  if (rest > Ascii85TextCapacity(static_cast<int64_t>(size - split))) std::abort();
  length += rest;
  if (DecodeAscii85(out.data(), a85.data(), length) != n || (size && std::memcmp(out.data(), data, size) != 0))
    std::abort();
  return 0;
}
