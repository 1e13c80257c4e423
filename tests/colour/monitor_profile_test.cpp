/*
 * Builds ICC profiles from monitor records, saves them to memory and checks both the raw bytes and
 * what Little CMS reads back. The fixture opens a colour session for each test and closes it
 * afterwards, and its helper turns a record into the saved bytes so that whole profiles can be
 * compared. Records that fail the monitor checks fall back to the defaults, while records that
 * pass them but have no usable geometry give no profile.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "builtin_profile_files.h"
#include "colour/kcms_link.h"
#include "colour/monitor_profile.h"
#include "platform/colour_management/cm_internal.h"

namespace {

// Reads four big-endian bytes; at + 3 must lie inside the vector. The top byte is widened to
// unsigned first, because shifting an int of 0x80 or more by 24 would reach the sign bit.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// The built-in profiles are a member, so they are constructed before SetUp opens the session.
class MonitorProfile : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKcmsSession(&session), kCmOk); }
  void TearDown() override { EndKcmsSession(&session); }

  // The generated profile as the library saves it.
  std::vector<uint8_t> Generate(const MonitorRecord* monitor) {
    CmProfile profile = nullptr;
    // A failure gives an empty vector. Two failures would therefore compare equal, which is why
    // the defaults test asserts that its bytes are not empty.
    if (MakeMonitorIccProfile(session, &profile, monitor) != 0) return {};
    cmsUInt32Number size = 0;
    // The first call, without a buffer, only reports the size; the second fills a buffer of that
    // size.
    cmsSaveProfileToMem(CmEngineProfile(profile), nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(CmEngineProfile(profile), bytes.data(), &size);
    CmCloseProfile(profile);
    return bytes;
  }

  colour_test::BuiltInProfiles builtIns;
  CmSession session = nullptr;
};

TEST_F(MonitorProfile, TheDefaultsGiveGamma460TheirWhiteAsMediaWhiteAndD50InTheHeader) {
  const MonitorRecord defaults = DefaultMonitorRecord();
  const std::vector<uint8_t> bytes = Generate(&defaults);
  // 0xF6D6 / 65536 = 0.9642 and 0xD32D / 65536 = 0.8249, the X and Z of D50.
  ASSERT_FALSE(bytes.empty());
  // The header illuminant (byte 68) stays D50 as 16.16 numbers.
  EXPECT_EQ(Be32(bytes, 68), 0x0000F6D6u);
  EXPECT_EQ(Be32(bytes, 72), 0x00010000u);
  EXPECT_EQ(Be32(bytes, 76), 0x0000D32Du);

  cmsHPROFILE read = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  ASSERT_NE(read, nullptr);
  for (cmsTagSignature tag : {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag}) {
    // Type signature, four reserved bytes, a count of 1 and one 8.8 number: 0x01CC = 460, a gamma
    // of 460 / 256 = 1.797.
    uint8_t raw[14] = {};
    ASSERT_EQ(cmsReadRawTag(read, tag, raw, sizeof raw), 14u);
    EXPECT_EQ(std::vector<uint8_t>(raw, raw + 14),
              (std::vector<uint8_t>{'c', 'u', 'r', 'v', 0, 0, 0, 0, 0, 0, 0, 1, 0x01, 0xCC}));
    auto* curve = static_cast<cmsToneCurve*>(cmsReadTag(read, tag));
    ASSERT_NE(curve, nullptr);
    EXPECT_NEAR(cmsEstimateGamma(curve, 0.001), 460 / 256.0, 1e-3);
  }
  auto* white = static_cast<cmsCIEXYZ*>(cmsReadTag(read, cmsSigMediaWhitePointTag));
  ASSERT_NE(white, nullptr);
  EXPECT_NEAR(white->X, 0.9505, 1e-4);
  EXPECT_NEAR(white->Y, 1.0, 1e-4);
  EXPECT_NEAR(white->Z, 1.0891, 1e-4);
  // The adapted colorants add up to D50: a monitor white shows as the connection white.
  double sum[3] = {};
  for (cmsTagSignature tag : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}) {
    auto* c = static_cast<cmsCIEXYZ*>(cmsReadTag(read, tag));
    ASSERT_NE(c, nullptr);
    sum[0] += c->X, sum[1] += c->Y, sum[2] += c->Z;
  }
  EXPECT_NEAR(sum[0], 0.9643, 2e-3);
  EXPECT_NEAR(sum[1], 1.0, 2e-3);
  EXPECT_NEAR(sum[2], 0.8251, 2e-3);
  cmsCloseProfile(read);
}

TEST_F(MonitorProfile, NoRecordOrOneFailingTheMonitorChecksGivesTheDefaults) {
  const MonitorRecord defaults = DefaultMonitorRecord();
  const std::vector<uint8_t> expected = Generate(&defaults);
  // A white y of 0 cannot be used, since the conversion to XYZ divides by y.
  const MonitorRecord zeros{};
  const MonitorRecord zeroY{180, 3127, 0, 6250, 3400, 2800, 5950, 1550, 700};
  EXPECT_EQ(Generate(nullptr), expected);
  EXPECT_EQ(Generate(&zeros), expected);
  EXPECT_EQ(Generate(&zeroY), expected);
  // A valid record must change the bytes; otherwise the comparisons above would also pass if
  // records were ignored.
  const MonitorRecord other{220, 3127, 3290, 6400, 3300, 3000, 6000, 1500, 600};
  EXPECT_NE(Generate(&other), expected);
}

TEST_F(MonitorProfile, CollinearPrimariesOrAWhiteOnTheEdgeMakeNoProfile) {
  // Green halfway between red and blue; a white with x + y = 1 has Z = 0.
  const MonitorRecord collinear{180, 3127, 3290, 6000, 3000, 3800, 1800, 1600, 600};
  const MonitorRecord edge{180, 5000, 5000, 6250, 3400, 2800, 5950, 1550, 700};
  // Starts as a non-null value, so the check for nullptr proves that a failing call clears the
  // output. Both records must pass the monitor checks, or the defaults would step in and a profile
  // would be made.
  CmProfile profile = reinterpret_cast<CmProfile>(1);
  EXPECT_EQ(MakeMonitorIccProfile(session, &profile, &collinear), -1);
  EXPECT_EQ(profile, nullptr);
  EXPECT_EQ(MakeMonitorIccProfile(session, &profile, &edge), -1);
  EXPECT_EQ(profile, nullptr);
}

TEST_F(MonitorProfile, WithoutTheTemplateResourceThereIsNoProfile) {
  SetBuiltInProfileSource(colour_test::NoBuiltInProfiles);
  CmProfile profile = nullptr;
  // No record means the defaults, which otherwise make a profile, so only the absent template can
  // cause this failure.
  EXPECT_EQ(MakeMonitorIccProfile(session, &profile, nullptr), -1);
  EXPECT_EQ(profile, nullptr);
}

TEST(MonitorProfileValues, ChromaticitiesAndGammaEntries) {
  // X = x / y = 3127 / 3290 and Z = (10000 - 3127 - 3290) / 3290, with Y fixed at 1.
  const XyzValue d65 = ChromaticityToXyz(3127, 3290);
  EXPECT_NEAR(d65.x, 0.950456, 1e-6);
  EXPECT_DOUBLE_EQ(d65.y, 1.0);
  EXPECT_NEAR(d65.z, 1.089058, 1e-6);
  // The entry is gamma x 256 / 100, cut off and not rounded: 180 gives 460.8 and so 460, 220 gives
  // 563.2 and so 563.
  const struct {
    int32_t gamma;
    uint16_t entry;
  } cases[] = {{180, 460}, {100, 256}, {220, 563}, {75, 192}, {300, 768}};
  for (const auto& c : cases) EXPECT_EQ(GammaCurveEntry(c.gamma), c.entry) << c.gamma;
}

}  // namespace
