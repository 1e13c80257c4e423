// The extension of the output format and the target's prefix and suffix.
#include "server/output_naming.h"

#include <string>

#include "server/output_path_parts.h"

namespace {

constexpr int kOutputFormats = 12;
// Naming-table offset of each output format's extension: TIFF, JPEG, JPEG copy,
// progressive JPEG, EPS, DCS 1.0 (its master), DCS 2.0 (the EPS one), PICT, GIF, BMP
// and the two newsphoto formats.
constexpr int kFormatExtensionAt[kOutputFormats] = {0, 70, 70, 70, 10, 20, 10, 90, 100, 110, 80, 80};
constexpr int kDcsOneFormat = 5;
constexpr int kPlateExtensionAt = 30;
constexpr int kPrefixAt = 150;
constexpr int kSuffixAt = 190;
constexpr int kEntryBytes = 10;
constexpr int kTargets = 4;

// The entry as an extension: made safe, without the dots and blanks at its end that
// the file system would drop; empty when it starts below "!" (no extension).
std::string ExtensionEntry(const char* namingTable, int at) {
  std::string text = SafeNameText(NamingEntryText(namingTable + at));
  while (!text.empty() && (text.back() == '.' || static_cast<unsigned char>(text.back()) <= ' ')) text.pop_back();
  if (text.empty() || static_cast<unsigned char>(text[0]) < '!') return std::string();
  return text;
}

int ExtensionOffset(int outputFormat, int plateIndex) {
  if (outputFormat < 0 || outputFormat >= kOutputFormats) return -1;
  if (outputFormat == kDcsOneFormat && plateIndex >= 0 && plateIndex < 4) return kPlateExtensionAt + kEntryBytes * plateIndex;
  return kFormatExtensionAt[outputFormat];
}

// The name cut at the first "." among its last four characters (not its first).
std::string StripExtension(const std::string& name) {
  const size_t lowest = name.size() > 4 ? name.size() - 4 : 1;
  const size_t dot = name.find('.', lowest);
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

void SetOutputExtension(const char* namingTable, char* path, int outputFormat, int plateIndex) {
  OutputPathParts parts;
  if (!SplitOutputPath(path, &parts)) return;
  std::string name = StripExtension(OutputFileName(parts));
  const int at = ExtensionOffset(outputFormat, plateIndex);
  const std::string extension = at < 0 ? std::string() : ExtensionEntry(namingTable, at);
  if (!extension.empty()) {
    // An entry with a "." of its own is appended as it is.
    name += extension.find('.') == std::string::npos ? "." + extension : extension;
  }
  // Split again, so the device check sees the base that the new extension leaves.
  OutputPathParts result;
  const std::string folder = parts.hasFolder ? parts.folder + "\\" : std::string();
  const std::string joined = folder + name;
  if (joined.size() > kOutputPathChars || !SplitOutputPath(joined.c_str(), &result)) return;
  if (!FinishOutputName(&result, 0)) return;
  JoinOutputPath(path, result);
}

void ApplyNamePrefixSuffix(const char* namingTable, char* path, int targetCode, int* keptChars) {
  if (targetCode < 0 || targetCode >= kTargets) return;
  OutputPathParts parts;
  if (!SplitOutputPath(path, &parts)) return;
  const std::string prefix = SafeNameText(NamingEntryText(namingTable + kPrefixAt + kEntryBytes * targetCode));
  const std::string suffix = SafeNameText(NamingEntryText(namingTable + kSuffixAt + kEntryBytes * targetCode));
  size_t kept = keptChars && *keptChars > 0 ? static_cast<size_t>(*keptChars) : 0;
  if (kept) kept += suffix.size();
  parts.base = prefix + parts.base + suffix;
  if (OutputPathLength(parts) > kOutputPathChars || !FinishOutputName(&parts, kept)) return;
  if (!JoinOutputPath(path, parts)) return;
  if (kept) *keptChars = static_cast<int>(kept);
}

void ApplyNamePrefixSuffix(const char* namingTable, char* path, int targetCode) {
  ApplyNamePrefixSuffix(namingTable, path, targetCode, nullptr);
}
