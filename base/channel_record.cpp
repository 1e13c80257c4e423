/*
 * Builds the defaults of a channel record, forces the texts of records and routing blocks to end
 * in a zero byte, and manages the heap blocks of rule data held beside a record. InitChannelRecord
 * clears the whole record first and then layers the defaults on top, ending with the folder names
 * and character tables taken from the process-wide configuration. The text tables here hold raw
 * byte offsets, so they must change together with the layout in the header. A ChannelCopy starts
 * with ClearChannelCopy, gains blocks through EnsureChannelRoutingBlock and gives them back
 * through ReleaseChannelCopy.
 */
#include "base/channel_record.h"

#include <cstring>

#include "base/configuration_block.h"
#include "base/configuration_tables.h"
#include "base/image_option_rules.h"
#include "base/memory.h"

namespace {

// Indexed by routing type. Each size must cover the text runs of the same type below: type 0 ends
// its second run at 2840 + 256 * 65 = 19480, exactly the block size.
const uint32_t kRoutingBlockSizes[kRoutingTypes] = {19480, 17668, 2015, 2015, 344, 176, 2600, 260, 200};

// Copies at most size - 1 characters and zero-fills the rest of the field.
void SetText(char* field, size_t size, const char* text) {
  // Clearing the whole field first supplies the terminator and leaves no old bytes behind a
  // shorter text, which matters because the record is stored byte for byte.
  std::memset(field, 0, size);
  // Written as i + 1 < size so that a size of 0 cannot wrap around; a 4-byte field takes three
  // characters.
  for (size_t i = 0; i + 1 < size && text[i]; ++i) field[i] = text[i];
}

// A run of `count` text fields of `size` bytes each, `stride` bytes apart.
struct TextRun {
  uint32_t offset;
  uint32_t size;
  uint32_t count;
  // May be 0 for a single field, since the index it is multiplied by is then 0.
  uint32_t stride;
};

// Writes one zero per field, at offset + i * stride + size - 1. For the run {9076, 10, 15, 10} the
// last one lands at 9076 + 140 + 9 = 9225, just before the next field at 9226.
void TerminateRuns(uint8_t* bytes, const TextRun* runs, size_t n) {
  for (size_t r = 0; r < n; ++r) {
    for (uint32_t i = 0; i < runs[r].count; ++i) bytes[runs[r].offset + i * runs[r].stride + runs[r].size - 1] = 0;
  }
}

// Every text field of the channel record; the face name of the band font (offset 28
// of the logical font) and the device name of the printer device mode are texts too.
const TextRun kChannelTexts[] = {
    {0, 33, 1, 0},       {33, 350, 1, 0},    {383, 350, 1, 0},   {733, 350, 1, 0},   {1083, 33, 1, 0},
    {1116, 349, 1, 0},   {1465, 350, 1, 0},  {1815, 350, 1, 0},  {2165, 4, 1, 0},    {2432, 4, 256, 4},
    {3912, 10, 1, 0},    {3928, 256, 1, 0},  {4196, 256, 1, 0},  {4476, 4, 256, 4},  {5500, 4, 256, 4},
    {6664, 256, 1, 0},   {6924, 256, 1, 0},  {7184, 256, 1, 0},  {7468, 32, 1, 0},   {7684, 256, 1, 0},
    {7944, 32, 1, 0},    {8344, 160, 1, 0},  {8692, 256, 1, 0},  {9076, 10, 15, 10}, {9226, 10, 4, 10},
    {9266, 10, 4, 10},   {9704, 256, 1, 0},  {11884, 256, 1, 0}, {12140, 256, 1, 0},
};

// Text fields of the routing rule data, by type.
const TextRun kPrefixTexts[] = {{24, 11, 256, 11}, {2840, 65, 256, 65}};
// The 256 short codes fill bytes 4 to 1027, so the longer texts start at 1028; the first four
// bytes are not text and stay untouched.
const TextRun kCategoryTexts[] = {{4, 4, 256, 4}, {1028, 65, 256, 65}};
const TextRun kDayTexts[] = {{0, 65, 31, 65}};
const TextRun kSeriesTexts[] = {{20, 65, 1, 0}, {85, 259, 1, 0}};
const TextRun kQualityTexts[] = {{0, 65, 2, 65}};
const TextRun kSizeTexts[] = {{520, 65, 32, 65}};
const TextRun kColourTexts[] = {{0, 65, 4, 65}};
// The runs end at byte 196 of a 200-byte block; the last four bytes are not text.
const TextRun kSearchTexts[] = {{0, 65, 2, 65}, {130, 66, 1, 0}};

struct RoutingTexts {
  const TextRun* runs;
  size_t count;
};
// Same order as kRoutingBlockSizes. Types 2 and 3 have the same layout and share one run table.
const RoutingTexts kRoutingTexts[kRoutingTypes] = {
    {kPrefixTexts, 2}, {kCategoryTexts, 2}, {kDayTexts, 1},    {kDayTexts, 1},   {kSeriesTexts, 2},
    {kQualityTexts, 1}, {kSizeTexts, 1},    {kColourTexts, 1}, {kSearchTexts, 2}};

// Each text must fit the 10-byte entries of namingTable, so nine characters is the limit before
// SetText cuts it.
const char* const kNamingDefaults[15] = {"tif", "eps", "eps", "c",   "m",   "y",   "k",  "jpg",
                                         "iim", "pic", "gif", "bmp", ".T.", ".B.", ".O."};

// Must have as many entries as monitorRecord, because InitChannelMonitorDefaults copies by the
// size of this table.
const int32_t kMonitorDefaults[9] = {180, 3127, 3290, 6250, 3400, 2800, 5950, 1550, 700};

void SetArchiveAndFileDefaults(ChannelRecord* r) {
  r->addArchiveData = 1;
  r->archiveDataFlags = 1;
  r->archiveThumbnailSize = 200;
  r->archivePreviewSize = 800;
  r->fileFlags = 0;
  r->minimumLines = 32;
  r->minimumFileSize = 10000;
  SetText(r->captionExtension, sizeof r->captionExtension, "TXT");
}

void SetEpsDefaults(ChannelRecord* r) {
  static const int32_t kAngles[5] = {45, 75, 15, 0, 45};
  r->includeHalftoneScreen = 0;
  r->macCharactersInDcsNames = 1;
  for (int i = 0; i < 5; ++i) {
    r->screenFrequencies[i] = 90;
    r->screenAngles[i] = kAngles[i];
  }
  r->accurateScreening = 1;
  r->includeDcsProof = 0;
  r->proofColour = 1;
  r->proofResolution = 144;
}

void SetJpegTiffAndNameDefaults(ChannelRecord* r) {
  static const int32_t kQualities[6] = {0, 95, 85, 75, 70, 65};
  // Copies 24 bytes, the whole of jpegQuality; the subsampling values beside it are not set here.
  std::memcpy(r->jpegQuality, kQualities, sizeof kQualities);
  r->readEmbeddedIcc = 0;
  r->storeIccInRgbTiff = 0;
  std::memset(r->iccProfileFile, 0, sizeof r->iccProfileFile);
  for (int i = 0; i < 15; ++i) SetText(r->namingTable[i], sizeof r->namingTable[i], kNamingDefaults[i]);
  std::memset(r->namePrefixes, 0, sizeof r->namePrefixes);
  std::memset(r->nameSuffixes, 0, sizeof r->nameSuffixes);
  r->archiveThumbnailQuality = 3;
  r->archivePreviewQuality = 4;
}

void SetResizeDefaults(ChannelRecord* r) {
  r->resizeOn = 0;
  r->resizeTo = 180;
  r->resizeUnit = 0;
  r->resizeBelow = 170;
  r->resizeAbove = 190;
  r->conditionWidthBelow = 50;
  r->conditionWidthUnit = 1;
  r->conditionOutputSizeBelow = 60;
  r->conditionInputResolutionAbove = 10;
  r->conditionResolutionUnit = 0;
  r->stampFixedSize = 0;
  r->fixedSize = 72.0;
  r->fixedSizeUnit = 0;
  // Left and top are not written here. After the zero fill of InitChannelRecord the frame is 0, 0
  // to 100, 100, the whole image.
  r->cropFrame[2] = 100.0;
  r->cropFrame[3] = 100.0;
}

// The Lab filter starts with the digital camera values and the four sharpening sets
// with the newsprint values, each switched as it was.
void SetFilterDefaults(ChannelRecord* r) {
  LoadDigitalCameraLabDefaults(&r->labFilter);
  // Comes after the load, so the Lab filter ends switched off whatever the load or the record had.
  r->labFilter.on = 0;
  // Saved before the load and written back after it, so new sharpening values cannot change which
  // sets are on.
  int32_t on[kSharpenSets];
  for (int n = 0; n < kSharpenSets; ++n) on[n] = r->sharpenPresets[n].on;
  LoadNewsprintSharpening(r->sharpenPresets);
  for (int n = 0; n < kSharpenSets; ++n) r->sharpenPresets[n].on = on[n];
  r->dustRadius = 3.0;
  r->dustThreshold = 0;
  r->removeBlackDust = 1;
  r->removeWhiteDust = 1;
  r->blackClip = 0.5;
  r->whiteClip = 0.5;
}

void CopyProcessTables(ChannelRecord* r) {
  const uint8_t* textMap = GetTextMapTable();
  const char(*fileMap)[4] = GetFileMapTable();
  for (int i = 0; i < 256; ++i) {
    std::memcpy(r->fileNameCharMap[i], fileMap[i], 4);
    // Forces a terminator even if the source entry uses all four bytes, leaving at most three
    // characters per mapped code.
    r->fileNameCharMap[i][3] = 0;
    r->textCodeTable[i] = textMap[i];
  }
}

}  // namespace

