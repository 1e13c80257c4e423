// The naming chain over hostile names and counters: the first bytes set the channel's
// naming fields and the naming table as raw bytes, then come the counter file's
// values (NEXTNAME, SET_WAIT_FLAG, WAIT_FLAG), the IPTC object name and the output
// path. ApplyCounterNaming (over a stand-in INI store),
// SetOutputExtension, ApplyNamePrefixSuffix and the length fit that keeps the counter
// run in the job's order. Every path must stay in its folder, within 255 characters,
// name no device, and keep the counter's digits whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/channel_record.h"
#include "base/unique_name.h"
#include "image/metadata_carrier.h"
#include "base/file_name_rules.h"
#include "server/output_naming.h"
#include "tests/support/fake_ini_store.h"

namespace {

constexpr size_t kHead = 16 + 230;
constexpr size_t kTextHead = 9;  // five lengths and the mapping bits

void NoWait(void* context) { ++*static_cast<int*>(context); }

// Five texts of lengths from the head, each taken raw or mapped onto the characters
// that matter to names (devices, digits, dots, blanks, separators), with no NULs.
std::vector<std::string> Texts(const uint8_t* head, const uint8_t* data, size_t size) {
  static const char kNameChars[] = "CONPRUXLTM0123456789._ \\:/*?\"<>|con";
  static const size_t kLongest[5] = {12, 6, 6, 40, 300};
  std::vector<std::string> texts(5);
  size_t at = 0;
  for (size_t t = 0; t < 5; ++t) {
    const size_t length = head[t] % (kLongest[t] + 1);
    const bool mapped = head[5] >> t & 1;
    for (size_t i = 0; i < length && at < size; ++i, ++at) {
      const uint8_t c = data[at];
      if (mapped) {
        texts[t] += kNameChars[c % (sizeof kNameChars - 1)];
      } else if (c) {
        texts[t] += static_cast<char>(c);
      }
    }
  }
  return texts;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  std::string name = path.substr(FolderOf(path).size());
  const size_t lowest = name.size() > 4 ? name.size() - 4 : 1;
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot >= lowest) name.resize(dot);
  return name;
}

void Check(const std::string& before, const char* after) {
  const std::string path = after;
  if (path.size() > 255) std::abort();
  if (FolderOf(path) != FolderOf(before)) std::abort();  // the folder part never changes
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHead) return 0;
  std::vector<uint8_t> channelBytes(sizeof(ChannelRecord), 0);
  auto* channel = reinterpret_cast<ChannelRecord*>(channelBytes.data());
  channel->fileFlags = data[0];
  channel->automaticNumbering = data[1] & 1;
  channel->namePartKept = static_cast<int8_t>(data[2]) % 4;
  channel->charactersKept = data[3];
  const int maxLength = static_cast<int8_t>(data[4]);
  const int format = static_cast<int8_t>(data[5]) % 14;
  const int plate = static_cast<int8_t>(data[6]) % 6;
  const int target = static_cast<int8_t>(data[7]) % 6;
  const int keepEnd = data[8] & 1;  // bytes 9 to 14 shape the texts
  std::memcpy(channelBytes.data() + 9076, data + 16, 230);

  const std::vector<std::string> lines = Texts(data + kTextHead, data + kHead, size - kHead);
  FakeIniStore store;
  if (!lines[0].empty()) store.Set("FILENAME", "NEXTNAME", lines[0]);
  store.Set("CONTROL", "SET_WAIT_FLAG", lines[1]);
  store.Set("CONTROL", "WAIT_FLAG", lines[2]);
  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  if (!lines[3].empty()) SetIptcDatasetText(&carrier, 5, lines[3].c_str());

  char path[kOutputPathBytes];
  std::memset(path, 'x', sizeof path);  // nothing may read past the text
  const std::string given = (data[15] & 1 ? "C:\\out\\" : "") + lines[4];
  std::memcpy(path, given.c_str(), given.size() + 1);

  int waits = 0;
  const int kept = ApplyCounterNamingWith(path, channel, CounterNamingIo{&store, &NoWait, &waits}, maxLength, &carrier);
  if (waits > kHandOverWaits || kept < 0 || kept > kMaxCounterDigits) std::abort();
  if (given.size() > 255) {
    if (given != path) std::abort();  // a path that is too long is left alone
    FreeMetadataCarrier(&carrier);
    return 0;
  }
  Check(given, path);
  // A counter written back is 1 to 9 digits.
  const std::string* next = store.Raw("FILENAME", "NEXTNAME");
  if (next && *next != lines[0] && (next->empty() || next->size() > kMaxCounterDigits ||
                                    next->find_first_not_of("0123456789") != std::string::npos))
    std::abort();
  SetOutputExtension(GetChannelNamingTable(channel), path, format, plate);
  Check(given, path);
  int keptChars = kept;
  ApplyNamePrefixSuffix(GetChannelNamingTable(channel), path, target, &keptChars);
  Check(given, path);
  const std::string named = path;
  const std::string base = BaseOf(named);
  // A suffix with a "." of its own ends in what reads as an extension, so the kept
  // characters may reach past the base: the fitting then keeps the whole base.
  const size_t keptInBase = static_cast<size_t>(keptChars) < base.size() ? static_cast<size_t>(keptChars) : base.size();
  if (keptChars < 0 || (keptInBase < static_cast<size_t>(keptChars) && named.find('.') == std::string::npos))
    std::abort();
  const std::string tail = base.substr(base.size() - keptInBase);
  if (IsDeviceName(base) && !IsDeviceName(BaseOf(given))) std::abort();

  if (FitUniqueFileNameKeeping(path, maxLength, keepEnd, keptChars, nullptr, nullptr)) {
    Check(given, path);
    const std::string fitted = BaseOf(path);
    if (IsDeviceName(fitted)) std::abort();
    if (fitted.size() < tail.size() || fitted.compare(fitted.size() - tail.size(), tail.size(), tail) != 0)
      std::abort();  // the counter lost a digit
  } else if (named != path) {
    std::abort();
  }
  FreeMetadataCarrier(&carrier);
  return 0;
}
