// The channel record: one hot folder with everything needed to convert what arrives
// in it. The configuration file holds each record byte for byte, reserved bytes
// included, so every field sits at its file offset (checked below). The nine routing
// rule data words are uint32_t slots written as 0; a stored channel's live rule data
// sits beside its record (ChannelCopy).
#pragma once
#include <cstddef>
#include <cstdint>

// Length of one record in the file and also sizeof(ChannelRecord), as asserted below. It is part
// of the file format and must not move when fields are added.
constexpr uint32_t kChannelRecordBytes = 20200;
// Record length of the previous file format. No struct here has this size, so it must not be mixed
// with sizeof(ChannelRecord).
constexpr uint32_t kPreviousChannelRecordBytes = 3600;
// The per-type tables in channel_record.cpp and the block array of ChannelCopy are sized by this;
// routingSlots repeats the 9 as a literal and has to agree.
constexpr int kRoutingTypes = 9;

// Size of the routing rule data of each routing type; 0 outside 0..8.
uint32_t GetRoutingBlockSize(int32_t type);

// Blur, sharpening and dust values for the L, a and b components. The four-byte reserved arrays
// fill the gaps a compiler would otherwise pad before a double: lSharpenThreshold ends at 36,
// reserved36 fills up to 40, and lDustRadius starts there. Named bytes are cleared, copied and
// stored predictably.
struct LabFilterSet {
  // Set to 0 by SetFilterDefaults even though the other values are loaded, so a new channel has
  // values ready but the filter off.
  int32_t on;
  uint8_t reserved4[4];
  double lBlurRadius;
  int32_t lSharpenAmount;
  uint8_t reserved20[4];
  double lSharpenRadius;
  int32_t lSharpenThreshold;
  uint8_t reserved36[4];
  double lDustRadius;
  int32_t lDustThreshold;
  uint8_t reserved52[4];
  double aBlurRadius;
  double bBlurRadius;
  double aDustRadius;
  int32_t aDustThreshold;
  uint8_t reserved84[4];
  double bDustRadius;
  int32_t bDustThreshold;
  // Brings the size to 104, a multiple of 8, so the struct ends without hidden padding.
  uint8_t reserved100[4];
};

// One sharpening set. Its 36 used bytes and 132 reserved ones make 168, a multiple of 8, so the
// sets follow one another in the record without gaps.
struct UnsharpMaskPreset {
  int32_t on;
  int32_t amount;     // per cent
  double radius;      // pixels
  int32_t threshold;  // levels
  // Fills bytes 20 to 23 so that sizeLimit falls on 24.
  uint8_t reserved20[4];
  double sizeLimit;
  int32_t sizeLimitUnit;  // 0 inch, 1 cm
  uint8_t reserved36[132];
};

