// The EPS writer (format 4) and what the EPS and DCS writers share.
#include "eps_writer.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/memory.h"
#include "eps_dsc.h"
#include "eps_files.h"
#include "eps_writer_state.h"
#include "image_operations.h"
#include "image_record.h"

namespace {

constexpr int32_t kRowsPerBand = 8;

void PutLittleEndian32(uint8_t* p, uint32_t v) {
  // Shifts give the same bytes on any host: 30 becomes 1E 00 00 00.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

EpsWriterState* RunningEps(EpsWriterContext* context) {
  EpsWriterState* s = context ? context->state : nullptr;
  // Null for a missing context, a DCS job or a job that has failed, so the format 4 calls need
  // just one test.
  return s && !s->dcs && !s->failed ? s : nullptr;
}

// CMYK rows as the EPS data wants them: ink amounts.
const uint8_t* InkAmountRows(EpsWriterContext* context, const uint8_t* rows, int32_t count) {
  // Rows that need no turning are returned as they are, without a copy. Otherwise each byte is
  // complemented, 0 becoming 255, into the work buffer, where the result lasts only until that
  // buffer is next used.
  if (context->channels != 4 || context->cmykInkAmounts) return rows;
  const int64_t bytes = static_cast<int64_t>(count) * context->width * 4;
  uint8_t* out = EpsWorkBuffer(context->state, bytes);
  for (int64_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(~rows[i]);
  return out;
}

bool GreyImageFits(const EpsWriterContext* context) {
  const ImageRecord* g = context->greyImage;
  // The sizes must be equal because grey rows are paired with image rows one to one, without
  // scaling.
  return g && g->imageBits && g->channels == 1 && g->width == context->width && g->height == context->height;
}

}  // namespace

// ---- Shared

void InitEpsWriterContext(EpsWriterContext* context) { std::memset(context, 0, sizeof *context); }

EpsWriterState* NewEpsWriterState() {
  void* block = MemAlloc(sizeof(EpsWriterState));
  // Constructed in a MemAlloc block, so it must be destroyed by hand and released with MemFree, as
  // DeleteEpsWriterState does, never with delete.
  return new (block) EpsWriterState();
}

void DeleteEpsWriterState(EpsWriterContext* context) {
  EpsWriterState* s = context->state;
  if (!s) return;
  // The streams are given up before the files they write to are closed and released.
  s->composite.Abandon();
  for (EpsStream& plate : s->plates) plate.Abandon();
  CloseEpsFile(context, &s->master);
  for (EpsOutputFile*& file : s->plateFiles) CloseEpsFile(context, &file);
  MemFree(s->work);
  s->~EpsWriterState();
  MemFree(s);
  context->state = nullptr;
}

uint8_t* EpsWorkBuffer(EpsWriterState* state, int64_t bytes) {
  if (state->workBytes < bytes) {
    // Freed and allocated anew, so old contents are lost and pointers from earlier calls become
    // invalid when the buffer grows. It never shrinks while the state lives.
    MemFree(state->work);
    state->work = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(bytes)));
    state->workBytes = bytes;
  }
  return state->work;
}

double EpsResolution(const EpsWriterContext* context) {
  const double r = context->resolution;
  // A zero, negative or non-finite resolution becomes 72, at which one pixel is one point;
  // EpsStream::Begin would refuse the first two.
  return r > 0 && std::isfinite(r) ? r : 72.0;
}

int32_t EpsJpegQuality(const EpsWriterContext* context) {
  // Lab is written uncompressed whatever quality was asked for.
  if (context->channels == 3 && context->labFlag) return 0;
  return context->qualityValue > 0 ? context->qualityValue : 0;
}

int FailEpsWriter(EpsWriterContext* context) {
  if (context && context->state) context->state->failed = true;
  // Returns 0 so that callers can record the failure and return it in one statement. The state
  // stays until EndEpsOutput or AbandonEpsOutput deletes it.
  return 0;
}