uint32_t GetRoutingBlockSize(int32_t type) {
  return type >= 0 && type < kRoutingTypes ? kRoutingBlockSizes[type] : 0;
}

// Does not clear the record first: fields the helpers do not name, such as jpegSubsampling and
// cropFrameOn, keep their values.
void InitChannelOutputDefaults(ChannelRecord* record) {
  SetArchiveAndFileDefaults(record);
  SetEpsDefaults(record);
  SetJpegTiffAndNameDefaults(record);
  SetResizeDefaults(record);
  SetFilterDefaults(record);
}

// InitChannelRecord does not call this, so a record fresh from it has zeros in monitorRecord until
// this runs.
void InitChannelMonitorDefaults(ChannelRecord* record) {
  std::memcpy(record->monitorRecord, kMonitorDefaults, sizeof kMonitorDefaults);
}

void InitChannelRecord(ChannelRecord* record) {
  // Has to come first. It also zeroes the reserved bytes and routing slots, which go into the file
  // with the rest.
  std::memset(record, 0, sizeof *record);
  record->guard = kRecordGuard;
  record->targetColourBw = 0;
  record->targetColourRgb = 3;
  record->targetColourCmyk = 3;
  record->handlingBw = record->handlingRgb = record->handlingCmyk = 1;
  // 4 is kOutputEps in the panel rules.
  record->outputFormat = 4;
  record->encoding = 0;
  record->previewMode = 1;
  record->photoCdImagePack = 3;
  record->reserved3472 = 1.8;
  record->textConversionPreset = 1;
  record->reserved3524 = 1;
  record->imageArchiveServerFlag = 1;
  record->reserved3552 = 0;
  record->delayUntilStable = 1;
  InitChannelOutputDefaults(record);
  // The size comes from each field because they differ: this folder holds 348 characters, the next
  // two 349.
  SetText(record->badRoutingFolder, sizeof record->badRoutingFolder, GetDefaultFolderName(kDefaultBadRoutingFolder));
  SetText(record->errorFolder, sizeof record->errorFolder, GetDefaultFolderName(kDefaultErrorFolder));
  SetText(record->unknownFilesFolder, sizeof record->unknownFilesFolder, GetDefaultFolderName(kDefaultUnknownFolder));
  record->useCommonErrorFolder = 1;
  record->unknownFilesDestination = 1;
  record->reserved3856 = 1;
  SetText(record->mergeImageExtension, sizeof record->mergeImageExtension, "jif");
  record->maxOutputNameLength = 31;
  CopyProcessTables(record);
  record->active = 0;
}

