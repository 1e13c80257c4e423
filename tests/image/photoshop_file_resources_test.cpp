// The Photoshop resource block picked out of a Photoshop file's bytes: the length in
// the four bytes before the first "8BIM", the block from there on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/memory.h"
#include "image/load_file_set.h"
#include "image/metadata_carrier.h"
#include "image/photoshop_file_resources.h"
#include "format_services_scope.h"
#include "image_test_support.h"
#include "iptc_test_runs.h"

namespace {

// A Photoshop file head: signature, version, the 20 bytes to the colour mode section
// (empty), then the resource section: its length and one 0x0404 resource holding an
// IPTC caption. `lengthField` replaces the section length when not 0.
Bytes PhotoshopHead(const char* caption, uint32_t lengthField = 0, size_t padding = 0) {
  Bytes iptc = CaptionIptcRun(caption);
  if (iptc.size() & 1) iptc.push_back(0);
  Bytes resource = {'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0};
  AppendBe32(resource, static_cast<uint32_t>(iptc.size()));
  resource.insert(resource.end(), iptc.begin(), iptc.end());
  Bytes b = {'8', 'B', 'P', 'S', 0, 1};
  b.resize(26 + padding, 0);
  AppendBe32(b, 0);  // colour mode data
  AppendBe32(b, lengthField ? lengthField : static_cast<uint32_t>(resource.size()));
  b.insert(b.end(), resource.begin(), resource.end());
  b.resize(b.size() + 64, 0xEE);  // image data follows
  return b;
}

}  // namespace

TEST(PhotoshopFileResources, TakeTheBlockAndItsIptcOrNothing) {
  const int64_t heap = GetHeapBlockCount();
  Bytes early = {0, 0, '8', 'B', 'I', 'M'};
  early.resize(100, 0);
  Bytes zeroLength = PhotoshopHead("x");
  PutBe32(zeroLength, 30, 0);
  struct Case {
    const char* name;
    Bytes bytes;
    int found;
  } cases[] = {
      {"a Photoshop file", PhotoshopHead("night shift"), 1},
      {"a length past the end", PhotoshopHead("x", 5000), 0},
      {"a length of 4 GiB", PhotoshopHead("x", 0xFFFFFFFFu), 0},
      {"a length of 0", zeroLength, 0},
      {"the signature in the first four bytes", early, 0},
      {"no signature", Bytes(500, 'x'), 0},
      {"the signature past 131,072 bytes", PhotoshopHead("late", 0, 131072), 0},
      {"the signature ending at 131,072 bytes", PhotoshopHead("edge", 0, 131072 - 38), 1},
  };
  for (const Case& c : cases) {
    MetadataCarrier carrier;
    InitMetadataCarrier(&carrier, 0, nullptr);
    EXPECT_EQ(FindPhotoshopResourcesInData(&carrier, c.bytes.data(), static_cast<int64_t>(c.bytes.size())), c.found)
        << c.name;
    EXPECT_EQ(GetPhotoshopResourcesLength(&carrier) > 0, c.found == 1) << c.name;
    if (c.found) {
      EXPECT_FALSE(CarrierCaption(&carrier).empty()) << c.name;
    }
    FreeMetadataCarrier(&carrier);
  }
  EXPECT_EQ(GetHeapBlockCount(), heap);
}

TEST(PhotoshopFileResources, FillTheImageCarrierAndServeImageLoading) {
  const Bytes file = PhotoshopHead("night shift");
  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  ImageRecord image{};
  InitImageRecord(&image);
  image.mainMetadata = &carrier;
  InputFileSet set{};
  char path[] = "picture.psd";
  OpenMemoryFileSet(&set, file.data(), static_cast<int32_t>(file.size()), path);
  EXPECT_EQ(FindPhotoshopResourcesInFile(&image, &set), 1);
  EXPECT_EQ(GetPhotoshopResourcesLength(&carrier), 12 + 24);
  EXPECT_EQ(CarrierCaption(&carrier), "night shift");
  FreeMetadataCarrier(&carrier);

  FormatServicesScope services;
  InitMetadataCarrier(&carrier, 0, nullptr);
  ASSERT_NE(GetMetadataServices().findPhotoshopResourcesInFile, nullptr);
  EXPECT_EQ(GetMetadataServices().findPhotoshopResourcesInFile(&carrier, file.data(), static_cast<int64_t>(file.size())), 1);
  EXPECT_EQ(CarrierCaption(&carrier), "night shift");
  FreeMetadataCarrier(&carrier);
}
