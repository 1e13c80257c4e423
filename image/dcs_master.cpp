/*
 * Makes the parts of a DCS master: the four plate paths, the header comments and the proof image's
 * body. All of them work on one EpsWriterContext, whose state supplies the creation time, the
 * resolution and the work buffer. The plate paths are written back into the context, the header is
 * appended to a buffer the caller owns, and the proof goes band by band through an EpsStream into
 * a scratch file. A null plate table selects the DCS 1.0 form of the header, any other the DCS 2.0
 * form.
 */
#include "dcs_master.h"

#include <cmath>
#include <cstring>

#include "base/char_conversion.h"
#include "base/language_strings.h"
#include "base/path_helpers.h"
#include "base/path_names.h"
#include "base/unique_name.h"
#include "counted_buffer.h"
#include "eps_dsc.h"
#include "eps_files.h"
#include "eps_photoshop_comment.h"
#include "eps_stream.h"
#include "eps_text.h"
#include "eps_writer.h"
#include "eps_writer_state.h"
#include "image_operations.h"
#include "image_record.h"

namespace {

constexpr int32_t kProofRowsPerBand = 4;
constexpr size_t kLongestColourName = 200;
constexpr int kProofEncodings = 7;

struct PlateNameProbe {
  EpsWriterContext* context;
  int made;  // plate paths made so far
};

bool SamePath(const char* a, const char* b) { return NamesEqualNoCase(a, b); }

// Callback of FitUniqueFileName; 1 rejects the candidate. Only the first `made` paths are
// compared, because the path being built already sits in the next slot and would otherwise clash
// with itself.
int PlateNameTaken(const char* path, void* data) {
  auto* probe = static_cast<PlateNameProbe*>(data);
  EpsWriterContext* c = probe->context;
  if (SamePath(path, c->outputPath)) return 1;
  for (int i = 0; i < probe->made; ++i)
    if (SamePath(path, c->platePaths[i])) return 1;
  return c->files->IsNameTaken(path) ? 1 : 0;
}

// The channel's extension of plate i, cut at its 10th byte.
void PlateExtension(const EpsWriterContext* context, int plate, char extension[10]) {
  // Entries lie 10 bytes apart, so plate 2 starts 20 bytes past kEpsPlateExtensionOffset.
  std::memcpy(extension, context->extensionTable + kEpsPlateExtensionOffset + 10 * plate, 9);
  extension[9] = 0;
}

// At least nine digits, with leading zeros.
void AppendNineDigits(CountedBuffer* out, int64_t value) {
  // 1234 gives four digits and five zeros, "000001234". Up to 999999999 the width is constant, so
  // the header's length does not change with the offsets and lengths put in it.
  char number[24];
  const int n = FormatInteger(number, value);
  for (int pad = n; pad < 9; ++pad) out->AppendByte('0');
  out->Append(number, n);
}

// An offset of 5000 and a length of 1200 give "EPS #000005000 000001200". The DCS reader cuts the
// name it searches for at 200 bytes too, so both limits must change together.
void AppendColourNameLine(CountedBuffer* out, const char* name, const DcsPlateTable& plates, int i) {
  const size_t length = std::strlen(name);
  AppendText(out, "%%PlateFile: (");
  out->Append(name, static_cast<int64_t>(length < kLongestColourName ? length : kLongestColourName));
  AppendText(out, ") EPS #");
  AppendNineDigits(out, plates.offset[i]);
  AppendText(out, " ");
  AppendNineDigits(out, plates.length[i]);
  AppendText(out, "\r\n");
}

// The formatted text is owned here and freed even when its length is 0 and nothing was appended.
void AppendResourceComment(CountedBuffer* out, const EpsWriterContext* context) {
  if (!context->carrier) return;
  char* text = nullptr;
  const int32_t length = FormatEpsPhotoshopComment(context->carrier, &text);
  if (length > 0 && text) out->Append(text, length);
  MemFree(text);
}

// Zero, negative, NaN and infinite resolutions all become 72.
double ProofResolution(const ImageRecord* proof) {
  const double r = proof->resolution;
  return r > 0 && std::isfinite(r) ? r : 72.0;
}

bool ProofIsUsable(const ImageRecord* proof) {
  return proof && proof->imageBits && proof->width >= 1 && proof->height >= 1 &&
         (proof->channels == 1 || proof->channels == 3 || proof->channels == 4);
}

// Rows of the proof image, in bands of four, with the grey image's rows as the grey
// band of a four-channel proof of the same size.
int WriteProofRows(EpsWriterContext* context, EpsStream* stream, ImageRecord* proof) {
  ImageRecord* grey = context->greyImage;
  const bool withGrey = proof->channels == 4 && grey && grey->imageBits && grey->channels == 1 &&
                        grey->width == proof->width && grey->height == proof->height;
  const int64_t rowBytes = static_cast<int64_t>(proof->width) * proof->channels;
  // One block holds four proof rows followed by four grey rows. A CMYK proof 100 wide has 400-byte
  // rows, so the grey rows start at byte 1600 of 2000.
  uint8_t* rows = EpsWorkBuffer(context->state, (rowBytes + proof->width) * kProofRowsPerBand);
  uint8_t* greyRows = rows + rowBytes * kProofRowsPerBand;
  SetImageRowCursor(proof, 0);
  if (withGrey) SetImageRowCursor(grey, 0);
  // A three-channel image holds its pixels blue, green, red.
  const int orderFlag = proof->channels == 3 ? 1 : 0;
  for (int32_t y = 0; y < proof->height; y += kProofRowsPerBand) {
    // The last band may be shorter: a height of 10 gives bands of 4, 4 and 2.
    const int32_t n = proof->height - y < kProofRowsPerBand ? proof->height - y : kProofRowsPerBand;
    if (!ReadImageRows(proof, rows, n)) return 0;
    // A failed grey read only drops the grey rows of this band, whereas a failed proof read ends
    // the whole job.
    const bool haveGrey = withGrey && ReadImageRows(grey, greyRows, n);
    if (!stream->WriteRows(rows, n, orderFlag, haveGrey ? greyRows : nullptr)) return 0;
  }
  return 1;
}

}  // namespace

