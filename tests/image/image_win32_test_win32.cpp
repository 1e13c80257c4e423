// The image model on Win32: planes are global memory that GDI draws as it is, loads go
// through the input file set layer, and output through file records.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/file_record.h"
#include "base/image_block.h"
#include "base/memory.h"
#include "image/encoder_services.h"
#include "image/image_diagnostics.h"
#include "image/image_loading.h"
#include "image/image_output.h"
#include "image_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

// Copies by range, so zero bytes inside binary data are kept.
std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace

TEST(ImageBlocksWin32, AreCountedGlobalMemory) {
  // The count is compared with this starting value, so blocks still held from elsewhere do not
  // disturb the test.
  const int64_t blocks = GetGlobalBlockCount();
  void* block = AllocateImageBlock(5000);
  ASSERT_NE(block, nullptr);
  // A fixed global block uses its address as its handle, which is why the pointer can be cast.
  // GlobalSize may report more than was asked for, hence the lower bound below.
  EXPECT_NE(GlobalFlags(static_cast<HGLOBAL>(block)), GMEM_INVALID_HANDLE);
  EXPECT_GE(GlobalSize(static_cast<HGLOBAL>(block)), 5000u);
  EXPECT_EQ(GetGlobalBlockCount(), blocks + 1);
  FreeImageBlock(block);
  EXPECT_EQ(GetGlobalBlockCount(), blocks);
}

TEST(ImageDibWin32, PrintingDrawsThePackedBitmapAsItIs) {
  ImageRecord image = MakeImage(8, 6, 3, [](int32_t x, int32_t y, int32_t c) {
    // Three different values at one off-centre pixel, so that swapped channels or a flipped row
    // order shows up in the GetPixel checks.
    static const uint8_t kBgr[3] = {30, 120, 210};
    return static_cast<uint8_t>(x == 2 && y == 1 ? kBgr[c] : 255);
  });
  uint8_t* bits = nullptr;
  void* packed = nullptr;
  ASSERT_EQ(GetImageDib(&image, &bits, &packed), 1);
  // Equal pointers show that the pixels are handed out in place and not copied.
  EXPECT_EQ(bits, image.imageBits);
  auto* info = static_cast<BITMAPINFO*>(GlobalLock(static_cast<HGLOBAL>(packed)));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->bmiHeader.biWidth, 8);
  EXPECT_EQ(info->bmiHeader.biHeight, 6);
  EXPECT_EQ(info->bmiHeader.biBitCount, 24);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP target = CreateCompatibleBitmap(screen, 8, 6);
  HGDIOBJ old = SelectObject(dc, target);
  // A 24-bit bitmap has no colour table here, so the pixels begin right after the header. The call
  // returns the number of scan lines it set, 6 for the whole picture.
  const int lines = SetDIBitsToDevice(dc, 0, 0, 8, 6, 0, 0, 0, 6, reinterpret_cast<uint8_t*>(info) + info->bmiHeader.biSize,
                                      info, DIB_RGB_COLORS);
  EXPECT_EQ(lines, 6);
  // GetPixel counts from the top left like MakeImage, and RGB takes red first, so the stored bytes
  // 30, 120, 210 appear reversed.
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(210, 120, 30));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  // A bitmap must not be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  GlobalUnlock(static_cast<HGLOBAL>(packed));
  Release(&image);
}

TEST(ImageLoadWin32, AJpegCutAt60PercentFailsAndIsLeftInPlace) {
  TempFolder folder;
  const Bytes jpeg = MakeJpeg(160, 120, 3);
  const std::string whole = folder / "whole.jpg", cut = folder / "cut.jpg";
  ASSERT_TRUE(WriteTestFile(whole, AsString(jpeg)));
  // Integer arithmetic rounds down: 5001 bytes would be cut to 3000.
  ASSERT_TRUE(WriteTestFile(cut, AsString(Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() * 6 / 10)))));
  ImageRecord image{};
  ASSERT_EQ(LoadImage(&image, whole.c_str(), 0, 0, nullptr, 1, 0, 0), 1);
  EXPECT_EQ(image.width, 160);
  EXPECT_EQ(image.fileKind, kFileKindJpeg);
  Release(&image);
  // Cleared so that the text compared below comes from the cut file alone.
  ClearImageDiagnosticText();
  EXPECT_EQ(LoadImage(&image, cut.c_str(), 0, 0, nullptr, 1, 0, 0), 0);
  EXPECT_STREQ(GetImageDiagnosticText(), "IMG Failed -1\n");
  EXPECT_TRUE(IsFile(cut.c_str()));
  // The file set is closed: the file can be replaced at once.
  EXPECT_TRUE(DeleteFileA(cut.c_str()));
  Release(&image);
}

TEST(ImageOutputWin32, WriteBmpGoesThroughAFileRecord) {
  TempFolder folder;
  const std::string path = folder / "out.bmp";
  ImageRecord image = MakeUniform(33, 17, 1, 90);
  image.resolution = 300;
  FileRecord record;
  ASSERT_EQ(CreateFileRecord(&record, path.c_str(), 0, 0), 1);
  // WriteBmp reports success as 0, while creating and closing the record report it as 1.
  EXPECT_EQ(WriteBmp(&image, &record), 0);
  EXPECT_EQ(CloseFileRecord(&record), 1);
  const std::string bytes = ReadTestFile(path);
  // 14 bytes of file header, 40 of info header and 256 palette entries of 4 make 1078. Rows of 33
  // pixels are padded to 36 bytes, so 17 rows add 612, for 1690 in all.
  ASSERT_EQ(bytes.size(), 1078u + 36 * 17);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  Release(&image);
}
