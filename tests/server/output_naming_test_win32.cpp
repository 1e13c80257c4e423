// The output counter in a real "NEXTFILE.INI" of the home folder, and the length fit
// of a counted name against real files.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/channel_record.h"
#include "base/file_record.h"
#include "server/output_naming.h"
#include "tests/support/temp_folder.h"

namespace {

// The INI file lives in home_ and the images in out_, so the counter file does not appear among
// the output names. Both are real folders on disk.
class CounterFile : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(&channel_, 0, sizeof channel_);
    channel_.automaticNumbering = 1;
  }
  // Works on a local buffer because the naming rewrites the path in place. The path with its
  // terminator must fit kOutputPathBytes, as strcpy does not check it.
  std::string Name(const std::string& path, int maxLength, int* kept = nullptr) {
    char buffer[kOutputPathBytes];
    std::strcpy(buffer, path.c_str());
    ApplyCounterNaming(buffer, &channel_, home_.path().c_str(), maxLength, nullptr, kept);
    return buffer;
  }
  std::string Value(const char* section, const char* key) {
    char value[64];
    GetPrivateProfileStringA(section, key, "<none>", value, sizeof value, (home_ / "NEXTFILE.INI").c_str());
    return value;
  }

  ChannelRecord channel_;
  TempFolder home_;
  TempFolder out_;
};

}  // namespace

TEST_F(CounterFile, TheFirstOutputStartsTheFile) {
  EXPECT_EQ(Name(out_ / "photo.tif", 31), out_ / "photo0000001.tif");
  EXPECT_EQ(Value("FILENAME", "NEXTNAME"), "0000002");
  const std::string text = ReadTestFile(home_ / "NEXTFILE.INI");
  EXPECT_NE(text.find("[FILENAME]"), std::string::npos) << text;
  EXPECT_NE(text.find("NEXTNAME=0000002"), std::string::npos) << text;
  EXPECT_EQ(Name(out_ / "photo.tif", 31), out_ / "photo0000002.tif");
}

// With SET_WAIT_FLAG at 1, the call leaves WAIT_FLAG at 1 and NEXTNAME as it was, so 9999 is given
// out twice. With it at 0 the counter moves on, keeps its four digits and wraps from 9999 to 0001.
TEST_F(CounterFile, AnotherProgramsCounterIsTakenOver) {
  ASSERT_TRUE(WriteTestFile(home_ / "NEXTFILE.INI",
                            "[FILENAME]\r\nNEXTNAME = \"9999\"\r\n[CONTROL]\r\nSET_WAIT_FLAG=1\r\nWAIT_FLAG=0\r\n"));
  EXPECT_EQ(Name(out_ / "a.tif", 31), out_ / "a9999.tif");
  EXPECT_EQ(Value("CONTROL", "WAIT_FLAG"), "1");
  EXPECT_EQ(Value("FILENAME", "NEXTNAME"), "9999");
  WritePrivateProfileStringA("CONTROL", "SET_WAIT_FLAG", "0", (home_ / "NEXTFILE.INI").c_str());
  EXPECT_EQ(Name(out_ / "a.tif", 31), out_ / "a9999.tif");
  EXPECT_EQ(Value("FILENAME", "NEXTNAME"), "0001");
}

TEST_F(CounterFile, TheUniqueNameKeepsTheCounter) {
  int kept = 0;
  std::string path = Name(out_ / (std::string(30, 'b') + ".tif"), 31, &kept);
  // Here the limit covers the name without its extension: 24 letters and 7 digits make 31.
  EXPECT_EQ(path, out_ / (std::string(24, 'b') + "0000001.tif"));
  ASSERT_EQ(kept, 7);
  char buffer[256];
  std::strcpy(buffer, path.c_str());
  ASSERT_GT(MakeUniqueFileNameKeeping(buffer, 31, 0, 0, kept), 0);
  // Here the limit includes the extension: 20 + 7 + 4 = 31. The letters give way, not the 7 kept
  // digits.
  EXPECT_EQ(std::string(buffer), out_ / (std::string(20, 'b') + "0000001.tif"));
  ASSERT_TRUE(WriteTestFile(buffer, "taken"));
  std::strcpy(buffer, path.c_str());
  ASSERT_GT(MakeUniqueFileNameKeeping(buffer, 31, 0, 0, kept), 0);
  // The suffix "-2" costs two more letters: 18 + 7 + 2 + 4 = 31.
  EXPECT_EQ(std::string(buffer), out_ / (std::string(18, 'b') + "0000001-2.tif"));
}