// Has no pointers and no hidden padding, so the layout is the same in 32-bit and 64-bit builds and
// the record can be cleared and copied as plain bytes. A new field must take its bytes from a
// reserved range, keep every later offset, and get its own check below. A new text field also
// needs an entry in kChannelTexts, or it will not be terminated after loading.
struct ChannelRecord {
  // Identity and folders
  char name[33];
  // Holds 349 characters and the terminator. The odd text sizes need no padding, because a char
  // array can start at any offset.
  char inputFolder[350];
  char outputFolder[350];
  char profileGroup[350];
  char profileName[33];
  // One byte shorter than the other folder fields: 1116 + 349 = 1465, where errorFolder starts.
  char badRoutingFolder[349];
  char errorFolder[350];
  char unknownFilesFolder[350];
  char mergeImageExtension[4];
  // The texts end at 2169; three bytes bring the next int32_t to 2172, a multiple of 4.
  uint8_t reserved2169[3];
  int32_t maxOutputNameLength;
  // One output code per byte value. These are codes and not text, so zeros are ordinary entries
  // and the table is left out of the text termination.
  uint8_t textCodeTable[256];
  // Indexed by byte value; each entry is a text of up to three characters with its terminator.
  // Each record has its own copy of the process-wide table, so later changes to that table do not
  // reach existing records.
  char fileNameCharMap[256][4];
  // Colour, format and run fields
  int32_t targetColourBw;
  // A colour code as in ColourCode; a new channel has 3, CMYK, here and for CMYK input.
  int32_t targetColourRgb;
  int32_t targetColourCmyk;
  uint8_t reserved3468[4];
  double reserved3472;  // the monitor gamma in the previous format
  uint8_t reserved3480[8];
  // An OutputFormatCode, though a file can bring any number. The format list has no entry for 10
  // and 11, so check the range before using this as an index.
  int32_t outputFormat;
  // Depends on outputFormat: the panel rules raise a value below 1 to 1 for the JPEG family, while
  // 0 is valid for the EPS family.
  int32_t encoding;
  // Counts only for formats that use a preview; ApplyPreviewChoice does not store a choice for the
  // others.
  int32_t previewMode;
  int32_t photoCdImagePack;
  int32_t active;
  int32_t handlingBw;
  // Pairs with targetColourRgb. As in ChoiceKind, -1 ignores the input, 0 copies it and 1 converts
  // it to the target colour.
  int32_t handlingRgb;
  int32_t handlingCmyk;
  int32_t textConversionPreset;
  int32_t reserved3524;
  int32_t imageArchiveServerFlag;
  int32_t outputRoutingOptions[4];
  int32_t delayUntilStable;
  int32_t reserved3552;
  // InitChannelRecord puts kRecordGuard here. ClearChannelCopy leaves 0, so a cleared copy is not
  // yet an initialised channel.
  int32_t guard;
  uint8_t reserved3560[256];
  // Statistics
  int32_t filesFromBw;
  int32_t filesFromRgb;
  int32_t filesFromLab;
  int32_t filesFromCmyk;
  // The four counters before it end at 3832, a multiple of 8, so no filler is needed.
  double megabytesWritten;
  int32_t activeDays;
  int32_t lastDayKey;
  // Failed and unknown files
  int32_t useCommonErrorFolder;
  int32_t unknownFilesDestination;
  int32_t reserved3856;
  uint8_t reserved3860[4];
  // Channel options (3864..11879)
  int32_t addArchiveData;
  int32_t archiveDataFlags;
  int32_t archiveThumbnailSize;
  int32_t archivePreviewSize;
  int32_t fileFlags;
  int32_t smallFilesToErrorFolder;
  int32_t minimumLines;
  int32_t minimumFileSize;
  int32_t cutNamesFromLeft;
  int32_t openCameraRawTiff;
  int32_t overwriteOutput;
  int32_t mergeCaptionText;
  char captionExtension[10];
  // Two filler bytes after the 10-byte text, from 3922 to the next int32_t at 3924.
  uint8_t reserved3922[2];
  int32_t useIptcTemplate;
  char iptcTemplateFile[256];
  int32_t templateAddToOriginal;
  int32_t templateClearEmptyFields;
  int32_t copyTextFromFile;
  char textFolder[256];
  int32_t compareCount;
  int32_t copiedTextAddToOriginal;
  int32_t copiedTextClearEmptyFields;
  int32_t removeTextFile;
  uint8_t reserved4468[4];
  int32_t categoryTranslationOn;
  // Each entry is three characters and a terminator; the last byte of each one is forced to 0 by
  // TerminateChannelTexts.
  char categories[256][4];
  char newCategories[256][4];
  int32_t addUnlistedCategories;
  uint8_t reserved6528[128];
  int32_t captionBandOn;
  int32_t leftLogoOn;
  char leftLogoFile[256];
  int32_t lowerLogoOn;
  char lowerLogoFile[256];
  int32_t useStyleTemplate;
  char styleTemplateFile[256];
  // Kept as raw bytes so this header needs no platform header. The face name starts at offset 28,
  // so its text run in kChannelTexts is at 7440 + 28 = 7468, 32 bytes long.
  uint8_t bandFont[60];  // a platform logical font
  int32_t captionTextConversion;
  int32_t bandOnLongestSide;
  uint8_t reserved7508[132];
  int32_t autoPrintOn;
  int32_t printMode;
  int32_t printResolutionKind;
  uint8_t reserved7652[4];
  double customPrintResolution;
  int32_t customResolutionUnit;
  int32_t printFlags;
  int32_t printProcessingInfo;
  int32_t processingInfoUnit;
  int32_t printOnly;
  char printStyleTemplateFile[256];
  int32_t usePrintStyleTemplate;
  // Raw bytes as with bandFont. Just the 32-byte device name at the start is treated as text; the
  // binary settings after it must not be terminated.
  uint8_t printerDeviceMode[156];  // a platform printer device mode, device name first
  uint8_t reserved8100[4];
  double printMargins[4];
  int32_t marginUnit;
  uint8_t reserved8140[132];
  int32_t includeHalftoneScreen;
  int32_t macCharactersInDcsNames;
  // Entry i goes with screenAngles[i]; a new record has 90 for all five, with angles 45, 75, 15, 0
  // and 45.
  int32_t screenFrequencies[5];
  int32_t screenAngles[5];
  int32_t accurateScreening;
  int32_t includeDcsProof;
  int32_t proofColour;
  int32_t proofResolution;
  int32_t proofResolutionUnit;
  int32_t proofEncoding;
  char proofProfile[160];
  // Entry 0 defaults to 0 and the other five fall from 95 to 65.
  int32_t jpegQuality[6];
  // Not set by InitChannelOutputDefaults: 0 in a new record, unchanged in one that is being reset.
  int32_t jpegSubsampling[6];
  uint8_t reserved8552[128];
  int32_t readEmbeddedIcc;
  int32_t preserveEmbeddedIcc;
  int32_t storeIccInRgbTiff;
  char iccProfileFile[256];
  int32_t tiffFlags;
  uint8_t reserved8952[124];
  // Fifteen texts of up to nine characters, 10 bytes apart, which is the stride its text run uses.
  char namingTable[15][10];
  char namePrefixes[4][10];
  char nameSuffixes[4][10];
  uint8_t reserved9306[258];
  int32_t automaticNumbering;
  int32_t namePartKept;
  // A single byte, so it holds 0 to 255. The 131 reserved bytes after it bring the next text to
  // 9704.
  uint8_t charactersKept;
  uint8_t reserved9573[131];
  char jobFileTemplate[256];
  int32_t jobFileFlags;
  uint8_t reserved9964[1788];
  int32_t archiveThumbnailQuality;
  int32_t archivePreviewQuality;
  uint8_t reserved11760[120];
  // Image options (11880..15895)
  int32_t monitorSource;
  char monitorSettingsFile[256];
  char monitorIccProfile[256];
  uint8_t reserved12396[4];
  int32_t resizeOn;
  int32_t resizeTo;
  int32_t resizeUnit;
  int32_t resizeBelow;
  int32_t resizeAbove;
  int32_t conditionWidthBelow;
  int32_t conditionWidthUnit;
  int32_t conditionOutputSizeBelow;
  int32_t conditionInputResolutionAbove;
  int32_t conditionResolutionUnit;
  int32_t stampFixedSize;
  uint8_t reserved12444[4];
  double fixedSize;
  int32_t fixedSizeUnit;
  int32_t cropFrameOn;
  // Four doubles need an offset that is a multiple of 8; fixedSizeUnit and cropFrameOn together
  // take the eight bytes before 12464.
  double cropFrame[4];  // left, top, right, bottom in per cent
  uint8_t reserved12496[128];
  LabFilterSet labFilter;
  uint8_t reserved12728[128];
  // SetFilterDefaults loops over these up to kSharpenSets, so that constant must not exceed the 4
  // here.
  UnsharpMaskPreset sharpenPresets[4];
  int32_t dustFilterOn;
  uint8_t reserved13532[4];
  double dustRadius;
  int32_t dustThreshold;
  int32_t removeBlackDust;
  int32_t removeWhiteDust;
  uint8_t reserved13556[132];
  int32_t autoBlackWhitePoint;
  uint8_t reserved13692[4];
  double blackClip;
  double whiteClip;
  int32_t keepColourBalance;
  uint8_t reserved13716[2180];
  // Monitor and routing
  int32_t monitorRecord[9];  // gamma x 100, then x and y x 10000 of white, red, green, blue
  int32_t routingOn;
  // Picks one of the nine kinds of rule data. The value may come from a file, so a type outside
  // 0..8 must be expected; GetRoutingBlockSize answers it with 0.
  int32_t routingType;
  // Fixed at four bytes each because a real pointer takes eight in a 64-bit build and would shift
  // everything after it.
  uint32_t routingSlots[9];  // live rule data beside the record
  uint8_t reserved15976[4224];
};

