// Naming after the IPTC object name and the shared output counter of "NEXTFILE.INI".
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/text_helpers.h"
#include "image/metadata_carrier.h"
#include "server/output_naming.h"
#include "server/output_path_parts.h"

namespace {

constexpr int32_t kNameDataset = 5;  // 2:05 object name
constexpr int32_t kFlagNameAndKeepBase = 1 << 2;
constexpr int32_t kFlagName = 1 << 3;
constexpr int32_t kFlagKeepBase = 1 << 4;
constexpr size_t kFlagRoom = 64;
constexpr size_t kCounterRoom = 64;  // longer stored values stay longer than 9 digits
constexpr size_t kObjectNameRoom = 2049;
constexpr int kKeepFullName = 0;
constexpr int kKeepFirstChars = 1;
constexpr int kKeepNoName = 2;

bool IsDotOrBlank(char c) { return c == '.' || static_cast<unsigned char>(c) <= ' '; }

// The object name as a base name: trimmed, made safe, without the dots and blanks at
// its end, cut to `room`; empty when nothing usable is left.
std::string ObjectNameAsBase(const MetadataCarrier* carrier, size_t room) {
  if (!carrier) return std::string();
  char text[kObjectNameRoom];
  if (GetIptcDatasetText(carrier, kNameDataset, text, sizeof text) <= 0) return std::string();
  TrimLeft(TrimRight(text));
  std::string name = SafeNameText(text);
  if (name.size() > room) name.resize(room);
  while (!name.empty() && IsDotOrBlank(name.back())) name.pop_back();
  return name;
}

void SetObjectName(MetadataCarrier* carrier, const std::string& base) {
  if (!carrier) return;
  DeleteIptcDataset(carrier, kNameDataset);
  SetIptcDatasetText(carrier, kNameDataset, base.c_str());
}

// Step 1: the name from 2:05, and 2:05 from the old name, as the file flags ask.
void ApplyObjectNaming(OutputPathParts* parts, int32_t flags, MetadataCarrier* carrier) {
  const std::string oldBase = parts->base;
  if (flags & (kFlagNameAndKeepBase | kFlagName)) {
    const size_t room = parts->base.size() + OutputPathRoom(*parts);
    const std::string name = ObjectNameAsBase(carrier, room);
    if (!name.empty()) {
      OutputPathParts renamed = *parts;
      renamed.base = name;
      if (FinishOutputName(&renamed, 0) && OutputPathLength(renamed) <= kOutputPathChars) *parts = renamed;
    }
    if (flags & kFlagNameAndKeepBase) SetObjectName(carrier, oldBase);
  } else if (flags & kFlagKeepBase) {
    SetObjectName(carrier, oldBase);
  }
}

void ReadValue(IniStore& store, const char* section, const char* key, const char* fallback, char* out, size_t room) {
  out[0] = 0;
  store.ReadValue(section, key, fallback, out, room);
  out[room - 1] = 0;
}

// Hand-over mode: another program takes part and advances the counter itself. While
// it holds the counter (WAIT_FLAG), wait a second at a time, ten times at most.
bool WaitForHandOver(const CounterNamingIo& io) {
  char value[kFlagRoom];
  ReadValue(*io.counterStore, kCounterControlSection, kHandOverKey, "0", value, sizeof value);
  if (!IsCounterFlagSet(value)) return false;
  ReadValue(*io.counterStore, kCounterControlSection, kWaitKey, "0", value, sizeof value);
  for (int waits = 0; IsCounterFlagSet(value) && waits < kHandOverWaits; ++waits) {
    if (io.waitOneSecond) io.waitOneSecond(io.waitContext);
    ReadValue(*io.counterStore, kCounterControlSection, kWaitKey, "0", value, sizeof value);
  }
  return true;
}

// Step 2.3: the new base by the kept part, the counter never cut. Values of the kept
// part other than 0..2 keep the base and put no counter in. False when the counter
// does not fit the path.
bool BuildCounterName(OutputPathParts* parts, const ChannelRecord* channel, const std::string& counter,
                      int maxNameLength, size_t* kept) {
  std::string base = parts->base;
  *kept = 0;
  switch (channel->namePartKept) {
    case kKeepFullName:
      break;
    case kKeepFirstChars:
      if (base.size() > channel->charactersKept) base.resize(channel->charactersKept);
      break;
    case kKeepNoName:
      base.clear();
      break;
    default:
      return true;
  }
  // The base gives way: first to the longest name, then to the longest path.
  const size_t maxName = maxNameLength >= 1 ? static_cast<size_t>(maxNameLength) : kOutputPathChars;
  const size_t nameRoom = maxName > counter.size() ? maxName - counter.size() : 0;
  if (base.size() > nameRoom) base.resize(nameRoom);
  OutputPathParts named = *parts;
  named.base = counter;
  const size_t pathLength = OutputPathLength(named);
  if (pathLength > kOutputPathChars) return false;
  if (base.size() > kOutputPathChars - pathLength) base.resize(kOutputPathChars - pathLength);
  named.base = base + counter;
  if (!FinishOutputName(&named, counter.size()) || OutputPathLength(named) > kOutputPathChars) return false;
  *parts = named;
  *kept = counter.size();
  return true;
}

// Step 2: the counter, then the counter file: the hand-over flag for the other
// program, or the next counter.
size_t ApplyCounter(OutputPathParts* parts, const ChannelRecord* channel, const CounterNamingIo& io,
                    int maxNameLength) {
  IniStore& store = *io.counterStore;
  const bool handOver = WaitForHandOver(io);
  char stored[kCounterRoom];
  ReadValue(store, kCounterSection, kCounterKey, kFirstCounter, stored, sizeof stored);
  char counter[kMaxCounterDigits + 1];
  ValidCounterText(stored, counter);
  size_t kept = 0;
  if (!BuildCounterName(parts, channel, counter, maxNameLength, &kept)) return 0;
  if (handOver) {
    store.WriteValue(kCounterControlSection, kWaitKey, "1");
    return kept;
  }
  char next[kMaxCounterDigits + 1];
  NextCounterText(counter, next);
  store.WriteValue(kCounterSection, kCounterKey, next);
  return kept;
}

}  // namespace

