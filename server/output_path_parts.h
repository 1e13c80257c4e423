// An output path taken apart into its folder, base name and extension, and put back
// together, for the naming and routing rules that rewrite only one of the parts.
// Paths are at most 255 characters; a result that would be longer is refused.
#pragma once
#include <cstddef>
#include <string>

constexpr size_t kOutputPathChars = 255;

struct OutputPathParts {
  std::string folder;     // before the last backslash; empty when there is none
  bool hasFolder;         // the path has a backslash
  std::string base;       // the name without its extension
  std::string extension;  // after the last "." among the last four characters of the name, not its first
};

// False for a path longer than 255 characters (`parts` then empty).
bool SplitOutputPath(const char* path, OutputPathParts* parts);
// The name: base, and "." and the extension when there is one.
std::string OutputFileName(const OutputPathParts& parts);
// The path: folder, "\" and the name (the name alone without a folder). False, with
// `path` unchanged, when it would pass 255 characters.
bool JoinOutputPath(char* path, const OutputPathParts& parts);
// The same over a given folder.
bool JoinOutputPathIn(char* path, const std::string& folder, const OutputPathParts& parts);
// Length of the path JoinOutputPath would write.
size_t OutputPathLength(const OutputPathParts& parts);
// Characters of text the path has room for beside what it already holds.
inline size_t OutputPathRoom(const OutputPathParts& parts) {
  const size_t length = OutputPathLength(parts);
  return length < kOutputPathChars ? kOutputPathChars - length : 0;
}
// Outside text made fit for a name: every character a name cannot hold becomes "_".
std::string SafeNameText(const std::string& text);
// Makes the name safe to create before the path is put together: a device name gets
// its "_" (never after the last `keptTail` characters of the base), and a name without
// extension that ends in dots or blanks (which the file system would strip) has them
// made "_". False for an empty name.
bool FinishOutputName(OutputPathParts* parts, size_t keptTail);
// A naming-table entry (10 bytes, its end not trusted): at most 9 characters up to
// the first NUL.
std::string NamingEntryText(const char* entry);
