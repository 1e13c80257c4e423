// The EPS writer (format 4): the DSC comments, the data section of each layout and
// encoding with its exact byte count, the DOS header with its preview, and failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "eps_test_support.h"
#include "image/eps_dsc.h"
#include "image/image_record.h"
#include "image/image_operations.h"

namespace {

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(EpsComments, BoundingBoxesTitleAndTheImageDataLine) {
  struct Case {
    int32_t width;
    double resolution;
    const char* box;
    const char* fine;
  };
  // A side in points is pixels * 72 / resolution: 101 pixels at 300 give 24.24, which the fine box
  // keeps to four decimals and the plain box reduces to 24.
  for (const Case& c : {Case{100, 72, "%%BoundingBox: 0 0 100 100", "%%HiResBoundingBox: 0 0 100.0000 100.0000"},
                        Case{101, 300, "%%BoundingBox: 0 0 24 24", "%%HiResBoundingBox: 0 0 24.2400 24.2400"},
                        Case{100, 0, "%%BoundingBox: 0 0 100 100", "%%HiResBoundingBox: 0 0 100.0000 100.0000"}}) {
    EpsJob job(c.width, c.width, 1);
    job.context.resolution = c.resolution;  // 0 (a proof composite) counts as 72
    ASSERT_TRUE(WriteWholeEps(&job, PatternRows(c.width, c.width, 1)));
    const std::string text = job.text();
    EXPECT_EQ(LineStarting(text, "%%BoundingBox:"), c.box);
    EXPECT_EQ(LineStarting(text, "%%HiResBoundingBox:"), c.fine);
    // A reverse search limited to position 0 matches only at the very start, so this fixes the
    // order of the first lines and their mixed line ends.
    EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Quorbell Platewell\r\n%%Title: pic.eps\n", 0), 0u);
  }
}

TEST(EpsComments, TheTitleIsTheNamePartOfThePath) {
  EXPECT_STREQ(GetFileNamePart("D:\\out\\pic.eps"), "pic.eps");
  EXPECT_STREQ(GetFileNamePart("Mac:Folder:pic"), "pic");
  EXPECT_STREQ(GetFileNamePart("pic.eps"), "pic.eps");
  // A separator at the very end does not start a new name, so the result is the last folder with
  // its backslash and not an empty title.
  EXPECT_STREQ(GetFileNamePart("D:\\out\\"), "out\\");
}

TEST(EpsData, EachLayoutHasItsPlanesImageDataLineAndExactByteCount) {
  struct Case {
    int32_t channels;
    int32_t lab;
    int32_t hex;
    int32_t quality;
    const char* imageData;
    const char* colours;
    int64_t binaryBytes;  // 0: measured
  };
  const int32_t w = 10, h = 14;
  // Binary sizes are planes times 10 * 14 = 140 bytes: one plane for grey, three for Lab (420),
  // four for RGB (560) and five for CMYK (700). The last number of the image data line follows the
  // encoding: 1 binary, 2 hex, 4 JPEG. A JPEG quality wins over the hex flag, except for Lab.
  for (const Case& c : {Case{1, 0, 0, 0, "%ImageData: 10 14 8 1 0 10 1 \"beginimage\"", "Black", w * h},
                        Case{3, 0, 0, 0, "%ImageData: 10 14 8 3 1 10 1 \"beginimage\"", "Red Green Blue", 4 * w * h},
                        Case{3, 1, 0, 0, "%ImageData: 10 14 8 2 0 10 1 \"beginimage\"", "Red Green Blue", 3 * w * h},
                        Case{4, 0, 0, 0, "%ImageData: 10 14 8 4 1 10 1 \"beginimage\"", "Cyan Magenta Yellow Black",
                             5 * w * h},
                        Case{1, 0, 1, 0, "%ImageData: 10 14 8 1 0 10 2 \"beginimage\"", "Black", 0},
                        Case{4, 0, 1, 0, "%ImageData: 10 14 8 4 1 10 2 \"beginimage\"", "Cyan Magenta Yellow Black", 0},
                        Case{3, 0, 0, 80, "%ImageData: 10 14 8 3 0 1 4 \"beginimage\"", "Red Green Blue", 0},
                        Case{4, 0, 1, 80, "%ImageData: 10 14 8 4 0 1 4 \"beginimage\"", "Cyan Magenta Yellow Black", 0},
                        // Lab with a JPEG quality is written uncompressed.
                        Case{3, 1, 1, 80, "%ImageData: 10 14 8 2 0 10 2 \"beginimage\"", "Red Green Blue", 0}}) {
    EpsJob job(w, h, c.channels);
    job.context.labFlag = c.lab;
    job.context.asciiFlag = c.hex;
    job.context.qualityValue = c.quality;
    // Strips of 5 split the 14 rows into 5, 5 and 4, so the result must not depend on strips of
    // equal size.
    ASSERT_TRUE(WriteWholeEps(&job, PatternRows(w, h, c.channels), 5)) << c.imageData;
    const Bytes file = job.output();
    const std::string text = Text(file);
    EXPECT_EQ(LineStarting(text, "%ImageData:"), c.imageData);
    EXPECT_EQ(LineStarting(text, "%%DocumentProcessColors:"), std::string("%%DocumentProcessColors: ") + c.colours);
    const Bytes data = DataSection(file);
    // With a wrong count DataSection falls back to searching for the end marker, so the two
    // lengths would normally differ and the error would show here.
    EXPECT_EQ(DeclaredBinaryCount(file), static_cast<int64_t>(data.size())) << c.imageData;
    // Binary data announce the file's exact length before the first write.
    EXPECT_EQ(job.files.Preallocated(job.context.outputPath), c.binaryBytes ? static_cast<int64_t>(file.size()) : -1)
        << c.imageData;
    // A measured count is known only after the data are written, so its line has a fixed width: 14
    // characters of keyword, one separator and ten for the number make 25.
    if (c.binaryBytes) {
      EXPECT_EQ(static_cast<int64_t>(data.size()), c.binaryBytes);
      EXPECT_NE(LineStarting(text, "%%BeginBinary:").find(": " + std::to_string(c.binaryBytes)), std::string::npos);
    } else {
      // Measured counts are patched in right-aligned in ten characters.
      EXPECT_EQ(LineStarting(text, "%%BeginBinary:").size(), 25u) << c.imageData;
    }
    // These 39 characters are the complete tail: 13 for the end marker, 14 for the first grestore
    // line and 12 for the last. The line ends differ on purpose of the comparison and must match
    // byte for byte.
    EXPECT_EQ(text.substr(text.size() - 39), "\n\r%%EndBinary\n\rgrestore end\r\ngrestore\r\n");
  }
}

TEST(EpsData, PlanesOfOneRowFollowEachOther) {
  // One pixel a row: RGB gives R, G, B, G; CMYK C, M, Y, K and the grey band (the
  // magenta byte without grey rows); Lab L, a + 128, b + 128.
  struct Case {
    int32_t channels, lab, order;
    Bytes pixel;
    Bytes planes;
  };
  // With the order flag set the pixel is read as blue, green, red, so {30, 20, 10} gives the same
  // planes as {10, 20, 30} without it. In the Lab case a is -5 + 128 = 123 and b is 7 + 128 = 135,
  // while L stays 200.
  for (const Case& c : {Case{3, 0, 0, {10, 20, 30}, {10, 20, 30, 20}}, Case{3, 0, 1, {30, 20, 10}, {10, 20, 30, 20}},
                        Case{4, 0, 0, {1, 2, 3, 4}, {1, 2, 3, 4, 2}},
                        Case{3, 1, 0, {200, static_cast<uint8_t>(-5), 7}, {200, 123, 135}}}) {
    EpsJob job(1, 1, c.channels);
    job.context.labFlag = c.lab;
    job.context.rowOrderFlag = c.order;
    ASSERT_TRUE(WriteWholeEps(&job, c.pixel));
    EXPECT_EQ(DataSection(job.output()), c.planes);
  }
}

TEST(EpsData, CmykRowsGetTheGreyCompositeAsGreyBandOnlyWhenItFits) {
  const int32_t w = 3, h = 2;
  // Width 3 equals the job's width and is used; width 4 does not fit, and the band falls back to
  // magenta.
  for (int32_t greyWidth : {3, 4}) {
    EpsJob job(w, h, 4);
    ImageRecord grey{};
    ASSERT_TRUE(CreateImage(&grey, greyWidth, h, 1));
    // Each grey row gets its own value, 90 and then 91, so swapped rows would be noticed.
    for (int32_t y = 0; y < h; ++y) std::memset(PlaneRow(grey.imageBits, greyWidth, h, 1, y), 90 + y, greyWidth);
    // The context holds only a pointer, so the grey image has to live until the file is written.
    job.context.greyImage = &grey;
    ASSERT_TRUE(WriteWholeEps(&job, PatternRows(w, h, 4)));
    const Bytes data = DataSection(job.output());
    ASSERT_EQ(data.size(), 30u);
    const Bytes rows = PatternRows(w, h, 4);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        // A row takes 15 bytes, five planes of three, and its grey band starts after the four ink
        // planes at byte 12.
        const uint8_t band = data[static_cast<size_t>(y * 15 + 12 + x)];
        EXPECT_EQ(band, greyWidth == w ? 90 + y : rows[static_cast<size_t>((y * w + x) * 4 + 1)]);
      }
    FreeImage(&grey);
  }
}

