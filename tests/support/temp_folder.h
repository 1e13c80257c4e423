// A fresh folder for one test, removed with everything in it afterwards.
#pragma once
#include <string>

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // path() + "\" + name
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// Writes `bytes` to a file (creating it); false when it cannot.
bool WriteTestFile(const std::string& path, const std::string& bytes);
std::string ReadTestFile(const std::string& path);
// The full path of this test executable's folder.
std::string ExecutableFolder();
// Starts this test executable again with `arguments`; the process handle, or nullptr.
void* StartSelf(const std::string& arguments, bool inherit);
// Runs this test executable again with `arguments` and returns its exit code
// (or -1); `inherit` is handed to CreateProcess.
int RunSelf(const std::string& arguments, bool inherit);
