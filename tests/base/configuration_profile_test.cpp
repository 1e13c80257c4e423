// The profile check of the load and the export of converted profile groups.
#include <gtest/gtest.h>

#include <string>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "tests/support/configuration_test_base.h"

using namespace fixture;

namespace {

// Checks how a load treats the color profiles its channels name, and how profile groups of the
// previous format become single files. LoadWithProfile builds a file with one channel, loads it
// with reader_ and returns the active flag, which drops to 0 when a profile or an ICC file it
// needs is missing. Profile files are looked up below the home folder through services_, while
// reader_ supplies the scripted groups and missing ICC names and records the paths it was asked
// about. Converted groups are exported before the check, so a channel can rely on a profile from
// its own group.
class ProfileCheckTest : public ConfigurationTestBase {
 protected:
  std::string ProfilePath(const std::string& name) { return std::string(kHome) + "\\Profiles\\" + name + ".prf"; }

  // Loads one active channel with the profile name; its active flag afterwards.
  int LoadWithProfile(const std::string& profile, const char* home = kHome) {
    ConfigurationFixture f;
    f.channels.resize(1);
    f.channels[0].name = "Press";
    f.channels[0].profile = profile;
    LoadBytes(f.Build(), home, &reader_);
    return GetChannelPointer(block_, 0)->active;
  }

  // GoogleTest builds a new fixture object for each test, so the scripted groups and the recorded
  // paths start empty every time.
  ScriptedProfileReader reader_;
};

TEST_F(ProfileCheckTest, ExactFileKeepsTheChannelActive) {
  // Many names share a beginning, such as Profile1, Profile15 and Profile150, so the lookup has to
  // match the full name. The single recorded ICC check proves that the other files were not
  // opened.
  for (int i = 1; i <= 150; ++i) services_.files.Put(ProfilePath("Profile" + std::to_string(i)), "prf");
  EXPECT_EQ(1, LoadWithProfile("Profile150"));
  EXPECT_TRUE(services_.notices.shown.empty());
  ASSERT_EQ(1u, reader_.iccChecked.size());
  EXPECT_EQ(ProfilePath("Profile150"), reader_.iccChecked[0]);
}

TEST_F(ProfileCheckTest, NoProfileNamesAreNotChecked) {
  // Both spellings, with and without the space, mean that no profile is set, whatever the letter
  // case. An empty name means the same.
  for (const char* name : {"", "NoProfile", "noprofile", "No Profile", "NO PROFILE"}) {
    services_.notices.shown.clear();
    EXPECT_EQ(1, LoadWithProfile(name)) << name;
    EXPECT_TRUE(services_.notices.shown.empty()) << name;
  }
  EXPECT_TRUE(reader_.iccChecked.empty());
}

TEST_F(ProfileCheckTest, MissingProfileStopsTheChannel) {
  EXPECT_EQ(0, LoadWithProfile("Newsprint"));
  ASSERT_EQ(1u, services_.notices.shown.size());
  EXPECT_EQ(
      "Could not find the profile : Newsprint\nPlease check the profile setting in the channel: Press\nThis channel "
      "has been stopped",
      services_.notices.shown[0].text);
  EXPECT_EQ("Press", services_.notices.shown[0].caption);
  EXPECT_EQ(30, services_.notices.shown[0].seconds);
}

TEST_F(ProfileCheckTest, MissingIccFilesStopTheChannel) {
  services_.files.Put(ProfilePath("Icc"), "prf");
  reader_.missingIcc[ProfilePath("Icc")] = {"scanner.icc", "press.icc"};
  EXPECT_EQ(0, LoadWithProfile("Icc"));
  // Each missing ICC file gets its own notice, so the user can fix them in one go.
  ASSERT_EQ(2u, services_.notices.shown.size());
  EXPECT_EQ(
      "Could not find the ICC profile : scanner.icc\nUsed in color profile : Icc\nPlease check the profile setting "
      "in the channel: Press\nThis channel has been stopped",
      services_.notices.shown[0].text);
  EXPECT_EQ(1, services_.notices.CountContaining("press.icc"));
}

// The same name stops the channel in MissingProfileStopsTheChannel. Without a home folder there is
// no place to look, so the profile must not be reported as missing.
TEST_F(ProfileCheckTest, WithoutHomeFolderNothingIsChecked) {
  EXPECT_EQ(1, LoadWithProfile("Newsprint", nullptr));
  EXPECT_TRUE(services_.notices.shown.empty());
}

// A stopped channel does not use its profile, so a missing one is no reason for a notice.
TEST_F(ProfileCheckTest, InactiveChannelIsNotChecked) {
  ConfigurationFixture f;
  f.channels.resize(1);
  f.channels[0].active = 0;
  f.channels[0].profile = "Missing";
  LoadBytes(f.Build(), kHome, &reader_);
  EXPECT_TRUE(services_.notices.shown.empty());
}

TEST_F(ProfileCheckTest, ConvertedGroupIsExportedSafely) {
  const std::string group = "C:\\Old\\press.pgp";
  // Profile names become file names, so those that are empty or contain a separator, a drive colon
  // or ".." are skipped. The remaining entry, Existing, tests a name already in use.
  reader_.groups[group] = {{"Newsprint", "N1"},    {"Coated", "C1"},      {"..\\..\\evil", "E"},
                           {"sub/evil", "E"},       {"C:evil", "E"},       {"..", "E"},
                           {"", "E"},               {"Existing", "new"}};
  services_.files.Put(ProfilePath("Existing"), "old");
  PreviousConfigurationFixture f;
  PreviousChannelFixture c;
  c.name = "Converted";
  c.profileGroup = group;
  c.profile = "Newsprint";
  f.channels.push_back(c);
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(f.Build(), kHome, &reader_));
  EXPECT_EQ("N1", services_.files.Get(ProfilePath("Newsprint")));
  EXPECT_EQ("C1", services_.files.Get(ProfilePath("Coated")));
  // An export does not replace a profile that is already there, since the user may have changed
  // it.
  EXPECT_EQ("old", services_.files.Get(ProfilePath("Existing")));
  // The file itself, its profiles and nothing else.
  EXPECT_EQ(4u, services_.files.files.size());
  for (const auto& file : services_.files.files) EXPECT_EQ(std::string::npos, file.first.find("evil"));
  // The exported profile is found by the profile check.
  EXPECT_EQ(1, GetChannelPointer(block_, 0)->active);
}

// Without a home folder there is nowhere to export to, so the store still holds just the
// configuration file.
TEST_F(ProfileCheckTest, ConvertedGroupNeedsAHomeFolder) {
  const std::string group = "C:\\Old\\press.pgp";
  reader_.groups[group] = {{"Newsprint", "N1"}};
  PreviousConfigurationFixture f;
  PreviousChannelFixture c;
  c.profileGroup = group;
  f.channels.push_back(c);
  ASSERT_EQ(kConfigurationLoaded, LoadBytes(f.Build(), nullptr, &reader_));
  EXPECT_EQ(1u, services_.files.files.size());
}

}  // namespace