// A channel record with the routing rule data it owns, one block per routing type
// (null when there is none). Stored channels and the copies handed out are both of
// this shape; no two of them share a block.
struct ChannelCopy {
  // Can be read and written as plain bytes by itself, but the struct around it cannot, because
  // pointers follow.
  ChannelRecord record;
  // Owning pointers indexed by routing type; blocks of several types can exist at once. Plain
  // assignment of a ChannelCopy copies the pointers, so a true duplicate needs new blocks with the
  // contents copied. There is no destructor, so ReleaseChannelCopy has to be called before the
  // copy goes away.
  uint8_t* routing[kRoutingTypes];
};

// A new channel's record: defaults, the process-wide folder names and character maps.
void InitChannelRecord(ChannelRecord* record);
// The defaults of the output options and of the image-processing values, no others.
void InitChannelOutputDefaults(ChannelRecord* record);
// The monitor record: gamma 1.8 and the default chromaticities.
void InitChannelMonitorDefaults(ChannelRecord* record);

// Forces the last byte of every text field of the record to 0.
void TerminateChannelTexts(ChannelRecord* record);
// Forces the last byte of every text field of a routing block of the type to 0.
void TerminateRoutingTexts(uint8_t* block, int32_t type);

// A zero-filled copy with no rule data.
void ClearChannelCopy(ChannelCopy* copy);
// Frees the copy's rule data (the record stays as it is).
void ReleaseChannelCopy(ChannelCopy* copy);
// The copy's rule data of the type, made zero-filled when it has none; null for a
// type outside 0..8.
uint8_t* EnsureChannelRoutingBlock(ChannelCopy* copy, int32_t type);