TEST(EpsData, InvertedCmykRowsAreWrittenAsInkAmounts) {
  EpsJob job(2, 1, 4);
  job.context.cmykInkAmounts = 0;
  // Every sample becomes 255 minus itself: yellow 10 and 30 turn into 245 and 225. The closing
  // band 255, 0 repeats the magenta plane after inversion, not the raw bytes.
  ASSERT_TRUE(WriteWholeEps(&job, Bytes{255, 0, 10, 20, 0, 255, 30, 40}));
  EXPECT_EQ(DataSection(job.output()), (Bytes{0, 255, 255, 0, 245, 225, 235, 215, 255, 0}));
}

TEST(EpsData, AStripLargerThanTheBandIsSplitAndRowsBeyondTheHeightFail) {
  const Bytes rows = PatternRows(7, 30, 3);
  EpsJob whole(7, 30, 3), banded(7, 30, 3);
  ASSERT_TRUE(WriteWholeEps(&whole, rows, 30));
  // The same 30 rows go out as 8, 8, 8 and 6, and the section must match the one written by a
  // single call.
  ASSERT_TRUE(WriteWholeEps(&banded, rows, 8));
  EXPECT_EQ(DataSection(whole.output()), DataSection(banded.output()));
  EXPECT_EQ(DataSection(whole.output()).size(), 4u * 7 * 30);
  EpsJob more(4, 4, 1);
  ASSERT_TRUE(BeginEpsOutput(&more.context));
  const Bytes five = PatternRows(4, 5, 1);
  // The band function is called directly with five rows for a height of four. It refuses them, and
  // the end call then answers 0 as well but still closes the file.
  EXPECT_EQ(WriteEpsBand(&more.context, five.data(), 5), 0);
  EXPECT_EQ(EndEpsOutput(&more.context), 0);
  EXPECT_EQ(more.files.OpenFiles(), 0);
}