bool IsCounterFlagSet(const char* value) {
  static const char kTrue[] = "TRUE";
  if (value[0] == '1') return true;
  for (size_t i = 0; i < 4; ++i) {
    const char c = value[i];
    if ((c >= 'a' && c <= 'z' ? c - 32 : c) != kTrue[i]) return false;
  }
  return value[4] == 0;
}

void ValidCounterText(const char* stored, char* out) {
  size_t length = 0;
  while (length <= kMaxCounterDigits && stored[length] >= '0' && stored[length] <= '9') ++length;
  if (length == 0 || length > kMaxCounterDigits || stored[length] != 0) {
    std::memcpy(out, kFirstCounter, std::strlen(kFirstCounter) + 1);
    return;
  }
  std::memcpy(out, stored, length + 1);
}

void NextCounterText(const char* counter, char* out) {
  const int width = static_cast<int>(std::strlen(counter));
  uint64_t value = 0, last = 0;
  for (int i = 0; i < width; ++i) {
    value = value * 10 + static_cast<uint64_t>(counter[i] - '0');
    last = last * 10 + 9;
  }
  uint64_t next = value + 1;
  if (next > last) next = 1;
  std::snprintf(out, kMaxCounterDigits + 1, "%0*llu", width, static_cast<unsigned long long>(next));
}

int ApplyCounterNamingWith(char* outputPath, const ChannelRecord* channel, const CounterNamingIo& io,
                           int maxNameLength, MetadataCarrier* carrier) {
  OutputPathParts parts;
  if (!channel || !SplitOutputPath(outputPath, &parts)) return 0;
  ApplyObjectNaming(&parts, channel->fileFlags, carrier);
  size_t kept = 0;
  if (channel->automaticNumbering && io.counterStore) kept = ApplyCounter(&parts, channel, io, maxNameLength);
  if (!JoinOutputPath(outputPath, parts)) return 0;
  return static_cast<int>(kept);
}
