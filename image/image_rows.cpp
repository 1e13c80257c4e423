// Row access in top-down tight rows, and images assembled from planes and other images.
#include <algorithm>
#include <cstring>

#include "base/image_block.h"
#include "image_operations.h"
#include "platform/image_library/image_library.h"

namespace {

// A record whose planes exist but are not locked counts as empty too, since its rows cannot be
// reached.
bool IsEmpty(const ImageRecord* image) { return image->imageHandle < 0 || !image->imageBits; }

// A CMYK record says 4 channels, but its main plane stores 3. Taking 4 would give the wrong row
// length: at width 5 a main row has 16 bytes, not 20.
int32_t MainChannels(const ImageRecord* image) { return image->kBits ? 3 : image->channels; }

// The row is not checked; callers keep y between 0 and height - 1.
uint8_t* MainRow(const ImageRecord* image, int32_t y) {
  return PlaneRow(image->imageBits, image->width, image->height, MainChannels(image), y);
}

uint8_t* KRow(const ImageRecord* image, int32_t y) { return PlaneRow(image->kBits, image->width, image->height, 1, y); }

// Needed where one byte per pixel is read: RGB, Lab and CMYK records are turned away here.
bool IsOnePlane(const ImageRecord* image) { return !IsEmpty(image) && image->channels == 1; }

// A new plane left locked: its bits row y from the top.
struct Plane {
  int32_t handle;
  void* memory;
  uint8_t* bits;
  int32_t width, height, channels;
  uint8_t* Row(int32_t y) const { return PlaneRow(bits, width, height, channels, y); }
};

bool NewPlane(Plane* p, int32_t width, int32_t height, int32_t channels) {
  p->width = width, p->height = height, p->channels = channels;
  // On success the plane stays locked. The caller then either unlocks it and passes the handle on,
  // or calls DropPlane. On failure the handle is -1 and there is nothing to release.
  p->handle = CreateImageDib(&p->bits, &p->memory, width, height, channels);
  return p->handle >= 0;
}

void DropPlane(Plane* p) {
  if (p->handle < 0) return;
  UnlockImageBlock(p->memory);
  LibDeleteImage(p->handle);
  p->handle = -1;
}

// White of one pixel in the image's form: 255 everywhere, Lab L 255 with a, b of 0.
void WhitePixel(const ImageRecord* image, uint8_t* pixel) {
  // Writes three bytes even for a grey image, so the caller's buffer must hold three.
  std::memset(pixel, 255, 3);
  // The channel test is needed because labFlag is kept apart from the channel count:
  // CreateGreyImageLike, for one, copies the flag into a one-channel record, whose white is 255.
  if (image->labFlag && image->channels == 3) pixel[0] = pixel[1] = 0;
}

void FillWhite(uint8_t* row, const uint8_t* pixel, int32_t channels, int32_t count) {
  if (channels == 1) {
    std::memset(row, pixel[0], static_cast<size_t>(count));
    return;
  }
  for (int32_t x = 0; x < count; ++x) std::memcpy(row + 3 * x, pixel, 3);
}

// The image takes a new main plane (the old ones released) and locks it.
int32_t TakePlane(ImageRecord* image, Plane* p) {
  // Has to come after the last read of the old pixels. It also sets the K handle to -1, so the
  // lock below does not look for a K plane.
  FreeImage(image);
  // Ends the lock from NewPlane; LockImageDib takes the record's own lock and sets the new width
  // and height.
  UnlockImageBlock(p->memory);
  image->imageHandle = p->handle;
  if (!LockImageDib(image, 1)) {
    MakeImageEmpty(image);
    return -1;
  }
  return image->imageHandle;
}

}  // namespace

// The row is not checked here; a negative one or one past the bottom makes the next read or write
// return 0.
void SetImageRowCursor(ImageRecord* image, int32_t row) { image->rowCursor = row; }

// Calls visit(main row, K row or nullptr, i) for `count` rows from the cursor; 0 at the
// first row past the bottom (the cursor stays), else the cursor moves on.
template <typename Visit>
int VisitRowsFromCursor(ImageRecord* image, int32_t count, Visit visit) {
  if (IsEmpty(image) || image->rowCursor < 0) return 0;
  for (int32_t i = 0; i < count; ++i) {
    // Added in 64 bits, so a cursor near the 32-bit limit cannot wrap to a negative row.
    const int64_t y = static_cast<int64_t>(image->rowCursor) + i;
    // Rows before this point have already been visited. With height 10, cursor 8 and count 4, rows
    // 8 and 9 are handled, the result is 0 and the cursor stays at 8.
    if (y >= image->height) return 0;
    visit(MainRow(image, static_cast<int32_t>(y)), image->kBits ? KRow(image, static_cast<int32_t>(y)) : nullptr, i);
  }
  image->rowCursor += count;
  return 1;
}