int CloseEpsFile(EpsWriterContext* context, EpsOutputFile** file) {
  // A file that was never opened or is already closed counts as success.
  if (!*file) return 1;
  const int closed = (*file)->Close();
  if (context->files) context->files->Release(*file);
  *file = nullptr;
  return closed;
}

int AppendPreviewAndDosHeader(EpsWriterContext* context, EpsFileWriter* writer, int64_t postScriptLength) {
  const EpsWriterState* s = context->state;
  if (!s->reserveDosHeader) return writer->Failed() ? 0 : 1;
  // The preview directly follows the PostScript. With 5,000 bytes of PostScript behind the 30-byte
  // header it starts at 5,030; 5,000 is passed on and BuildDosEpsHeader adds the 30 again.
  const int64_t previewAt = writer->Position();
  writer->Write(context->previewData, context->previewLength);
  uint8_t header[kEpsDosHeaderBytes];
  BuildDosEpsHeader(header, static_cast<uint32_t>(postScriptLength), static_cast<uint32_t>(previewAt - kEpsDosHeaderBytes),
                    static_cast<uint32_t>(context->previewLength));
  // Overwrites the zeros that Begin reserved, now that both lengths are known.
  writer->WriteAt(0, header, kEpsDosHeaderBytes);
  return writer->Failed() ? 0 : 1;
}

int BuildDosEpsHeader(uint8_t* out, uint32_t postScriptLength, uint32_t previewPositionMinus30, uint32_t previewLength) {
  static const uint8_t kMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
  std::memcpy(out, kMagic, 4);
  PutLittleEndian32(out + 4, kEpsDosHeaderBytes);
  PutLittleEndian32(out + 8, postScriptLength);
  PutLittleEndian32(out + 12, 0);
  PutLittleEndian32(out + 16, 0);
  PutLittleEndian32(out + 20, previewPositionMinus30 + kEpsDosHeaderBytes);
  PutLittleEndian32(out + 24, previewLength);
  out[28] = out[29] = 0xFF;
  return kEpsDosHeaderBytes;
}

void AbandonEpsOutput(EpsWriterContext* context) {
  if (context) DeleteEpsWriterState(context);
}

// ---- Format 4

int BeginEpsOutput(EpsWriterContext* context) { return BeginEpsOutputEx(context, 1); }

int BeginEpsOutputEx(EpsWriterContext* context, int headerFlag) {
  // A context runs one job at a time: an existing state, even a failed one, must be ended or
  // abandoned first.
  if (!context || context->state || !context->files) return 0;
  EpsWriterState* s = context->state = NewEpsWriterState();
  s->resolution = EpsResolution(context);
  s->jpegQuality = EpsJpegQuality(context);
  s->created = EpsCreationTime(context->clock);
  // The DOS header is reserved only when a preview will fill it: 30 zero bytes in front
  // of the PostScript would make the file no EPS at all.
  s->reserveDosHeader = context->previewMode != 0 && context->previewData && context->previewLength > 0;
  context->bytesWritten = 0;
  s->master = context->files->CreateOutput(context->outputPath);
  if (!s->master) return FailEpsWriter(context);
  EpsStreamSetup setup{};
  setup.width = context->width;
  setup.height = context->height;
  setup.channels = context->channels;
  setup.labFlag = context->channels == 3 && context->labFlag ? 1 : 0;
  setup.resolution = s->resolution;
  setup.jpegQuality = s->jpegQuality;
  setup.hexFlag = context->asciiFlag ? 1 : 0;
  setup.rowsPerBand = kRowsPerBand;
  setup.headerFlag = headerFlag ? 1 : 0;
  setup.reserveDosHeader = s->reserveDosHeader;
  setup.title = GetFileNamePart(context->outputPath);
  setup.carrier = context->carrier;
  setup.clipCode = context->clipCode;
  setup.clipCodeLength = context->clipCode ? context->clipCodeLength : 0;
  setup.screens = &context->screens;
  setup.created = s->created;
  // The counter lives in the context, so it outlasts the stream that keeps a pointer to it.
  setup.hexLineCount = &context->hexLineCount;
  if (!s->composite.Begin(s->master, setup)) return FailEpsWriter(context);
  // Starts the grey image at its top row, in step with the first strip that WriteEpsStrip reads.
  if (GreyImageFits(context)) SetImageRowCursor(context->greyImage, 0);
  return 1;
}

