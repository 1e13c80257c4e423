// The text helpers over lines of job, caption and image files. The first bytes choose
// the delimiter, a needle length and output capacities; the rest is the text. Outputs
// are heap blocks of exactly their capacity.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/text_helpers.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckFits(const std::vector<char>& out) { Check(std::memchr(out.data(), 0, out.size()) != nullptr); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const char delimiter = static_cast<char>(data[0]);
  const size_t needleLength = data[1] % 8;
  const size_t capA = 1 + data[2] % 64, capB = 1 + data[3] % 300;
  const std::string raw(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::string needle = raw.substr(0, needleLength < raw.size() ? needleLength : raw.size()).c_str();
  std::string text = raw.c_str();  // stops at the first NUL, like every caller's text
  const size_t length = text.size();

  std::vector<char> left(capA, '#'), right(capB, '#');
  const int next = SplitAtChar(text.c_str(), left.data(), right.data(), delimiter, left.size(), right.size());
  Check(next >= 0 && static_cast<size_t>(next) <= length);
  CheckFits(right);

  std::vector<char> line(capA, '#');
  CopyTrimmedLine(text.c_str(), line.data(), line.size());
  CheckFits(line);

  std::string cut = text;
  std::vector<char> rest(capB, '#');
  CutAtSubstringNoCase(&cut[0], rest.data(), needle.c_str(), rest.size());
  CheckFits(rest);
  Check(std::strlen(cut.c_str()) <= length);

  Check(ContainsNoCase(text.c_str(), needle.c_str()) <= 1);
  std::string over = text;
  OverwriteSubstringNoCase(&over[0], needle.c_str(), text.c_str() + length / 2);
  Check(over.size() == length);

  Check(FindNthChar(text.c_str(), delimiter, 1 + data[1] % 4) < static_cast<int>(length));
  const int first = FirstLineLength(text.c_str());
  Check(first >= 0 && static_cast<size_t>(first) <= length);

  std::string edited = text;
  BlankControlChars(&edited[0]);
  ReplaceChar(&edited[0], delimiter, 'x');
  TrimRight(TrimLeft(&edited[0]));

  // The raw bytes with their NULs, in a block of exactly their size.
  std::vector<char> buffer(raw.begin(), raw.end());
  const char* found = FindInBuffer(buffer.data(), needle.c_str(), buffer.size());
  if (found) Check(found >= buffer.data() && found + needle.size() <= buffer.data() + buffer.size());
  Check(FindNulInBuffer(buffer.data(), buffer.size()) <= buffer.size());
  return 0;
}