TEST(EpsFailures, MissingRowsAFullDiskAndAFailedCreateAnswerZeroWithEveryFileClosed) {
  {
    EpsJob job(8, 16, 3);
    job.context.qualityValue = 75;
    ASSERT_TRUE(BeginEpsOutput(&job.context));
    const Bytes rows = PatternRows(8, 8, 3);
    ASSERT_TRUE(WriteEpsBand(&job.context, rows.data(), 8));
    EXPECT_EQ(EndEpsOutput(&job.context), 0);  // 8 of 16 rows: the JPEG coder is freed
    EXPECT_EQ(job.context.state, nullptr);
  }
  // The data alone need 40 * 40 * 5 = 8000 bytes before hex doubles them, so even 4000 is too
  // small. The different sizes let the write fail at different points.
  for (int64_t disk : {0, 100, 3000, 4000}) {
    EpsJob job(40, 40, 4, disk);
    job.context.asciiFlag = 1;
    EXPECT_EQ(WriteWholeEps(&job, PatternRows(40, 40, 4)), 0) << disk;
    EXPECT_EQ(job.files.OpenFiles(), 0);
  }
  EpsJob job(4, 4, 1);
  job.files.FailCreation(1);
  EXPECT_EQ(WriteWholeEps(&job, PatternRows(4, 4, 1)), 0);
  EpsJob none(4, 4, 1);
  none.context.files = nullptr;
  EXPECT_EQ(BeginEpsOutput(&none.context), 0);
}

