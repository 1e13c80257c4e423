// The name and path helpers over arbitrary names: every output stays within its
// 256-byte buffer (allocated to the byte, so an overrun is caught) and its limits.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/folder_walk.h"
#include "base/path_names.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A fresh 256-byte buffer holding `text` cut to 255 characters.
std::unique_ptr<char[]> Buffer(const char* text) {
  std::unique_ptr<char[]> buffer(new char[256]);
  std::strncpy(buffer.get(), text, 255);
  buffer[255] = 0;
  return buffer;
}

int Width(const char* text, void*) { return static_cast<int>(std::strlen(text)) * 7; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int max = data[0];
  // The rest: a path, then after the first NUL (if any) an extension.
  std::unique_ptr<char[]> text(new char[size]);
  std::memcpy(text.get(), data + 2, size - 2);
  text[size - 2] = 0;
  const char* path = text.get();
  const size_t pathLength = std::strlen(path);
  const char* extension = pathLength + 1 < size - 2 ? path + pathLength + 1 : nullptr;

  std::unique_ptr<char[]> out = Buffer("");
  Check(std::strlen(GetFileExtension(path, out.get())) <= 3);
  Check(std::strlen(GetLastPathPart(out.get(), path)) <= 255);
  Check(std::strlen(GetBaseName(out.get(), path)) <= 255);
  Check(std::strlen(CutAtLastChar(out.get(), path, static_cast<char>(data[1]))) <= 255);
  ShortenPathToChars(out.get(), path, max);
  Check(std::strlen(out.get()) <= static_cast<size_t>(max));
  ShortenPathToWidth(&Width, nullptr, out.get(), path, max * 4);
  Check(std::strlen(out.get()) <= 255);

  std::unique_ptr<char[]> name = Buffer(path);
  const std::string before = name.get();
  if (!SetFileExtension(name.get(), extension)) Check(before == name.get());
  Check(std::strlen(name.get()) <= 255);
  StripFileExtension(name.get());
  TrimFolderSlashes(name.get());
  SanitizeFileName(name.get());
  for (const char* c = name.get(); *c; ++c) Check(static_cast<unsigned char>(*c) >= 0x20 && !std::strchr("\\/:*?\"<>|", *c));

  std::unique_ptr<char[]> joined(new char[kMaxEntryPathChars + 1]);
  if (JoinEntryPath(joined.get(), kMaxEntryPathChars, path, extension ? extension : "")) {
    Check(std::strlen(joined.get()) <= kMaxEntryPathChars);
  }
  IsSafeFolderToEmpty(path);
  return 0;
}
