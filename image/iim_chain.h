// The dataset chain of an IPTC newsphoto (IIM) file, walked from its envelope: where
// the header datasets lie, where record 2 runs, and the object data subfiles (8:10).
// Datasets are stepped over by their lengths (standard, or extended by 1 to 4 bytes);
// nothing is found by searching for byte patterns, and nothing is read past the bytes
// given. A value that runs past the end of the file is clipped there.
#pragma once
#include <cstdint>

#include "byte_pieces.h"

// The envelope (1C 01) must begin at one of the first 256 bytes of a file.
constexpr int32_t kIimEnvelopeSearch = 256;

struct IimChain {
  int32_t envelope;       // offset of the envelope's first dataset, -1 when there is none
  int32_t headerEnd;      // end of the header datasets: the first 8:10, or where the walk ended
  int32_t record2Start;   // first record-2 dataset of the header, -1 when none
  int32_t record2Length;  // bytes of the consecutive record-2 datasets from there
  int32_t hasEnvelopeVersion;  // 1:00 present
  int32_t hasRecord3;
  int32_t firstSubfile;   // offset of the first 8:10 with data, -1 when none
  int64_t subfileBytes;   // data bytes of all 8:10 datasets (each clipped to the file)
  int32_t subfileCount;   // 8:10 datasets with data (empty ones count as absent)
};

// The offset of the first 1C 01 beginning at 0..255, or -1.
int32_t FindIimEnvelope(const uint8_t* file, int32_t length);

// Walks the file from its envelope to the end of the chain. false (chain untouched
// beyond envelope = -1) when the file has no envelope.
bool WalkIimChain(const uint8_t* file, int32_t length, IimChain* chain);
// The same from `start` without looking for an envelope: for the plane files of a
// three-file set that may begin with their object data.
void WalkIimChainFrom(const uint8_t* file, int32_t length, int32_t start, IimChain* chain);
// The walk in two halves, for readers that go over the object data once anyway: the
// header datasets and the first 8:10 with data (subfileBytes and subfileCount left 0),
// then the count of the object data of a chain so walked.
bool WalkIimHeader(const uint8_t* file, int32_t length, IimChain* chain);
void CountIimSubfiles(const uint8_t* file, int32_t length, IimChain* chain);

// Steps through the 8:10 datasets with data from `next` on.
struct IimSubfileWalk {
  const uint8_t* file;
  int32_t length;
  int32_t next;  // where the walk goes on
};
// The next 8:10 value with data: true with its offset and (clipped) length; false at
// the end of the chain.
bool NextIimSubfile(IimSubfileWalk* walk, int32_t* offset, int32_t* length);

// Copies the values of all 8:10 datasets with data, from the chain's first, into
// `out`, which holds chain.subfileBytes bytes; the bytes copied.
int64_t JoinIimSubfiles(const uint8_t* file, int32_t length, const IimChain& chain, uint8_t* out);

// The same values handed out where they lie, as the pieces of one stream for the
// builders that read pieces; the stream is cut after `limit` bytes.
class IimSubfilePieces final : public BytePieces {
 public:
  IimSubfilePieces(const uint8_t* file, int32_t length, const IimChain& chain, int64_t limit);
  bool Next(const uint8_t** data, int64_t* length) override;
  // Bytes of the pieces handed out so far.
  int64_t HandedOut() const { return handedOut_; }

 private:
  IimSubfileWalk walk_;
  int64_t left_;  // bytes up to the limit not yet handed out
  int64_t handedOut_ = 0;
};