int ReadImageRows(ImageRecord* image, uint8_t* buffer, int32_t count) {
  if (!buffer) return 0;
  const int32_t width = image->width;
  // The buffer holds tight rows without padding: 15 bytes for 5 RGB pixels, although the plane
  // stores 16. For CMYK this is 4 bytes per pixel, and the buffer needs count times this size.
  const size_t rowBytes = static_cast<size_t>(width) * image->channels;
  return VisitRowsFromCursor(image, count, [&](const uint8_t* main, const uint8_t* k, int32_t i) {
    uint8_t* out = buffer + i * rowBytes;
    if (!k) {
      std::memcpy(out, main, rowBytes);
      return;
    }
    // Weaves the two planes into C, M, Y, K order. Other images keep the stored byte order, so RGB
    // comes out as blue, green, red.
    for (int32_t x = 0; x < width; ++x, out += 4, main += 3) {
      out[0] = main[0], out[1] = main[1], out[2] = main[2], out[3] = k[x];
    }
  });
}

int WriteImageRows(ImageRecord* image, const uint8_t* rows, int32_t count) {
  if (!rows) return 0;
  const int32_t width = image->width;
  const size_t rowBytes = static_cast<size_t>(width) * image->channels;
  // The reverse of ReadImageRows with the same row layout; the padding bytes of the stored rows
  // are not written.
  return VisitRowsFromCursor(image, count, [&](uint8_t* main, uint8_t* k, int32_t i) {
    const uint8_t* in = rows + i * rowBytes;
    if (!k) {
      std::memcpy(main, in, rowBytes);
      return;
    }
    for (int32_t x = 0; x < width; ++x, in += 4, main += 3) {
      main[0] = in[0], main[1] = in[1], main[2] = in[2], k[x] = in[3];
    }
  });
}

// The result is a bare library handle, unlocked and belonging to the caller, not a record. The
// sources stay as they are.
int32_t MergeRgbPlanes(const ImageRecord* first, const ImageRecord* second, const ImageRecord* third) {
  if (!IsOnePlane(first) || !IsOnePlane(second) || !IsOnePlane(third)) return -1;
  // The common size of the three, so no source is read outside its rows; larger ones lose their
  // right and bottom parts.
  const int32_t width = std::min({first->width, second->width, third->width});
  const int32_t height = std::min({first->height, second->height, third->height});
  Plane p;
  if (!NewPlane(&p, width, height, 3)) return -1;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t *r = MainRow(first, y), *g = MainRow(second, y), *b = MainRow(third, y);
    uint8_t* out = p.Row(y);
    // The first image is red, and it goes into the third byte because pixels are stored blue
    // first.
    for (int32_t x = 0; x < width; ++x, out += 3) out[0] = b[x], out[1] = g[x], out[2] = r[x];
  }
  UnlockImageBlock(p.memory);
  return p.handle;
}

int32_t MergeCmykPlanes(ImageRecord* destination, const ImageRecord* c, const ImageRecord* m, const ImageRecord* y,
                        const ImageRecord* k) {
  if (!IsOnePlane(c) || !IsOnePlane(m) || !IsOnePlane(y) || !IsOnePlane(k)) return -1;
  // The smallest of all four plates, so no plate is read past its end.
  const int32_t width = std::min({c->width, m->width, y->width, k->width});
  const int32_t height = std::min({c->height, m->height, y->height, k->height});
  Plane main, black;
  if (!NewPlane(&main, width, height, 3)) return -1;
  if (!NewPlane(&black, width, height, 1)) {
    // The second plane failed, so the first is released and the destination is still unchanged.
    DropPlane(&main);
    return -1;
  }
  for (int32_t row = 0; row < height; ++row) {
    const uint8_t *pc = MainRow(c, row), *pm = MainRow(m, row), *py = MainRow(y, row);
    uint8_t* out = main.Row(row);
    for (int32_t x = 0; x < width; ++x, out += 3) out[0] = pc[x], out[1] = pm[x], out[2] = py[x];
    std::memcpy(black.Row(row), MainRow(k, row), static_cast<size_t>(width));
  }
  UnlockImageBlock(main.memory);
  UnlockImageBlock(black.memory);
  // The destination's old planes go only after the plates have been read, so the destination may
  // itself be one of the plates.
  FreeImage(destination);
  destination->imageHandle = main.handle;
  destination->kHandle = black.handle;
  if (!LockImageDib(destination, 0)) {
    MakeImageEmpty(destination);
    return -1;
  }
  return destination->imageHandle;
}

