// The PostScript prologue of the EPS bodies: heads and data blocks by layout, size and
// scale lines, the clip code's place, and the halftone screens with their custom
// threshold tables.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "eps_test_support.h"
#include "image/eps_screens.h"

namespace {

const EpsScreenSettings kScreens{{85, 90, 120, 133, 150}, {45, 75, 15, 0, 45}, 1};

std::string Written(int32_t channels, int32_t lab, int32_t quality, const EpsScreenSettings& screens,
                    const char* clip = nullptr) {
  EpsJob job(6, 4, channels);
  job.context.labFlag = lab;
  job.context.qualityValue = quality;
  job.context.screens = screens;
  job.context.clipCode = clip;
  job.context.clipCodeLength = clip ? static_cast<int32_t>(std::string(clip).size()) : 0;
  EXPECT_TRUE(WriteWholeEps(&job, PatternRows(6, 4, channels)));
  return job.text();
}

std::string ScreenLine(int f, int a) {
  return std::to_string(f * 65536) + " 65536 div " + std::to_string(a * 65536) + " 65536 div\n";
}

TEST(Prologue, HeadsAndDataBlocksFollowTheLayout) {
  struct Case {
    int32_t channels, lab, quality;
    const char* contains;
    const char* lacks;
    const char* sizeLine;
  };
  for (const Case& c : {Case{1, 0, 0, "/DataSource {picstr1 readdata} def", "foureq", "gsave\n/cols 6 def /rows 4 def\n"},
                        Case{1, 0, 90, "/DCTDecode filter def", "foureq", "gsave\n/rows 4 def\n/cols 6 def\n"},
                        Case{3, 0, 0, "/WhitePoint [0.9505 1 1.0891] def", "/RangeABC", "gsave\n/cols 6 def /rows 4 def\n"},
                        Case{3, 1, 0, "/RangeABC [0 100 -128 127 -128 127] def", "DCTDecode", "/cols 6 def /rows 4 def\n"},
                        Case{3, 0, 90, "/WhitePoint [0.9568 1 0.9217] def", "foureq", "/rows 4 def\n/cols 6 def\n"},
                        Case{4, 0, 0, "{picstr4 readdata picstr5 readdata pop}", "DCTDecode", "/cols 6 def /rows 4 def\n"},
                        Case{4, 0, 90, "/Decode [0 1 0 1 0 1 0 1] def\n/DataSource currentfile /ASCII85Decode filter",
                             "foureq", "/rows 4 def\n/cols 6 def\n"}}) {
    const std::string text = Written(c.channels, c.lab, c.quality, EpsScreenSettings{});
    EXPECT_NE(text.find(c.contains), std::string::npos) << c.contains;
    EXPECT_EQ(text.find(c.lacks), std::string::npos) << c.contains;
    EXPECT_NE(text.find(std::string(c.sizeLine) + "6.0000 4.0000 scale\n"), std::string::npos) << c.contains;
    EXPECT_EQ(text.find("maketype1"), std::string::npos);
  }
  // The CMYK head ends without the RGB head's last "gsave"; the ink marker follows it.
  const std::string cmyk = Written(4, 0, 0, EpsScreenSettings{});
  EXPECT_NE(cmyk.find("blank {/band 6 store} if\ngsave\ngsave\nnewpath 0 0 moveto\n"), std::string::npos);
  const std::string rgb = Written(3, 0, 0, EpsScreenSettings{});
  EXPECT_NE(rgb.find("blank {/band 6 store} if\ngsave\n/cols"), std::string::npos);
}

TEST(Prologue, TheClipCodeFollowsTheScaleLine) {
  const std::string text = Written(3, 0, 0, EpsScreenSettings{}, "newpath\neoclip\n");
  EXPECT_NE(text.find("4.0000 scale\nnewpath\neoclip\nlevel2 {\nband 0 eq {"), std::string::npos);
}

TEST(Screens, TheGreyScreenWithAccurateScreensOrTheCustomTables) {
  EpsScreenSettings accurate = kScreens;
  const std::string on = Written(1, 0, 0, accurate);
  EXPECT_NE(on.find(ScreenLine(85, 45)), std::string::npos);
  EXPECT_NE(on.find("5570560 65536 div 2949120 65536 div\n"), std::string::npos);
  EXPECT_NE(on.find("ifelse}\nbind\ntrue\nsetscreen2\ngsave\n"), std::string::npos);
  EXPECT_EQ(on.find("customdata"), std::string::npos);
  accurate.accurate = 0;
  const std::string off = Written(1, 0, 0, accurate);
  EXPECT_NE(off.find("bind\nfalse\nsetscreen2\n5 dict begin\n"), std::string::npos);
  EXPECT_EQ(Count(off, "currentfile customdata readhexstring\n"), 7u);
  EXPECT_NE(off.find("pop pop\n8 screenid eq {setcustomscreen} if\nend\n"), std::string::npos);
  for (const char* size : {"/customsize 16 def\n", "/customsize 24 def\n", "/customsize 20 def\n", "/customsize 28 def\n"})
    EXPECT_NE(off.find(size), std::string::npos);
  // The JPEG grey head takes the same block.
  EXPECT_NE(Written(1, 0, 90, kScreens).find(ScreenLine(85, 45)), std::string::npos);
}

TEST(Screens, CmykDataCarryFourGroupsAndTheBandSelection) {
  for (int32_t quality : {0, 90}) {
    const std::string text = Written(4, 0, quality, kScreens);
    size_t at = 0;
    const int inks[4][2] = {{90, 75}, {120, 15}, {133, 0}, {150, 45}};
    for (const auto& ink : inks) {
      at = text.find(ScreenLine(ink[0], ink[1]) + "negative\n", at);
      ASSERT_NE(at, std::string::npos) << ink[0];
    }
    EXPECT_EQ(Count(text, "{{abs exch abs 2 copy lt {exch} if pop neg}}\n"), 4u);
    EXPECT_NE(text.find("band 4 ge {setscreen2 12 {pop} repeat} if\n"), std::string::npos);
    EXPECT_EQ(text.find(ScreenLine(85, 45)), std::string::npos);
  }
}

TEST(Screens, APlateTakesItsInksScreenAndAnUnwritableScreenIsLeftOut) {
  EpsJob job(4, 4, 4);
  job.context.screens = kScreens;
  job.context.screens.frequencies[1] = 0;  // cyan
  job.context.screens.accurate = 1;
  ASSERT_TRUE(WriteWholeDcs(&job, PatternRows(4, 4, 4)));
  const Bytes cyanPlate = job.file(job.context.platePaths[0]), magentaPlate = job.file(job.context.platePaths[1]);
  const std::string cyan(cyanPlate.begin(), cyanPlate.end()), magenta(magentaPlate.begin(), magentaPlate.end());
  EXPECT_EQ(cyan.find("maketype1"), std::string::npos);
  EXPECT_NE(magenta.find(ScreenLine(120, 15)), std::string::npos);
  EXPECT_EQ(magenta.find(ScreenLine(85, 45)), std::string::npos);
  struct Case {
    int32_t frequency, angle;
  };
  for (const Case& c : {Case{32768, 45}, Case{-85, 45}, Case{85, 32768}, Case{85, -40000}}) {
    EpsScreenSettings s = kScreens;
    s.frequencies[0] = c.frequency;
    s.angles[0] = c.angle;
    EXPECT_EQ(Written(1, 0, 0, s).find("maketype1"), std::string::npos) << c.frequency << " " << c.angle;
  }
  EpsScreenSettings edge = kScreens;
  edge.frequencies[0] = 32767;
  edge.angles[0] = -32767;
  EXPECT_NE(Written(1, 0, 0, edge).find(ScreenLine(32767, -32767)), std::string::npos);
}

TEST(CustomScreens, ThresholdTablesGrowARoundDotEvenly) {
  const uint8_t* two = CustomScreenTable(2);
  ASSERT_NE(two, nullptr);
  const uint8_t firstRow[16] = {33, 160, 200, 105, 41, 168, 194, 99, 35, 162, 202, 107, 43, 170, 192, 97};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(two[i], firstRow[i]) << i;
  for (int id = 2; id <= 8; ++id) {
    const uint8_t* t = CustomScreenTable(id);
    const int32_t size = CustomScreenCellSize(id);
    std::multiset<int> values;
    for (int32_t i = 0; i < kCustomScreenTableBytes; ++i) {
      if (i < size * size) {
        ASSERT_GE(t[i], 1) << id;
        values.insert(t[i]);
      } else {
        ASSERT_EQ(t[i], 0) << id;
      }
    }
    // Thresholds spread over the whole range, each value used about as often.
    EXPECT_LE(*values.begin(), 2) << id;
    EXPECT_EQ(*values.rbegin(), 255) << id;
    for (int v = 1; v <= 255; v += 16) EXPECT_LE(values.count(v), static_cast<size_t>(size * size / 255 + 2)) << id;
  }
  EXPECT_EQ(CustomScreenTable(1), nullptr);
  EXPECT_EQ(CustomScreenTable(9), nullptr);
}

}  // namespace