// These checks run at compile time, so a moved field stops the build instead of shifting values
// read from existing files.
static_assert(sizeof(LabFilterSet) == 104, "Lab filter set size");
static_assert(offsetof(LabFilterSet, lBlurRadius) == 8 && offsetof(LabFilterSet, lSharpenAmount) == 16, "Lab L blur");
static_assert(offsetof(LabFilterSet, lSharpenRadius) == 24 && offsetof(LabFilterSet, lSharpenThreshold) == 32, "Lab L USM");
static_assert(offsetof(LabFilterSet, lDustRadius) == 40 && offsetof(LabFilterSet, lDustThreshold) == 48, "Lab L dust");
static_assert(offsetof(LabFilterSet, aBlurRadius) == 56 && offsetof(LabFilterSet, bBlurRadius) == 64, "Lab a b blur");
static_assert(offsetof(LabFilterSet, aDustRadius) == 72 && offsetof(LabFilterSet, aDustThreshold) == 80, "Lab a dust");
static_assert(offsetof(LabFilterSet, bDustRadius) == 88 && offsetof(LabFilterSet, bDustThreshold) == 96, "Lab b dust");
// Four sets take 4 * 168 = 672 bytes: from sharpenPresets at 12856 to dustFilterOn at 13528.
static_assert(sizeof(UnsharpMaskPreset) == 168, "unsharp-mask preset size");
static_assert(offsetof(UnsharpMaskPreset, radius) == 8 && offsetof(UnsharpMaskPreset, threshold) == 16, "USM radius");
static_assert(offsetof(UnsharpMaskPreset, sizeLimit) == 24 && offsetof(UnsharpMaskPreset, sizeLimitUnit) == 32, "USM limit");
static_assert(offsetof(UnsharpMaskPreset, reserved36) == 36, "USM reserved");