// Joins the other image on the right when side is non-zero, otherwise below; limit caps the
// columns or rows taken. Adding 60 x 50 to 100 x 80 with limit 40 gives 140 x 80 on the right,
// with white below row 49 of the added part, or 100 x 120 below, with 40 white pixels ending each
// added row.
int32_t AppendImage(ImageRecord* image, const ImageRecord* other, int32_t limit, int side) {
  if (IsEmpty(image) || IsEmpty(other) || image->kBits || other->kBits || image->channels != other->channels) {
    return -1;
  }
  const int32_t channels = image->channels;
  // A negative limit counts as 0, and the result then has the size of the image itself.
  const int32_t extra = std::max(0, std::min(side ? other->width : other->height, limit));
  // The sum is made in 64 bits so that the check below sees a true size rather than a wrapped one.
  const int64_t width = side ? static_cast<int64_t>(image->width) + extra : image->width;
  const int64_t height = side ? image->height : static_cast<int64_t>(image->height) + extra;
  if (width > INT32_MAX || height > INT32_MAX) return -1;
  Plane p;
  if (!NewPlane(&p, static_cast<int32_t>(width), static_cast<int32_t>(height), channels)) return -1;
  uint8_t white[3];
  WhitePixel(image, white);
  const size_t imageRow = static_cast<size_t>(image->width) * channels;
  for (int32_t y = 0; y < p.height; ++y) {
    uint8_t* out = p.Row(y);
    if (side) {
      std::memcpy(out, MainRow(image, y), imageRow);
      uint8_t* right = out + imageRow;
      // The height stays that of the image: a taller other image is cut off, a shorter one is
      // filled up with white.
      if (y < other->height) {
        std::memcpy(right, MainRow(other, y), static_cast<size_t>(extra) * channels);
      } else {
        FillWhite(right, white, channels, extra);
      }
    } else if (y < image->height) {
      std::memcpy(out, MainRow(image, y), imageRow);
    } else {
      // Below, the width stays that of the image, so a wider other image loses its right part and
      // the white count is never negative.
      const int32_t taken = std::min(other->width, image->width);
      std::memcpy(out, MainRow(other, y - image->height), static_cast<size_t>(taken) * channels);
      FillWhite(out + static_cast<size_t>(taken) * channels, white, channels, image->width - taken);
    }
  }
  // Up to here the image is unchanged, so each earlier failure leaves it usable.
  return TakePlane(image, &p);
}

// Returns the number of rows pasted, 0 if nothing overlaps. The two records need separate pixels,
// because memcpy does not allow overlapping ranges.
int32_t PasteImage(ImageRecord* image, const ImageRecord* other, int32_t x, int32_t y) {
  if (IsEmpty(image) || IsEmpty(other) || image->channels != other->channels) return 0;
  // The part of the other image that lands inside this one.
  const int32_t skipX = x < 0 ? -x : 0, skipY = y < 0 ? -y : 0;
  // A negative position skips the start of the other image. With x = -3, skipX is 3 and atX 0; an
  // other image 10 wide then gives min(5, 7) = 5 columns in an image 5 wide.
  const int32_t atX = x + skipX, atY = y + skipY;
  const int64_t columns = std::min<int64_t>(static_cast<int64_t>(image->width) - atX, static_cast<int64_t>(other->width) - skipX);
  const int64_t rows = std::min<int64_t>(static_cast<int64_t>(image->height) - atY, static_cast<int64_t>(other->height) - skipY);
  // Catches positions beyond the right or bottom edge and ones so far left or up that nothing
  // remains, before a negative count could reach memcpy.
  if (columns <= 0 || rows <= 0) return 0;
  const int32_t channels = MainChannels(image);
  for (int32_t r = 0; r < rows; ++r) {
    std::memcpy(MainRow(image, atY + r) + static_cast<size_t>(atX) * channels,
                MainRow(other, skipY + r) + static_cast<size_t>(skipX) * channels, static_cast<size_t>(columns) * channels);
    // Equal channel counts alone do not show that both K planes are there, so both pointers are
    // tested.
    if (image->kBits && other->kBits) {
      std::memcpy(KRow(image, atY + r) + atX, KRow(other, skipY + r) + skipX, static_cast<size_t>(columns));
    }
  }
  return static_cast<int32_t>(rows);
}

int WhitenByMask(ImageRecord* image, const uint8_t* mask) {
  if (IsEmpty(image) || !mask || (image->channels != 1 && image->channels != 3)) return 0;
  const int32_t channels = image->channels;
  for (int32_t y = 0; y < image->height; ++y) {
    uint8_t* row = MainRow(image, y);
    // The mask has one byte per pixel, its rows run from the top and are exactly width bytes long,
    // unlike the padded image rows.
    const uint8_t* m = mask + static_cast<size_t>(y) * image->width;
    for (int32_t x = 0; x < image->width; ++x) {
      // All bytes 255 where the mask is set, unchanged elsewhere, without a branch.
      const uint8_t set = static_cast<uint8_t>(m[x] ? 0xFF : 0);
      // OR with 255 gives 255 and OR with 0 keeps the byte: 40 becomes 255 under the mask and
      // stays 40 outside it.
      for (int32_t c = 0; c < channels; ++c) row[x * channels + c] |= set;
    }
  }
  return 1;
}
