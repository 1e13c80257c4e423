/*
 * Writes a newsphoto object to a sink and supplies what its writer needs: companion file names,
 * clock readings and sequence numbers. WriteIimObject sends the envelope, the pre-object record,
 * the object data cut into 8:10 datasets and the post-object record through one BlockWriter, which
 * gathers small pieces and remembers the first failure. The sequence numbers share one counter
 * that lasts from call to call until it is reset.
 */
#include "iim_object_output.h"

#include <cstring>
#include <string>

#include "base/civil_time.h"
#include "base/date_texts.h"
#include "base/file_record.h"
#include "base/file_time.h"
#include "base/grow_buffer.h"
#include "base/unique_name.h"
#include "byte_sink.h"
#include "iim_writer.h"

namespace {

// Bytes gathered before they go to the sink, and the size from which object data go
// out directly.
constexpr size_t kBlockBytes = 1 << 20;
constexpr size_t kMaxHeadBytes = 9;  // an 8:10 header with a 4-byte extended length
// Names are tried with the counters 2 to 997; if the last is also taken, no path is made.
constexpr int kLastCounter = 997;
constexpr const char* kCompanionExtension = ".IIM";
constexpr int64_t kUnitsPerMinute = static_cast<int64_t>(kFileTimeUnitsPerMinute);
constexpr int64_t kUnixEpochSeconds = 11644473600;  // 1601 to 1970

// The number handed out last, or -1 when the next one must be derived from the time.
int32_t g_lastSequence = -1;

// Gathers small pieces into large writes.
class BlockWriter {
 public:
  explicit BlockWriter(ByteSink* sink) : sink_(sink) { InitGrowBuffer(&buffer_); }
  ~BlockWriter() { FreeGrowBuffer(&buffer_); }
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Record builders append here directly, so each such call must be passed through Built, which
  // notes a failure and sends a full block.
  GrowBuffer* buffer() { return &buffer_; }
  bool ok() const { return ok_; }
  // The record builders answer -1 when they appended nothing.
  void Built(int64_t bytes) {
    if (bytes < 0) ok_ = false;
    if (buffer_.length >= kBlockBytes) Flush();
  }
  void Data(const uint8_t* data, int64_t n) {
    if (!ok_) return;
    if (static_cast<size_t>(n) < kBlockBytes) {
      if (!AppendGrowBuffer(&buffer_, data, static_cast<size_t>(n))) ok_ = false;
      if (buffer_.length >= kBlockBytes) Flush();
      return;
    }
    // The gathered bytes, among them this data's own header, must go out before the large piece
    // that bypasses the buffer.
    Flush();
    if (ok_ && !sink_->Write(data, static_cast<int32_t>(n))) ok_ = false;
  }
  // `count` records of `recordSize` bytes from `data`, each behind the same 8:10
  // header `head` (`headBytes`, at most kMaxHeadBytes), copied straight into the
  // block; a record that would not fit sends the block first. The block holds at least
  // one header and record, which together may pass kBlockBytes.
  void Records(const uint8_t* head, size_t headBytes, const uint8_t* data, size_t recordSize, int64_t count) {
    const size_t step = headBytes + recordSize;
    // With a 5-byte header and 256-byte records a step is 261 bytes: 1,000 records add 261,000
    // bytes, which fit one block with little buffered, while 10,000 exceed it and go out in
    // several.
    const size_t all = buffer_.length + static_cast<size_t>(count) * step;
    const size_t room = all < kBlockBytes ? all : (step > kBlockBytes ? step : kBlockBytes);
    if (!ok_ || headBytes > kMaxHeadBytes || !ReserveGrowBuffer(&buffer_, room)) {
      ok_ = false;
      return;
    }
    uint8_t header[kMaxHeadBytes];
    std::memcpy(header, head, headBytes);
    for (int64_t i = 0; i < count && ok_; ++i, data += recordSize) {
      if (buffer_.length + step > buffer_.capacity) Flush();
      uint8_t* at = buffer_.data + buffer_.length;
      std::memcpy(at, header, headBytes);
      std::memcpy(at + headBytes, data, recordSize);
      buffer_.length += step;
    }
  }
  void Flush() {
    if (ok_ && buffer_.length > 0 && !sink_->Write(buffer_.data, static_cast<int32_t>(buffer_.length))) ok_ = false;
    // Emptied even after a failed write, because Records copies one more record right after a
    // flush and needs the room.
    buffer_.length = 0;
  }

 private:
  ByteSink* sink_;
  GrowBuffer buffer_;
  bool ok_ = true;
};

struct PathParts {
  std::string folder;  // with its last backslash
  std::string stem;    // the name without its extension
};

// The extension is a "." among the last four characters of the name.
PathParts SplitOutputPath(const char* path) {
  const std::string whole(path, strnlen(path, kMaxPathChars));
  const size_t slash = whole.find_last_of('\\');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  PathParts parts{whole.substr(0, nameStart), whole.substr(nameStart)};
  const size_t dot = parts.stem.find_last_of('.');
  // "photo.jpg" becomes "photo", but "photo.jpeg" stays whole, as its dot is fifth from the end. A
  // name that begins with its sole dot is kept too.
  if (dot != std::string::npos && dot >= 1 && dot + 4 >= parts.stem.size()) parts.stem.resize(dot);
  return parts;
}

std::string Cut(const std::string& text, int room) {
  return static_cast<int>(text.size()) <= room ? text : text.substr(0, static_cast<size_t>(room));
}

}  // namespace

