// A byte stream that lies in memory in pieces (the object data of a file spread over
// many small datasets, say), handed out piece by piece, so that a builder can read the
// stream where it lies instead of having it joined into a new block first.
#pragma once
#include <cstdint>

class BytePieces {
 public:
  // The next piece in stream order: true with its first byte and its length (at least
  // 1); false at the end of the stream.
  virtual bool Next(const uint8_t** data, int64_t* length) = 0;

 protected:
  ~BytePieces() = default;
};
