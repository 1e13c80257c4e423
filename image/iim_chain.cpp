/*
 * Walks a file's datasets by their lengths and notes where the header, the run of record 2 and the
 * object data lie. The header walk stops at the first 8:10 and keeps that place in headerEnd;
 * counting, joining and handing out pieces each start a fresh subfile walk from there through
 * NextIimSubfile. The chain holds offsets and totals, not data, so the same file bytes must be
 * passed to the later calls.
 */
#include "iim_chain.h"

#include <cstring>

#include "iptc_dataset.h"

namespace {

constexpr int kObjectRecord = 8;
constexpr int kObjectData = 10;

bool IsSubfile(const IptcDatasetView& view) { return view.record == kObjectRecord && view.number == kObjectData; }

// Offsets become -1 because 0 is a valid place in a file; counts, lengths and flags become 0.
void ClearChain(IimChain* chain) {
  std::memset(chain, 0, sizeof *chain);
  chain->envelope = chain->record2Start = chain->firstSubfile = -1;
}

// Header datasets up to the first 8:10: the envelope version, record 3 and the run of
// record 2. Answers where the first 8:10 (or the end of the chain) is.
int32_t WalkHeader(const uint8_t* file, int32_t length, int32_t start, IimChain* chain) {
  IptcDatasetView view;
  int32_t at = start, next = 0;
  bool inRecord2 = false;
  // When the loop ends, `at` still points to the dataset that stopped it, so a later walk reads
  // the first 8:10 again, header included.
  while (ReadIptcDataset(file, length, at, &view, &next) == kIptcStepOk && !IsSubfile(view)) {
    if (view.record == 1 && view.number == 0) chain->hasEnvelopeVersion = 1;
    if (view.record == 3) chain->hasRecord3 = 1;
    // The start is set once, so a later run of record 2 is not joined to the first: for records 1,
    // 2, 2, 3, 2 the length covers the two neighbours and leaves out the last.
    if (view.record == 2 && chain->record2Start < 0) chain->record2Start = at, inRecord2 = true;
    if (view.record != 2) inRecord2 = false;
    if (inRecord2) chain->record2Length = next - chain->record2Start;
    at = next;
  }
  return at;
}

}  // namespace

int32_t FindIimEnvelope(const uint8_t* file, int32_t length) {
  if (!file) return -1;
  for (int32_t i = 0; i < kIimEnvelopeSearch && i + 1 < length; ++i)
    if (file[i] == kIptcTag && file[i + 1] == 1) return i;
  return -1;
}

namespace {

void WalkIimHeaderFrom(const uint8_t* file, int32_t length, int32_t start, IimChain* chain) {
  ClearChain(chain);
  // With no file or a start outside it, the chain stays cleared, and the functions that use it
  // find no object data.
  if (!file || start < 0 || start >= length) return;
  chain->envelope = start;
  chain->headerEnd = WalkHeader(file, length, start, chain);
  IimSubfileWalk walk{file, length, chain->headerEnd};
  int32_t offset = 0, bytes = 0;
  // This is the offset of the value, not of its dataset header. Empty 8:10 datasets are passed
  // over, so it may lie well beyond headerEnd.
  if (NextIimSubfile(&walk, &offset, &bytes)) chain->firstSubfile = offset;
}

}  // namespace

void CountIimSubfiles(const uint8_t* file, int32_t length, IimChain* chain) {
  chain->subfileBytes = 0;
  chain->subfileCount = 0;
  if (!file || chain->firstSubfile < 0) return;
  IimSubfileWalk walk{file, length, chain->headerEnd};
  int32_t offset = 0, bytes = 0;
  while (NextIimSubfile(&walk, &offset, &bytes)) {
    chain->subfileBytes += bytes;
    ++chain->subfileCount;
  }
}

void WalkIimChainFrom(const uint8_t* file, int32_t length, int32_t start, IimChain* chain) {
  WalkIimHeaderFrom(file, length, start, chain);
  CountIimSubfiles(file, length, chain);
}

bool WalkIimHeader(const uint8_t* file, int32_t length, IimChain* chain) {
  const int32_t envelope = FindIimEnvelope(file, length);
  if (envelope < 0) {
    ClearChain(chain);
    return false;
  }
  WalkIimHeaderFrom(file, length, envelope, chain);
  return true;
}

bool WalkIimChain(const uint8_t* file, int32_t length, IimChain* chain) {
  if (!WalkIimHeader(file, length, chain)) return false;
  CountIimSubfiles(file, length, chain);
  return true;
}

bool NextIimSubfile(IimSubfileWalk* walk, int32_t* offset, int32_t* length) {
  IptcDatasetView view;
  int32_t next = 0;
  while (ReadIptcDataset(walk->file, walk->length, walk->next, &view, &next) == kIptcStepOk) {
    // Moves on before the test, so skipped datasets are not read twice and the next call begins
    // behind the value just returned.
    walk->next = next;
    if (IsSubfile(view) && view.valueLength > 0) {
      *offset = view.valueOffset;
      *length = view.valueLength;
      return true;
    }
  }
  return false;
}

int64_t JoinIimSubfiles(const uint8_t* file, int32_t length, const IimChain& chain, uint8_t* out) {
  if (chain.firstSubfile < 0 || !out) return 0;
  // The first subfile's header lies before its value; the walk starts from the end of
  // the header datasets, where the first 8:10 begins.
  IimSubfileWalk walk{file, length, chain.headerEnd};
  int32_t offset = 0, bytes = 0;
  int64_t copied = 0;
  while (copied < chain.subfileBytes && NextIimSubfile(&walk, &offset, &bytes)) {
    // The copy is capped at the counted bytes, the size of `out`. A chain from WalkIimHeader alone
    // has a count of 0 and copies nothing until CountIimSubfiles has run.
    const int64_t room = chain.subfileBytes - copied;
    const int64_t n = bytes < room ? bytes : room;
    std::memcpy(out + copied, file + offset, static_cast<size_t>(n));
    copied += n;
  }
  return copied;
}

IimSubfilePieces::IimSubfilePieces(const uint8_t* file, int32_t length, const IimChain& chain, int64_t limit)
    : walk_{file, length, chain.headerEnd}, left_(chain.firstSubfile < 0 ? 0 : limit) {}

bool IimSubfilePieces::Next(const uint8_t** data, int64_t* length) {
  int32_t offset = 0, bytes = 0;
  // The limit is tested before the walk moves on. A piece that crosses it is shortened: with 100
  // bytes left, a 256-byte value gives 100, and the next call returns false.
  if (left_ < 1 || !NextIimSubfile(&walk_, &offset, &bytes)) return false;
  const int64_t n = bytes < left_ ? bytes : left_;
  left_ -= n;
  handedOut_ += n;
  *data = walk_.file + offset;
  *length = n;
  return true;
}