// Meant to run on any record whose bytes came from elsewhere. A field filled to its last byte
// loses that character.
void TerminateChannelTexts(ChannelRecord* record) {
  TerminateRuns(reinterpret_cast<uint8_t*>(record), kChannelTexts, sizeof kChannelTexts / sizeof kChannelTexts[0]);
}

// The block must have the full GetRoutingBlockSize(type) bytes, since for several types the last
// zero lands on the block's final byte.
void TerminateRoutingTexts(uint8_t* block, int32_t type) {
  if (!block || type < 0 || type >= kRoutingTypes) return;
  TerminateRuns(block, kRoutingTexts[type].runs, kRoutingTexts[type].count);
}

// Overwrites the block pointers without freeing them, so a copy that already owns blocks must go
// through ReleaseChannelCopy first.
void ClearChannelCopy(ChannelCopy* copy) { std::memset(copy, 0, sizeof *copy); }

void ReleaseChannelCopy(ChannelCopy* copy) {
  // Taken by reference so that the null reaches the array; a second release then does not free the
  // same block twice.
  for (auto& block : copy->routing) {
    MemFree(block);
    block = nullptr;
  }
}

// An existing block is returned with its contents unchanged. The copy keeps ownership, so callers
// must not free the result.
uint8_t* EnsureChannelRoutingBlock(ChannelCopy* copy, int32_t type) {
  const uint32_t size = GetRoutingBlockSize(type);
  if (!size) return nullptr;
  if (!copy->routing[type]) {
    copy->routing[type] = static_cast<uint8_t*>(MemAlloc(size));
    std::memset(copy->routing[type], 0, size);
  }
  return copy->routing[type];
}
