// The configuration fixture tool: makes a program folder ready for a first run.
//
//   platewell_fixture demo <program folder> <drive letter>
//
// creates "In" and "Out" in the folder, writes the configuration file (one active
// channel on the drive letter, which the caller maps to the folder) unless one is
// there, and puts a small RGB TIFF into "In". Exit code 0 when all was written.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/demo_program_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kConfigurationFile = "Platewell CONFIGURATION DATA";

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int MakeDemoFolder(const fs::path& folder, char drive) {
  std::error_code error;
  for (const char* name : {"In", "Out", "Configuration"}) fs::create_directories(folder / name, error);
  const fs::path configuration = folder / "Configuration" / kConfigurationFile;
  if (!fs::exists(configuration) && !WriteFile(configuration, fixture::DemoConfigurationBytes(drive))) {
    std::fprintf(stderr, "cannot write %s\n", configuration.string().c_str());
    return 1;
  }
  if (!WriteFile(folder / "In" / "sample.tif", fixture::SmallRgbTiff(320, 240))) {
    std::fprintf(stderr, "cannot write the sample image\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[1]) != "demo" || !std::isalpha(static_cast<unsigned char>(argv[3][0])) ||
      argv[3][1] != '\0') {
    std::fprintf(stderr, "usage: %s demo <program folder> <drive letter>\n", argv[0]);
    return 2;
  }
  return MakeDemoFolder(argv[2], static_cast<char>(std::toupper(static_cast<unsigned char>(argv[3][0]))));
}
