/*
 * Fits the Scitex CT, camera raw and Photo CD readers to the common slot signature, passing on the
 * parts of the request they need. Without a request, camera raw files are refused and the Photo CD
 * size request is 0.
 */
#include "extra_input_readers.h"

#include "camera_raw_reader.h"
#include "image_record.h"
#include "metadata_services.h"
#include "photo_cd_reader.h"
#include "photoshop_file_resources.h"
#include "platform/image_library/image_library.h"
#include "reader_registry.h"
#include "scitex_ct_reader.h"

namespace {

int ScitexSlot(ImageRecord* image, InputFileSet* set, const SpecialReadRequest*) { return ReadScitexCt(image, set); }

int CameraSlot(ImageRecord* image, InputFileSet* set, const SpecialReadRequest* request) {
  return request && request->allowCamera ? ReadCameraRaw(image, set) : 0;
}

// Only files recognised as packs are opened by the Photo CD library.
int PhotoCdSlot(ImageRecord* image, InputFileSet* set, const SpecialReadRequest* request) {
  if (image->fileKind != kFileKindPhotoCd) return 0;
  return ReadPhotoCd(image, set, request ? request->sizeRequest : 0);
}

int PhotoshopResources(MetadataCarrier* carrier, const uint8_t* data, int64_t length) {
  return FindPhotoshopResourcesInData(carrier, data, length);
}

}  // namespace

void InstallExtraInputReaders() {
  SetSpecialReader(kReaderScitexCt, ScitexSlot);
  SetSpecialReader(kReaderCameraRaw, CameraSlot);
  SetSpecialReader(kReaderPhotoCd, PhotoCdSlot);
  SetPhotoCdLevelChooser(ChoosePhotoCdLevel);
  LibSetPhotoCdDecoder(DecodePhotoCdForLibrary);
  // The table is fetched, given one entry and set again, so that the entries installed before it
  // survive. Run before InstallImageFormatServices sets its own table, this entry would be lost,
  // since that table starts out empty.
  MetadataServices metadata = GetMetadataServices();
  metadata.findPhotoshopResourcesInFile = PhotoshopResources;
  SetMetadataServices(&metadata);
}
