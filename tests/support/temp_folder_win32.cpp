/*
 * Gives a test a scratch folder that lives as long as its TempFolder, and lets the test executable
 * start itself again as a child. The same recursive delete runs before the folder is created and
 * when the object is destroyed, and its failures go unreported. RunSelf builds on StartSelf,
 * adding the wait, the exit code and the closing of the handle.
 */
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "temp_folder.h"

namespace {

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      std::string full = folder + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // RemoveDirectoryA takes only empty folders, so the contents go first.
        RemoveTree(full);
      } else {
        // DeleteFileA refuses a read-only file, so the attributes are reset first.
        SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(full.c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

std::atomic<int> g_counter{0};

}  // namespace

TempFolder::TempFolder() {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  char name[MAX_PATH];
  // The process id separates concurrent runs, the counter the folders within one: process 1234
  // makes pwt1234_0, then pwt1234_1.
  std::snprintf(name, sizeof name, "%spwt%lu_%d", base, GetCurrentProcessId(), g_counter++);
  path_ = name;
  // Windows reuses process ids, so an earlier run may have left a folder of this name.
  RemoveTree(path_);
  CreateDirectoryA(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() { RemoveTree(path_); }

bool WriteTestFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string ReadTestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string ExecutableFolder() {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path = self;
  return path.substr(0, path.find_last_of('\\'));
}

void* StartSelf(const std::string& arguments, bool inherit) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  // The quotes keep a path with spaces together as the child's first argument.
  std::string command = std::string("\"") + self + "\" " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, inherit, 0, nullptr, nullptr, &startup, &process)) {
    return nullptr;
  }
  // Only the process handle goes to the caller, who must close it.
  CloseHandle(process.hThread);
  return process.hProcess;
}

int RunSelf(const std::string& arguments, bool inherit) {
  HANDLE process = StartSelf(arguments, inherit);
  if (!process) return -1;
  WaitForSingleObject(process, 60000);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return static_cast<int>(code);
}
