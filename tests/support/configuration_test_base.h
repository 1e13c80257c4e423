// A test fixture for configuration tests: fake services installed for each test,
// and helpers to load, save and read back files of the in-memory store.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "configuration_fixture.h"
#include "fake_configuration_services.h"

class ConfigurationTestBase : public ::testing::Test {
 protected:
  static constexpr const char* kPath = "C:\\Platewell\\Configuration\\Platewell CONFIGURATION DATA";
  static constexpr const char* kHome = "C:\\Platewell";

  void SetUp() override { SetStandardConfigurationPath(""); }
  void TearDown() override {
    FreeConfiguration(block_);
    block_ = nullptr;
    SetStandardConfigurationPath("");
  }

  // Puts `bytes` at kPath and loads it; the load result.
  int LoadBytes(const std::string& bytes, const char* home = nullptr, ConfigurationProfileReader* profiles = nullptr) {
    services_.files.Put(kPath, bytes);
    return Load(kPath, home, profiles);
  }
  int Load(const char* path, const char* home = nullptr, ConfigurationProfileReader* profiles = nullptr) {
    FreeConfiguration(block_);
    block_ = nullptr;
    return LoadConfiguration(&block_, path, home, profiles);
  }
  // Saves to `path` and answers the bytes written there ("" when the save failed).
  std::string SaveBytes(const char* path = "C:\\Saved\\copy.scd") {
    if (SaveConfiguration(block_, path) != 0) return "";
    return services_.files.Has(path) ? services_.files.Get(path) : "";
  }
  // The next time the memory store gives a written file.
  FileTimeValue NextFileTime() const { return services_.files.clock + 1; }
  // Adds a default channel watching `folder`, without the stopped-growing delay; its
  // record in the block.
  ChannelRecord* AddInputChannel(const char* folder) {
    ChannelCopy copy;
    ClearChannelCopy(&copy);
    InitChannelRecord(&copy.record);
    std::strncpy(copy.record.inputFolder, folder, sizeof(copy.record.inputFolder) - 1);
    copy.record.delayUntilStable = 0;
    copy.record.active = 1;
    AddChannel(block_, &copy);
    return GetChannelPointer(block_, GetChannelCount(block_) - 1);
  }

  FakeConfigurationServices services_;
  ConfigurationBlock* block_ = nullptr;
};