int WriteIimObject(ByteSink* sink, const IimObject& o) {
  if (!sink || !o.data || o.length < 1 || o.length > kIimMaxObjectBytes || o.recordSize < 1) return 0;
  BlockWriter w(sink);
  w.Built(BuildIimEnvelope(o.carrier, w.buffer(), o.width, o.height, o.imageType, o.planeNumber, o.sequenceNumber,
                           o.clock));
  w.Built(BuildIimPreObjectRecord(o.carrier, w.buffer(), o.recordSize, o.length));
  int64_t at = 0;
  if (o.recordSize < static_cast<int64_t>(kBlockBytes)) {
    // Small records (format 10's 256 bytes) all have one header but the last: it is
    // built once, and each whole record goes into the block with two copies.
    GrowBuffer head;
    InitGrowBuffer(&head);
    const int64_t headBytes = BuildIimObjectHeader(o.carrier, &head, o.recordSize);
    // For 1,000 bytes in records of 256, three whole records (768 bytes) go out here and the loop
    // below writes the last 232 under their own header. If the length divides evenly, the loop has
    // nothing left.
    const int64_t whole = o.length / o.recordSize;
    if (headBytes > 0) {
      w.Records(head.data, static_cast<size_t>(headBytes), o.data, static_cast<size_t>(o.recordSize), whole);
      at = whole * o.recordSize;
    }
    FreeGrowBuffer(&head);
  }
  for (; at < o.length && w.ok(); at += o.recordSize) {
    const int64_t n = o.length - at < o.recordSize ? o.length - at : o.recordSize;
    w.Built(BuildIimObjectHeader(o.carrier, w.buffer(), n));
    w.Data(o.data + at, n);
  }
  w.Built(BuildIimPostObjectRecord(o.carrier, w.buffer(), o.length));
  w.Flush();
  return w.ok() ? 1 : 0;
}

int MakeIimCompanionPath(const char* outputPath, const char* tag, int maxLength, IimFileMaker* files, char* out) {
  if (!outputPath || !tag || !files || !out) return 0;
  const PathParts parts = SplitOutputPath(outputPath);
  const int extension = static_cast<int>(std::strlen(kCompanionExtension));
  const int tagLength = static_cast<int>(std::strlen(tag));
  if (maxLength < 1) maxLength = kMaxPathChars;
  // A limit below 13 counts the name without its extension; from 13 on it includes the four
  // characters of ".IIM", so 31 leaves 27 for stem and tag.
  int room = maxLength < 13 ? maxLength : maxLength - extension;
  // The whole path is also held to kMaxPathChars, so `out` needs that many bytes and one more for
  // the terminator.
  const int pathRoom = kMaxPathChars - static_cast<int>(parts.folder.size()) - extension;
  if (pathRoom < room) room = pathRoom;
  const int stemRoom = room - tagLength;
  if (stemRoom < 1 || parts.stem.empty()) return 0;
  std::string candidate = parts.folder + Cut(parts.stem, stemRoom) + tag + kCompanionExtension;
  for (int counter = 2; files->IsNameTaken(candidate.c_str()); ++counter) {
    const std::string suffix = GetUniqueNameSeparator() + std::to_string(counter);
    // The stem gives way to the counter, so the name does not outgrow its limit. With room for 7
    // and a one-character separator, "picture" becomes "pictu", the separator, 2 and the tag.
    const int kept = stemRoom - static_cast<int>(suffix.size());
    if (counter > kLastCounter || kept < 1) return 0;
    candidate = parts.folder + Cut(parts.stem, kept) + suffix + tag + kCompanionExtension;
  }
  std::memcpy(out, candidate.c_str(), candidate.size() + 1);
  return 1;
}

IimClock ReadIimClock(const DateClock& clock, int64_t* unixSeconds) {
  const uint64_t utc = clock.GetUtcNow();
  const uint64_t local = clock.UtcToLocal(utc);
  const CivilTime t = FileTimeToCivil(local);
  // The unsigned difference wraps when local time is behind UTC; the cast turns it into a negative
  // number.
  const int64_t difference = static_cast<int64_t>(local - utc);
  // Half a minute with the sign of the difference makes the truncating division round to the
  // nearest minute: just short of -300 minutes gives -300, not -299.
  const int64_t half = difference < 0 ? -kUnitsPerMinute / 2 : kUnitsPerMinute / 2;
  if (unixSeconds) *unixSeconds = static_cast<int64_t>(utc / kFileTimeUnitsPerSecond) - kUnixEpochSeconds;
  IimClock result{};
  result.year = t.year, result.month = t.month, result.day = t.day;
  result.hour = t.hour, result.minute = t.minute, result.second = t.second;
  result.utcOffsetMinutes = static_cast<int32_t>((difference + half) / kUnitsPerMinute);
  return result;
}

int32_t FirstIimSequenceNumber(int64_t unixSeconds) {
  // The low 12 bits of the time go through one step of a linear congruential generator, and the
  // 15-bit result is scaled to 0..999. For 100, the step gives 365 and the answer is 11.
  uint32_t x = static_cast<uint32_t>(unixSeconds & 0xFFF);
  x = x * 214013u + 2531011u;
  const uint32_t value = (x >> 16) & 0x7FFF;
  return static_cast<int32_t>(value * 999 / 32767);
}

int32_t TakeIimSequenceNumber(int64_t unixSeconds) {
  // The time matters for the first number alone; after that the numbers count up, and 999 is
  // followed by 0.
  g_lastSequence = g_lastSequence < 0 ? FirstIimSequenceNumber(unixSeconds) : (g_lastSequence + 1) % 1000;
  return g_lastSequence;
}

void ResetIimSequenceNumbers() { g_lastSequence = -1; }