TEST(EpsPreview, TheDosHeaderPointsAtThePreviewAfterThePostScript) {
  const Bytes preview{'I', 'I', 42, 0, 1, 2, 3, 4, 5, 6};
  EpsJob job(12, 9, 1);
  job.context.previewMode = 1;
  job.context.previewData = preview.data();
  job.context.previewLength = static_cast<int32_t>(preview.size());
  ASSERT_TRUE(WriteWholeEps(&job, PatternRows(12, 9, 1)));
  const Bytes file = job.output();
  // Guards the fixed offsets below, which reach up to byte 53.
  ASSERT_GT(file.size(), 60u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0xC5, 0xD0, 0xD3, 0xC6}));
  // The header is 30 bytes of little-endian fields: a four-byte signature, then start and length
  // of the PostScript, of a metafile (both 0 here) and of the preview, and two bytes of 0xFF in
  // place of a checksum.
  const uint32_t psLength = Le32(file, 8), previewAt = Le32(file, 20);
  EXPECT_EQ(Le32(file, 4), 30u);
  EXPECT_EQ(Le32(file, 12), 0u);
  EXPECT_EQ(Le32(file, 16), 0u);
  EXPECT_EQ(previewAt, 30 + psLength);
  EXPECT_EQ(Le32(file, 24), preview.size());
  EXPECT_EQ(file[28], 0xFF);
  EXPECT_EQ(file[29], 0xFF);
  EXPECT_EQ(Bytes(file.begin() + previewAt, file.end()), preview);
  EXPECT_EQ(Text(Bytes(file.begin() + 30, file.begin() + 53)), "%!PS-Adobe-3.0 EPSF-3.0");
  // The ten bytes before the preview are the end of the PostScript, so no padding lies between
  // them.
  EXPECT_EQ(Text(Bytes(file.begin() + previewAt - 10, file.begin() + previewAt)), "grestore\r\n");
}

TEST(EpsPreview, NoDosHeaderWithoutPreviewDataOrWithoutTheFlag) {
  const Bytes preview{'I', 'I', 42, 0};
  struct Case {
    int32_t mode;
    bool data;
  };
  // Flag and data are each given without the other; either way the file must begin with the
  // PostScript line and end with its last grestore.
  for (const Case& c : {Case{1, false}, Case{0, true}}) {
    EpsJob job(4, 4, 1);
    job.context.previewMode = c.mode;
    job.context.previewData = c.data ? preview.data() : nullptr;
    job.context.previewLength = c.data ? 4 : 0;
    ASSERT_TRUE(WriteWholeEps(&job, PatternRows(4, 4, 1)));
    const std::string text = job.text();
    EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 10), "grestore\r\n");
  }
}

}  // namespace