int WriteEpsBand(EpsWriterContext* context, const uint8_t* rows, int32_t count) {
  // A null context is let through here because WriteEpsBandEx refuses it.
  return WriteEpsBandEx(context, rows, count, context ? context->rowOrderFlag : 0, nullptr);
}

int WriteEpsBandEx(EpsWriterContext* context, const uint8_t* rows, int32_t count, int orderFlag,
                   const uint8_t* greyRows) {
  EpsWriterState* s = RunningEps(context);
  if (!s || !rows || count < 0 || count > s->composite.height() - s->composite.rowsWritten()) {
    return FailEpsWriter(context);
  }
  // Lab rows are always L, a, b.
  if (context->channels == 3 && context->labFlag) orderFlag = 0;
  if (context->channels != 4) greyRows = nullptr;
  // An empty band skips the work buffer, which may not exist yet; WriteRows then accepts zero
  // rows.
  const uint8_t* data = count > 0 ? InkAmountRows(context, rows, count) : rows;
  if (!s->composite.WriteRows(data, count, orderFlag, greyRows)) return FailEpsWriter(context);
  return 1;
}

int WriteEpsStrip(EpsWriterContext* context, const uint8_t* rows, int32_t count) {
  EpsWriterState* s = RunningEps(context);
  if (!s || !rows || count < 0 || count > s->composite.height() - s->composite.rowsWritten()) {
    return FailEpsWriter(context);
  }
  // Without a usable grey image the band goes out with no grey rows, and the grey band repeats
  // magenta.
  if (context->channels != 4 || !GreyImageFits(context) || count == 0) return WriteEpsBand(context, rows, count);
  // The grey rows live after the turned rows in the work buffer.
  const int64_t rowBytes = static_cast<int64_t>(context->width) * 4;
  const int64_t turned = context->cmykInkAmounts ? 0 : rowBytes * count;
  // Both parts come from a single request, because a second one could free the first. For 8 rows
  // of 100 pixels, the turned rows take 3,200 bytes and the grey rows the 800 after them; when no
  // turning is needed, grey starts at 0.
  uint8_t* grey = EpsWorkBuffer(s, turned + static_cast<int64_t>(context->width) * count) + turned;
  // A failed read does not fail the job; the strip falls back to the repeated magenta plane.
  if (!ReadImageRows(context->greyImage, grey, count)) grey = nullptr;
  const uint8_t* data = rows;
  if (turned) {
    uint8_t* out = s->work;
    for (int64_t i = 0; i < turned; ++i) out[i] = static_cast<uint8_t>(~rows[i]);
    data = out;
  }
  if (!s->composite.WriteRows(data, count, context->rowOrderFlag, grey)) return FailEpsWriter(context);
  return 1;
}

int EndEpsOutput(EpsWriterContext* context) {
  EpsWriterState* s = RunningEps(context);
  if (!s) {
    AbandonEpsOutput(context);
    return 0;
  }
  // The writer is part of the state, so everything needed from it must be read before the state is
  // deleted below.
  EpsFileWriter& writer = s->composite.writer();
  int ok = s->composite.Finish();
  // The length subtracts the reserved 30 bytes and is meaningful only with a DOS header; without
  // one the call returns before using it.
  if (ok) ok = AppendPreviewAndDosHeader(context, &writer, writer.Position() - kEpsDosHeaderBytes);
  if (ok) ok = writer.Flush();
  const int64_t bytes = writer.Position();
  // Closed even after a failure, and a failed close fails the job too, so bytesWritten is nonzero
  // only for a file that was completed.
  if (!CloseEpsFile(context, &s->master)) ok = 0;
  context->bytesWritten = ok ? bytes : 0;
  DeleteEpsWriterState(context);
  return ok;
}