// Checks the end of the layout: reserved15976 starts at 15976 and its 4224 bytes reach 20200.
static_assert(sizeof(ChannelRecord) == kChannelRecordBytes, "channel record size");
// The field name becomes the error message, so a failed check says which field moved. The first
// failing line in file order points to the size that changed. The field `name` needs no check, as
// the first member sits at offset 0.
#define PLATEWELL_CHANNEL_AT(field, at) static_assert(offsetof(ChannelRecord, field) == (at), #field)
// The offsets add up from the field sizes: 33 for the name, then 33 + 350 = 383 for the next
// folder.
PLATEWELL_CHANNEL_AT(inputFolder, 33);
PLATEWELL_CHANNEL_AT(outputFolder, 383);
PLATEWELL_CHANNEL_AT(profileGroup, 733);
PLATEWELL_CHANNEL_AT(profileName, 1083);
PLATEWELL_CHANNEL_AT(badRoutingFolder, 1116);
PLATEWELL_CHANNEL_AT(errorFolder, 1465);
PLATEWELL_CHANNEL_AT(unknownFilesFolder, 1815);
PLATEWELL_CHANNEL_AT(mergeImageExtension, 2165);
PLATEWELL_CHANNEL_AT(reserved2169, 2169);
PLATEWELL_CHANNEL_AT(maxOutputNameLength, 2172);
PLATEWELL_CHANNEL_AT(textCodeTable, 2176);
PLATEWELL_CHANNEL_AT(fileNameCharMap, 2432);
// The character map takes 256 * 4 = 1024 bytes, so this field starts at 2432 + 1024 = 3456.
PLATEWELL_CHANNEL_AT(targetColourBw, 3456);
PLATEWELL_CHANNEL_AT(targetColourRgb, 3460);
PLATEWELL_CHANNEL_AT(targetColourCmyk, 3464);
PLATEWELL_CHANNEL_AT(reserved3468, 3468);
PLATEWELL_CHANNEL_AT(reserved3472, 3472);
PLATEWELL_CHANNEL_AT(reserved3480, 3480);
PLATEWELL_CHANNEL_AT(outputFormat, 3488);
PLATEWELL_CHANNEL_AT(encoding, 3492);
PLATEWELL_CHANNEL_AT(previewMode, 3496);
PLATEWELL_CHANNEL_AT(photoCdImagePack, 3500);
PLATEWELL_CHANNEL_AT(active, 3504);
PLATEWELL_CHANNEL_AT(handlingBw, 3508);
PLATEWELL_CHANNEL_AT(handlingRgb, 3512);
PLATEWELL_CHANNEL_AT(handlingCmyk, 3516);
PLATEWELL_CHANNEL_AT(textConversionPreset, 3520);
PLATEWELL_CHANNEL_AT(reserved3524, 3524);
PLATEWELL_CHANNEL_AT(imageArchiveServerFlag, 3528);
PLATEWELL_CHANNEL_AT(outputRoutingOptions, 3532);
PLATEWELL_CHANNEL_AT(delayUntilStable, 3548);
PLATEWELL_CHANNEL_AT(reserved3552, 3552);
PLATEWELL_CHANNEL_AT(guard, 3556);
PLATEWELL_CHANNEL_AT(reserved3560, 3560);
PLATEWELL_CHANNEL_AT(filesFromBw, 3816);
PLATEWELL_CHANNEL_AT(filesFromRgb, 3820);
PLATEWELL_CHANNEL_AT(filesFromLab, 3824);
PLATEWELL_CHANNEL_AT(filesFromCmyk, 3828);
PLATEWELL_CHANNEL_AT(megabytesWritten, 3832);
PLATEWELL_CHANNEL_AT(activeDays, 3840);
PLATEWELL_CHANNEL_AT(lastDayKey, 3844);
PLATEWELL_CHANNEL_AT(useCommonErrorFolder, 3848);
PLATEWELL_CHANNEL_AT(unknownFilesDestination, 3852);
PLATEWELL_CHANNEL_AT(reserved3856, 3856);
PLATEWELL_CHANNEL_AT(reserved3860, 3860);
// Start of the channel options, which run up to monitorSource at 11880.
PLATEWELL_CHANNEL_AT(addArchiveData, 3864);
PLATEWELL_CHANNEL_AT(archiveDataFlags, 3868);
PLATEWELL_CHANNEL_AT(archiveThumbnailSize, 3872);
PLATEWELL_CHANNEL_AT(archivePreviewSize, 3876);
PLATEWELL_CHANNEL_AT(fileFlags, 3880);
PLATEWELL_CHANNEL_AT(smallFilesToErrorFolder, 3884);
PLATEWELL_CHANNEL_AT(minimumLines, 3888);
PLATEWELL_CHANNEL_AT(minimumFileSize, 3892);
PLATEWELL_CHANNEL_AT(cutNamesFromLeft, 3896);
PLATEWELL_CHANNEL_AT(openCameraRawTiff, 3900);
PLATEWELL_CHANNEL_AT(overwriteOutput, 3904);
PLATEWELL_CHANNEL_AT(mergeCaptionText, 3908);
PLATEWELL_CHANNEL_AT(captionExtension, 3912);
PLATEWELL_CHANNEL_AT(reserved3922, 3922);
PLATEWELL_CHANNEL_AT(useIptcTemplate, 3924);
PLATEWELL_CHANNEL_AT(iptcTemplateFile, 3928);
PLATEWELL_CHANNEL_AT(templateAddToOriginal, 4184);
PLATEWELL_CHANNEL_AT(templateClearEmptyFields, 4188);
PLATEWELL_CHANNEL_AT(copyTextFromFile, 4192);
PLATEWELL_CHANNEL_AT(textFolder, 4196);
PLATEWELL_CHANNEL_AT(compareCount, 4452);
PLATEWELL_CHANNEL_AT(copiedTextAddToOriginal, 4456);
PLATEWELL_CHANNEL_AT(copiedTextClearEmptyFields, 4460);
PLATEWELL_CHANNEL_AT(removeTextFile, 4464);
PLATEWELL_CHANNEL_AT(reserved4468, 4468);
PLATEWELL_CHANNEL_AT(categoryTranslationOn, 4472);
PLATEWELL_CHANNEL_AT(categories, 4476);
// Also the offset of a run in kChannelTexts; a text field moved here must be moved there too,
// since nothing checks that table against the struct.
PLATEWELL_CHANNEL_AT(newCategories, 5500);
PLATEWELL_CHANNEL_AT(addUnlistedCategories, 6524);
PLATEWELL_CHANNEL_AT(reserved6528, 6528);
PLATEWELL_CHANNEL_AT(captionBandOn, 6656);
PLATEWELL_CHANNEL_AT(leftLogoOn, 6660);
PLATEWELL_CHANNEL_AT(leftLogoFile, 6664);
PLATEWELL_CHANNEL_AT(lowerLogoOn, 6920);
PLATEWELL_CHANNEL_AT(lowerLogoFile, 6924);
PLATEWELL_CHANNEL_AT(useStyleTemplate, 7180);
PLATEWELL_CHANNEL_AT(styleTemplateFile, 7184);
PLATEWELL_CHANNEL_AT(bandFont, 7440);
PLATEWELL_CHANNEL_AT(captionTextConversion, 7500);
PLATEWELL_CHANNEL_AT(bandOnLongestSide, 7504);
PLATEWELL_CHANNEL_AT(reserved7508, 7508);
PLATEWELL_CHANNEL_AT(autoPrintOn, 7640);
PLATEWELL_CHANNEL_AT(printMode, 7644);
PLATEWELL_CHANNEL_AT(printResolutionKind, 7648);
PLATEWELL_CHANNEL_AT(reserved7652, 7652);
PLATEWELL_CHANNEL_AT(customPrintResolution, 7656);
PLATEWELL_CHANNEL_AT(customResolutionUnit, 7664);
PLATEWELL_CHANNEL_AT(printFlags, 7668);
PLATEWELL_CHANNEL_AT(printProcessingInfo, 7672);
PLATEWELL_CHANNEL_AT(processingInfoUnit, 7676);
PLATEWELL_CHANNEL_AT(printOnly, 7680);
PLATEWELL_CHANNEL_AT(printStyleTemplateFile, 7684);
PLATEWELL_CHANNEL_AT(usePrintStyleTemplate, 7940);
PLATEWELL_CHANNEL_AT(printerDeviceMode, 7944);
PLATEWELL_CHANNEL_AT(reserved8100, 8100);
PLATEWELL_CHANNEL_AT(printMargins, 8104);
PLATEWELL_CHANNEL_AT(marginUnit, 8136);
PLATEWELL_CHANNEL_AT(reserved8140, 8140);
PLATEWELL_CHANNEL_AT(includeHalftoneScreen, 8272);
PLATEWELL_CHANNEL_AT(macCharactersInDcsNames, 8276);
PLATEWELL_CHANNEL_AT(screenFrequencies, 8280);
PLATEWELL_CHANNEL_AT(screenAngles, 8300);
PLATEWELL_CHANNEL_AT(accurateScreening, 8320);
PLATEWELL_CHANNEL_AT(includeDcsProof, 8324);
PLATEWELL_CHANNEL_AT(proofColour, 8328);
PLATEWELL_CHANNEL_AT(proofResolution, 8332);
PLATEWELL_CHANNEL_AT(proofResolutionUnit, 8336);
PLATEWELL_CHANNEL_AT(proofEncoding, 8340);
PLATEWELL_CHANNEL_AT(proofProfile, 8344);
PLATEWELL_CHANNEL_AT(jpegQuality, 8504);
PLATEWELL_CHANNEL_AT(jpegSubsampling, 8528);
PLATEWELL_CHANNEL_AT(reserved8552, 8552);
PLATEWELL_CHANNEL_AT(readEmbeddedIcc, 8680);
PLATEWELL_CHANNEL_AT(preserveEmbeddedIcc, 8684);
PLATEWELL_CHANNEL_AT(storeIccInRgbTiff, 8688);
PLATEWELL_CHANNEL_AT(iccProfileFile, 8692);
PLATEWELL_CHANNEL_AT(tiffFlags, 8948);
PLATEWELL_CHANNEL_AT(reserved8952, 8952);
// 15 * 10 = 150 bytes, so namePrefixes follows at 9226 with no filler, chars needing no alignment.
PLATEWELL_CHANNEL_AT(namingTable, 9076);
PLATEWELL_CHANNEL_AT(namePrefixes, 9226);
PLATEWELL_CHANNEL_AT(nameSuffixes, 9266);
PLATEWELL_CHANNEL_AT(reserved9306, 9306);
PLATEWELL_CHANNEL_AT(automaticNumbering, 9564);
PLATEWELL_CHANNEL_AT(namePartKept, 9568);
PLATEWELL_CHANNEL_AT(charactersKept, 9572);
PLATEWELL_CHANNEL_AT(reserved9573, 9573);
PLATEWELL_CHANNEL_AT(jobFileTemplate, 9704);
PLATEWELL_CHANNEL_AT(jobFileFlags, 9960);
PLATEWELL_CHANNEL_AT(reserved9964, 9964);
PLATEWELL_CHANNEL_AT(archiveThumbnailQuality, 11752);
PLATEWELL_CHANNEL_AT(archivePreviewQuality, 11756);
PLATEWELL_CHANNEL_AT(reserved11760, 11760);
PLATEWELL_CHANNEL_AT(monitorSource, 11880);
PLATEWELL_CHANNEL_AT(monitorSettingsFile, 11884);
PLATEWELL_CHANNEL_AT(monitorIccProfile, 12140);
PLATEWELL_CHANNEL_AT(reserved12396, 12396);
PLATEWELL_CHANNEL_AT(resizeOn, 12400);
PLATEWELL_CHANNEL_AT(resizeTo, 12404);
PLATEWELL_CHANNEL_AT(resizeUnit, 12408);
PLATEWELL_CHANNEL_AT(resizeBelow, 12412);
PLATEWELL_CHANNEL_AT(resizeAbove, 12416);
PLATEWELL_CHANNEL_AT(conditionWidthBelow, 12420);
PLATEWELL_CHANNEL_AT(conditionWidthUnit, 12424);
PLATEWELL_CHANNEL_AT(conditionOutputSizeBelow, 12428);
PLATEWELL_CHANNEL_AT(conditionInputResolutionAbove, 12432);
PLATEWELL_CHANNEL_AT(conditionResolutionUnit, 12436);
PLATEWELL_CHANNEL_AT(stampFixedSize, 12440);
PLATEWELL_CHANNEL_AT(reserved12444, 12444);
PLATEWELL_CHANNEL_AT(fixedSize, 12448);
PLATEWELL_CHANNEL_AT(fixedSizeUnit, 12456);
PLATEWELL_CHANNEL_AT(cropFrameOn, 12460);
PLATEWELL_CHANNEL_AT(cropFrame, 12464);
PLATEWELL_CHANNEL_AT(reserved12496, 12496);
// The filter set takes 104 bytes, up to reserved12728. Being a multiple of 8, 12624 keeps the
// doubles inside it aligned as well.
PLATEWELL_CHANNEL_AT(labFilter, 12624);
PLATEWELL_CHANNEL_AT(reserved12728, 12728);
PLATEWELL_CHANNEL_AT(sharpenPresets, 12856);
PLATEWELL_CHANNEL_AT(dustFilterOn, 13528);
PLATEWELL_CHANNEL_AT(reserved13532, 13532);
PLATEWELL_CHANNEL_AT(dustRadius, 13536);
PLATEWELL_CHANNEL_AT(dustThreshold, 13544);
PLATEWELL_CHANNEL_AT(removeBlackDust, 13548);
PLATEWELL_CHANNEL_AT(removeWhiteDust, 13552);
PLATEWELL_CHANNEL_AT(reserved13556, 13556);
PLATEWELL_CHANNEL_AT(autoBlackWhitePoint, 13688);
PLATEWELL_CHANNEL_AT(reserved13692, 13692);
PLATEWELL_CHANNEL_AT(blackClip, 13696);
PLATEWELL_CHANNEL_AT(whiteClip, 13704);
PLATEWELL_CHANNEL_AT(keepColourBalance, 13712);
PLATEWELL_CHANNEL_AT(reserved13716, 13716);
// Nine int32_t values take 36 bytes, up to routingOn at 15932.
PLATEWELL_CHANNEL_AT(monitorRecord, 15896);
PLATEWELL_CHANNEL_AT(routingOn, 15932);
PLATEWELL_CHANNEL_AT(routingType, 15936);
PLATEWELL_CHANNEL_AT(routingSlots, 15940);
// Free bytes at the end of the record; a field placed here must shorten this array by the same
// amount to keep the total at 20200.
PLATEWELL_CHANNEL_AT(reserved15976, 15976);
#undef PLATEWELL_CHANNEL_AT