int MakeDcsPlatePaths(EpsWriterContext* context) {
  PlateNameProbe probe{context, 0};
  for (int i = 0; i < 4; ++i) {
    char* path = context->platePaths[i];
    std::memcpy(path, context->outputPath, kEpsPathBytes);
    path[kEpsPathBytes - 1] = 0;
    StripFileExtension(path);
    char extension[10];
    PlateExtension(context, i, extension);
    if (!SetFileExtension(path, extension)) return 0;
    if (!FitUniqueFileName(path, context->maxNameLength, 0, PlateNameTaken, &probe)) return 0;
    // Counted only once the name is final, so the next plate is checked against the name really
    // chosen.
    probe.made = i + 1;
  }
  return 1;
}

void AppendDcsMasterHeader(CountedBuffer* out, const EpsWriterContext* context, const DcsPlateTable* plates) {
  const EpsWriterState* s = context->state;
  AppendText(out, "%!PS-Adobe-3.0 EPSF-3.0\r\n%%Creator: Quorbell Platewell\r\n%%Title: ");
  AppendEpsTitle(out, GetFileNamePart(context->outputPath));
  AppendText(out, "\r\n");
  AppendEpsCreationDate(out, s->created, "\r\n");
  AppendEpsBoundingBoxes(out, context->width, context->height, s->resolution);
  AppendText(out, "%%SuppressDotGainCompensation\r\n%%DocumentProcessColors: Cyan Magenta Yellow Black\r\n");
  if (plates) {
    // The DCS reader looks for these same language texts first and then for the English colour
    // names.
    static const LanguageKey kNames[4] = {IDS_DCSPLATEFILE_CYAN, IDS_DCSPLATEFILE_MAGENTA, IDS_DCSPLATEFILE_YELLOW,
                                          IDS_DCSPLATEFILE_BLACK};
    for (int i = 0; i < 4; ++i) AppendColourNameLine(out, LanguageText(kNames[i]), *plates, i);
  } else {
    static const char* const kKeywords[4] = {"%%CyanPlate: ", "%%MagentaPlate: ", "%%YellowPlate: ", "%%BlackPlate: "};
    // These lines take the state's plate titles, not the context's plate paths, so the titles must
    // be set beforehand.
    for (int i = 0; i < 4; ++i) {
      AppendText(out, kKeywords[i]);
      AppendEpsTitle(out, s->plateTitles[i]);
      AppendText(out, "\r\n");
    }
  }
  AppendText(out, "%%EndComments \r\n");
  AppendResourceComment(out, context);
}

// No usable proof counts as success with a null file. After a later failure *file may still be set
// while the length stays 0, so callers must test the result and not the pointer.
int MakeDcsProofBody(EpsWriterContext* context, EpsOutputFile** file, int64_t* length) {
  *file = nullptr;
  *length = 0;
  ImageRecord* proof = context->proofImage;
  if (!ProofIsUsable(proof)) return 1;
  int encoding = context->proofEncoding;
  if (encoding < 0 || encoding >= kProofEncodings) encoding = 0;
  // Encoding 0 is hex without JPEG; 1 to 6 pick a quality from the table, so 3 reads entry 2.
  // Values outside 0 to 6 have already become 0.
  const int32_t quality = encoding > 0 ? context->jpegQualityTable[encoding - 1] : 0;
  EpsStreamSetup setup{};
  setup.width = proof->width;
  setup.height = proof->height;
  setup.channels = proof->channels;
  setup.labFlag = proof->channels == 3 && context->labFlag ? 1 : 0;
  setup.resolution = ProofResolution(proof);
  // A Lab proof never gets JPEG: with encoding 3 it has quality 0 and hexFlag 0.
  setup.jpegQuality = quality > 0 && !setup.labFlag ? quality : 0;
  setup.hexFlag = encoding == 0 ? 1 : 0;
  setup.rowsPerBand = kProofRowsPerBand;
  setup.title = "";
  setup.carrier = context->carrier;
  setup.clipCode = context->clipCode;
  setup.clipCodeLength = context->clipCode ? context->clipCodeLength : 0;
  setup.created = context->state->created;
  // Passed by address, so the context has to outlive the stream.
  setup.hexLineCount = &context->hexLineCount;
  *file = context->files->CreateScratch("PI1");
  if (!*file) return 0;
  EpsStream stream;
  // The steps must run in this order, and the first failure skips the rest. The length is taken
  // only after the flush.
  if (!stream.Begin(*file, setup) || !WriteProofRows(context, &stream, proof) || !stream.Finish() ||
      !stream.writer().Flush()) {
    stream.Abandon();
    return 0;
  }
  *length = stream.writer().Position();
  return 1;
}
