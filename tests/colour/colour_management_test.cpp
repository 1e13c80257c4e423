/*
 * Exercises the colour management calls on ICC profiles built in memory: a profile is opened on a
 * session, parts are taken from it, parts are combined into a transform, and rows of bytes go
 * through that. Results are compared with the engine's own conversion or with known encodings. The
 * fixture completes a session before the test body, and its helpers record what they obtain, so a
 * test must not free what a helper returned. The last test runs without the fixture, on a
 * temporary file, and cleans up for itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/colour_management/cm_internal.h"
#include "tests/support/icc_test_profiles.h"

namespace {

class ColourManagement : public testing::Test {
 protected:
  void SetUp() override {
    // Starting is not enough: until the session is completed, opening a profile on it answers
    // kCmBadArgument.
    ASSERT_EQ(CmStartSession(&session, 0, "Initialize"), kCmOk);
    ASSERT_EQ(CmCompleteSession(session, 0, 0), kCmOk);
  }
  void TearDown() override {
    // Goes backwards through the order of making: transforms and parts, then the profiles they
    // came from, then the session that opened those. Release takes the handle's address because it
    // also clears it.
    for (CmTransform t : transforms) CmFreeTransform(t);
    for (CmProfile p : profiles) CmCloseProfile(p);
    CmEndSession(session);
    CmReleaseSession(&session);
    EXPECT_EQ(session, nullptr);
  }
  // Records a profile only when it opened, so teardown has no null to close. Some tests pass a
  // temporary vector that is gone when this returns, so the profile must not depend on the
  // caller's block afterwards.
  CmProfile Open(const std::vector<uint8_t>& bytes) {
    CmProfile p = nullptr;
    if (CmOpenProfileMemory(session, bytes.data(), bytes.size(), &p) == kCmOk) profiles.push_back(p);
    return p;
  }
  CmTransform Part(CmProfile p, int32_t intent, int32_t role) {
    CmTransform part = nullptr;
    if (CmTakeTransformPart(p, intent, role, &part) == kCmOk) transforms.push_back(part);
    return part;
  }
  // Records the result beside its parts, so both are freed at teardown; combining must therefore
  // not take the parts over. On refusal nothing is recorded and made is the caller's to check.
  CmStatus Combine(std::vector<CmTransform> parts, CmRowFormat in, CmRowFormat out, CmTransform* made) {
    const CmStatus status = CmCombineParts(static_cast<int32_t>(parts.size()), parts.data(), &in, &out, made);
    if (status == kCmOk) transforms.push_back(*made);
    return status;
  }
  // Describes tightly packed rows: 2 pixels of 3 channels give a stride of 3 and 6 row bytes.
  // Reversed order is for three channels only, since 2 - i runs 2, 1, 0 and a fourth channel would
  // point before the row.
  static CmRowLayout Row(uint8_t* row, int channels, bool reversed, int64_t pixels) {
    CmRowLayout l = {};
    for (int i = 0; i < channels; ++i) l.channel[i] = row + (reversed ? 2 - i : i);
    l.channels = channels;
    l.pixelStride = channels;
    l.rowBytes = pixels * channels;
    l.pixels = pixels;
    return l;
  }

  CmSession session = nullptr;
  std::vector<CmProfile> profiles;
  std::vector<CmTransform> transforms;
  const uint32_t rgb = CmSignature("RGB "), cmyk = CmSignature("CMYK"), lab = CmSignature("Lab ");
};

TEST_F(ColourManagement, AProfileFromMemoryTakesExactlyTheBlockItIsGiven) {
  const std::vector<uint8_t> bytes = icc_test::RgbProfile(2.2);
  CmProfile p = Open(bytes);
  ASSERT_NE(p, nullptr);
  CmProfileHeader header;
  ASSERT_EQ(CmReadProfileHeader(p, &header), kCmOk);
  EXPECT_EQ(header.deviceClass, CmSignature("mntr"));
  EXPECT_EQ(header.colourSpace, rgb);
  EXPECT_EQ(header.connectionSpace, CmSignature("XYZ "));
  // The header's own size says more than the block holds: the block is what counts,
  // so the tags past its end cannot be read.
  CmProfile cut = Open(std::vector<uint8_t>(bytes.begin(), bytes.end() - 40));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cmsReadTag(CmEngineProfile(cut), cmsSigBlueTRCTag), nullptr);
  EXPECT_NE(cmsReadTag(CmEngineProfile(p), cmsSigBlueTRCTag), nullptr);
  // An ICC header alone takes 128 bytes, so 100 cannot hold one. The refused call must also null
  // the handle, which still held the cut profile; that one is not lost, because Open recorded it.
  EXPECT_NE(CmOpenProfileMemory(session, bytes.data(), 100, &cut), kCmOk);
  EXPECT_EQ(cut, nullptr);
  EXPECT_NE(CmOpenProfileMemory(session, bytes.data(), 0, &cut), kCmOk);
  // 300 bytes are long enough for a header, so this block is refused for its content, not its
  // length.
  const std::vector<uint8_t> junk(300, 0x41);
  EXPECT_EQ(CmOpenProfileMemory(session, junk.data(), junk.size(), &cut), kCmCannotOpen);
  EXPECT_NE(session->lastMessage[0], 0) << "the engine's complaint is kept for the caller";
}

TEST_F(ColourManagement, CallsBeforeTheSessionIsCompletedOrWithoutOneAreRefused) {
  CmSession fresh = nullptr;
  ASSERT_EQ(CmStartSession(&fresh, 0, "Initialize"), kCmOk);
  const std::vector<uint8_t> bytes = icc_test::RgbProfile(2.2);
  CmProfile p = nullptr;
  EXPECT_EQ(CmOpenProfileMemory(fresh, bytes.data(), bytes.size(), &p), kCmBadArgument);
  EXPECT_EQ(CmOpenProfileMemory(nullptr, bytes.data(), bytes.size(), &p), kCmBadArgument);
  // The first release clears the handle, so the second is given null and refuses instead of
  // freeing the session twice.
  EXPECT_EQ(CmReleaseSession(&fresh), kCmOk);
  EXPECT_EQ(CmReleaseSession(&fresh), kCmBadArgument);
}

TEST_F(ColourManagement, AChainConvertsLikeTheEngineWithEitherByteOrder) {
  const std::vector<uint8_t> a = icc_test::RgbProfile(1.8), b = icc_test::RgbProfile(2.4, false, 0.68);
  for (int reversed : {0, 1}) {
    CmTransform made = nullptr;
    ASSERT_EQ(Combine({Part(Open(a), kCmIntentPerceptual, kCmRoleFirst), Part(Open(b), kCmIntentPerceptual, kCmRoleLast)},
                      {3, reversed, rgb}, {3, reversed, rgb}, &made),
              kCmOk);
    std::vector<uint8_t> in = {200, 100, 50, 10, 20, 30};
    // Turns 200 100 50 into 50 100 200 in memory. Row then points channel 0 at byte 2, which still
    // reads 200, so both passes convert the same colours.
    if (reversed) std::swap(in[0], in[2]), std::swap(in[3], in[5]);
    std::vector<uint8_t> out(6, 0);
    const CmRowLayout src = Row(in.data(), 3, reversed, 2), dst = Row(out.data(), 3, reversed, 2);
    ASSERT_EQ(CmApplyTransform(made, &src, &dst), kCmOk);
    // The engine gets the pixels in normal order in both passes; only its answer is swapped to
    // match the memory order of out.
    std::vector<uint8_t> expected = icc_test::EngineConvert({a, b}, TYPE_RGB_8, TYPE_RGB_8, INTENT_PERCEPTUAL,
                                                            {200, 100, 50, 10, 20, 30}, 3, 3);
    if (reversed) std::swap(expected[0], expected[2]), std::swap(expected[3], expected[5]);
    EXPECT_EQ(out, expected) << reversed;
  }
}

TEST_F(ColourManagement, ProfilesInThePlaceOfAnotherColourSpaceAreRefusedAtCombine) {
  const std::vector<uint8_t> display = icc_test::RgbProfile(2.2), press = icc_test::CmykProfile();
  CmTransform made = nullptr;
  // A press profile where RGB rows come in; a display profile where CMYK rows go out.
  EXPECT_EQ(Combine({Part(Open(press), 1, kCmRoleFirst), Part(Open(display), 1, kCmRoleLast)}, {3, 0, rgb},
                    {3, 0, rgb}, &made),
            kCmWrongSpace);
  // The first part fits the RGB input here, so the refusal can only come from the last part
  // against the CMYK output.
  EXPECT_EQ(Combine({Part(Open(display), 1, kCmRoleFirst), Part(Open(display), 1, kCmRoleLast)}, {3, 0, rgb},
                    {4, 0, cmyk}, &made),
            kCmWrongSpace);
  EXPECT_EQ(made, nullptr);
  // The same two profiles in their right places combine, so the refusals above came from the
  // positions and not from the profiles.
  EXPECT_EQ(Combine({Part(Open(display), 1, kCmRoleFirst), Part(Open(press), 1, kCmRoleLast)}, {3, 0, rgb},
                    {4, 0, cmyk}, &made),
            kCmOk);
}

TEST_F(ColourManagement, AChainOfOnePartEndsInLab) {
  const std::vector<uint8_t> display = icc_test::RgbProfile(2.2);
  CmTransform made = nullptr;
  // Without a last part there is no device space to end in, so the output format has to be Lab.
  ASSERT_EQ(Combine({Part(Open(display), kCmIntentPerceptual, kCmRoleFirst)}, {3, 0, rgb}, {3, 0, lab}, &made), kCmOk);
  uint8_t white[3] = {255, 255, 255}, out[3] = {};
  const CmRowLayout src = Row(white, 3, false, 1), dst = Row(out, 3, false, 1);
  ASSERT_EQ(CmApplyTransform(made, &src, &dst), kCmOk);
  // In 8-bit Lab, L 100 is stored as 255 and a neutral a or b as 128; one step is allowed for
  // rounding.
  EXPECT_GE(out[0], 254);  // L 100
  EXPECT_NEAR(out[1], 128, 1);
  EXPECT_NEAR(out[2], 128, 1);
}

TEST_F(ColourManagement, LayoutsThatDoNotFitTheTransformConvertNothing) {
  const std::vector<uint8_t> display = icc_test::RgbProfile(2.2);
  CmTransform made = nullptr;
  ASSERT_EQ(Combine({Part(Open(display), 1, kCmRoleFirst), Part(Open(display), 1, kCmRoleLast)}, {3, 0, rgb},
                    {3, 0, rgb}, &made),
            kCmOk);
  uint8_t in[6] = {1, 2, 3, 4, 5, 6}, out[6] = {9, 9, 9, 9, 9, 9};
  CmRowLayout src = Row(in, 3, true, 2), dst = Row(out, 3, false, 2);
  EXPECT_EQ(CmApplyTransform(made, &src, &dst), kCmBadArgument);  // reversed, made for normal order
  src = Row(in, 3, false, 2);
  // Two pixels in and one out: the counts of both layouts must agree.
  dst.pixels = 1;
  EXPECT_EQ(CmApplyTransform(made, &src, &dst), kCmBadArgument);
  dst = Row(out, 3, false, 2);
  // Two pixels of three channels need 6 bytes, so a row of 5 is one too short.
  dst.rowBytes = 5;
  EXPECT_EQ(CmApplyTransform(made, &src, &dst), kCmBadArgument);
  // The 9s set beforehand show that the refusals came before a byte was written.
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), std::vector<uint8_t>(6, 9));
  // The list keeps the order of making, so its first item is the first part taken, not the
  // combined transform. The layout in src is good by now, which leaves the handle as the reason to
  // refuse.
  EXPECT_EQ(CmApplyTransform(transforms[0], &src, &src), kCmBadArgument) << "a part is no transform";
}

TEST_F(ColourManagement, PartsTakeIntentsOneToFourAndTheThreeRoles) {
  CmProfile p = Open(icc_test::RgbProfile(2.2));
  CmTransform part = nullptr;
  // 0 and 5 lie just outside the intents, and 3 below is no role; the loop at the end then pairs
  // the highest intent with each role.
  EXPECT_EQ(CmTakeTransformPart(p, 0, kCmRoleFirst, &part), kCmBadArgument);
  EXPECT_EQ(CmTakeTransformPart(p, 5, kCmRoleFirst, &part), kCmBadArgument);
  EXPECT_EQ(CmTakeTransformPart(p, 1, 3, &part), kCmBadArgument);
  EXPECT_EQ(part, nullptr);
  for (int32_t role : {kCmRoleFirst, kCmRoleMiddle, kCmRoleLast}) EXPECT_NE(Part(p, 4, role), nullptr);
}

TEST_F(ColourManagement, OnlyTheMonitorTagsCanBePreparedAndTheyAreWrittenExactly) {
  CmProfile p = Open(icc_test::RgbProfile(2.2));
  // As a version 2 profile, the way the generic display profile is kept.
  CmProfileHeader header;
  ASSERT_EQ(CmReadProfileHeader(p, &header), kCmOk);
  // ICC versions keep the major number in the top byte and the minor in the next half byte, so
  // this is 2.1.
  header.version = 0x02100000;
  ASSERT_EQ(CmWriteProfileHeader(&header, p), kCmOk);
  CmTagBuffer tag;
  EXPECT_EQ(CmPrepareTag(p, CmSignature("desc"), &tag), kCmBadArgument);
  ASSERT_EQ(CmPrepareTag(p, CmSignature("gTRC"), &tag), kCmOk);
  EXPECT_EQ(tag.type, CmSignature("curv"));
  // The curve value is fixed point with 8 fraction bits: 563 / 256 is about 2.2.
  tag.gamma = 563;
  ASSERT_EQ(CmSetTagData(&tag, p), kCmOk);
  ASSERT_EQ(CmPrepareTag(p, CmSignature("wtpt"), &tag), kCmOk);
  // XYZ values have 16 fraction bits: 62293 / 65536 is 0.9505, 65536 is 1 and 71374 gives 1.0891,
  // the D65 white.
  tag.xyz[0] = 62293, tag.xyz[1] = 65536, tag.xyz[2] = 71374;
  ASSERT_EQ(CmSetTagData(&tag, p), kCmOk);
  cmsUInt32Number size = 0;
  // Called with no buffer, the engine only reports the size needed; the second call fills the
  // vector.
  cmsSaveProfileToMem(CmEngineProfile(p), nullptr, &size);
  std::vector<uint8_t> saved(size);
  cmsSaveProfileToMem(CmEngineProfile(p), saved.data(), &size);
  cmsHPROFILE read = cmsOpenProfileFromMem(saved.data(), size);
  uint8_t raw[20];
  // A curve tag with one value takes 14 bytes: type, reserved and count at 4 each, then 2 for the
  // value. Byte 11 is the low byte of the count, and a count of 1 means a plain gamma.
  ASSERT_EQ(cmsReadRawTag(read, cmsSigGreenTRCTag, raw, 14), 14u);
  EXPECT_EQ(raw[11], 1);
  EXPECT_EQ((raw[12] << 8) | raw[13], 563);
  ASSERT_EQ(cmsReadRawTag(read, cmsSigMediaWhitePointTag, raw, 20), 20u);
  // The three numbers in big-endian order: 62293 is F355 and 71374 is 1 16CE in hex. The
  // comparison starts at byte 8, past the type and the reserved bytes.
  const uint8_t xyz[12] = {0, 0, 0xF3, 0x55, 0, 1, 0, 0, 0, 1, 0x16, 0xCE};
  EXPECT_EQ(std::memcmp(raw + 8, xyz, 12), 0);
  cmsCloseProfile(read);
}

TEST(ColourManagementFiles, ProfilesAndHeadersAreReadFromFilesAndMissingOnesRefused) {
  CmSession session = nullptr;
  ASSERT_EQ(CmStartSession(&session, 0, "Initialize"), kCmOk);
  CmCompleteSession(session, 0, 0);
  // A name of this run only: test runs of other trees may share the temporary folder.
  const std::string path = testing::TempDir() + "cm_press_" + std::to_string(std::random_device{}()) + ".icc";
  ASSERT_TRUE(icc_test::WriteFile(path, icc_test::CmykProfile()));
  CmProfile p = nullptr;
  CmProfileReference where = {};
  ASSERT_EQ(CmOpenProfileFile(session, path.c_str(), &where, &p), kCmOk);
  EXPECT_STREQ(where.path, path.c_str());
  CmCloseProfile(p);
  CmProfileHeader header;
  // The profile is closed by now, so the header has to come from the file the reference names;
  // changing that path below makes the same call fail.
  ASSERT_EQ(CmReadReferenceHeader(&where, &header), kCmOk);
  EXPECT_EQ(header.colourSpace, CmSignature("CMYK"));
  EXPECT_EQ(header.deviceClass, CmSignature("prtr"));
  std::strcat(where.path, ".missing");
  EXPECT_EQ(CmReadReferenceHeader(&where, &header), kCmCannotOpen);
  EXPECT_EQ(CmOpenProfileFile(session, "", nullptr, &p), kCmCannotOpen);
  // Common file systems take names of up to 255 characters, so no file of this name can be there.
  const std::string longName(300, 'a');
  EXPECT_EQ(CmOpenProfileFile(session, longName.c_str(), nullptr, &p), kCmCannotOpen);
  std::remove(path.c_str());
  CmReleaseSession(&session);
}

}  // namespace
