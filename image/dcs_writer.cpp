// The DCS writer: DCS 1.0 (a master EPS naming four plate EPS files beside it) and DCS
// 2.0 (one file: the master's comments, the proof body, then the four plates at the
// offsets its comments give).
#include <cstring>

#include "base/char_conversion.h"
#include "base/memory.h"
#include "counted_buffer.h"
#include "dcs_master.h"
#include "eps_dsc.h"
#include "eps_encoding.h"
#include "eps_files.h"
#include "eps_photoshop_comment.h"
#include "eps_writer.h"
#include "eps_writer_state.h"

namespace {

constexpr int32_t kRowsPerBand = 8;
// Header room of a DCS 2.0 master without resources: the cyan plate starts here.
constexpr int64_t kBaseHeaderRoom = 600;
constexpr int64_t kResourceHeaderRoom = 650;
constexpr int64_t kHeaderSlack = 200;
const char* const kScratchPrefixes[4] = {"DC1", "DC2", "DC3", "DC4"};

EpsWriterState* RunningDcs(EpsWriterContext* context) {
  EpsWriterState* s = context ? context->state : nullptr;
  return s && s->dcs && !s->failed ? s : nullptr;
}

EpsStreamSetup PlateSetup(EpsWriterContext* context, int plate) {
  const EpsWriterState* s = context->state;
  EpsStreamSetup setup{};
  setup.width = context->width;
  setup.height = context->height;
  setup.channels = 1;
  setup.resolution = s->resolution;
  setup.jpegQuality = s->jpegQuality;
  setup.hexFlag = context->asciiFlag ? 1 : 0;
  setup.plateNumber = plate + 1;
  setup.rowsPerBand = kRowsPerBand;
  setup.headerFlag = 1;
  setup.title = s->plateTitles[plate];
  setup.clipCode = context->clipCode;
  setup.clipCodeLength = context->clipCode ? context->clipCodeLength : 0;
  setup.screens = &context->screens;
  setup.created = s->created;
  setup.hexLineCount = &context->hexLineCount;
  return setup;
}

// The plate titles: DCS 1.0 plates carry their own file names (in Macintosh characters
// when the channel asks for it), DCS 2.0 plates the master's.
void SetPlateTitles(EpsWriterContext* context) {
  EpsWriterState* s = context->state;
  for (int i = 0; i < 4; ++i) {
    const char* name = GetFileNamePart(context->dcs2Flag ? context->outputPath : context->platePaths[i]);
    std::strncpy(s->plateTitles[i], name, sizeof s->plateTitles[i] - 1);
    if (!context->dcs2Flag && context->macNamesFlag) WinToMacText(s->plateTitles[i]);
  }
}

// DCS 1.0: the plates first, so that the job renames them before the master.
int CreateDcs1Files(EpsWriterContext* context) {
  EpsWriterState* s = context->state;
  if (!MakeDcsPlatePaths(context)) return 0;
  for (int i = 0; i < 4; ++i) {
    s->plateFiles[i] = context->files->CreateOutput(context->platePaths[i]);
    if (!s->plateFiles[i]) return 0;
  }
  s->master = context->files->CreateOutput(context->outputPath);
  return s->master ? 1 : 0;
}

int CreateDcs2Files(EpsWriterContext* context) {
  EpsWriterState* s = context->state;
  s->master = context->files->CreateOutput(context->outputPath);
  if (!s->master) return 0;
  s->platesInMaster = s->jpegQuality == 0 && !context->asciiFlag;
  for (int i = 0; i < 4 && !s->platesInMaster; ++i) {
    s->plateFiles[i] = context->files->CreateScratch(kScratchPrefixes[i]);
    if (!s->plateFiles[i]) return 0;
  }
  return 1;
}

// The master's comments (with the plate table for DCS 2.0) and the proof body at the
// master's current position.
int WriteMasterHeader(EpsWriterContext* context, const DcsPlateTable* plates, EpsOutputFile* proof, int64_t proofLength) {
  EpsFileWriter& writer = context->state->masterWriter;
  CountedBuffer header;
  AppendDcsMasterHeader(&header, context, plates);
  writer.Write(header.data(), header.size());
  if (proof) writer.AppendFile(proof, proofLength);
  return writer.Failed() ? 0 : 1;
}

int64_t HeaderLength(EpsWriterContext* context, const DcsPlateTable& plates) {
  CountedBuffer header;
  AppendDcsMasterHeader(&header, context, &plates);
  return header.size();
}

// The plate offsets of DCS 2.0 for the lengths in the table: the cyan plate at the
// header room R plus the proof body; R is 800 (more with resources), and grows when the
// comments do not fit in it.
bool PlanPlates(EpsWriterContext* context, int64_t proofLength, DcsPlateTable* plates) {
  EpsWriterState* s = context->state;
  char* text = nullptr;
  const int32_t resources = context->carrier ? FormatEpsPhotoshopComment(context->carrier, &text) : 0;
  MemFree(text);
  int64_t room = (resources > 0 ? resources + kResourceHeaderRoom : kBaseHeaderRoom) + kHeaderSlack;
  const int64_t dos = s->reserveDosHeader ? kEpsDosHeaderBytes : 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    int64_t at = room + proofLength;
    for (int i = 0; i < 4; ++i) {
      plates->offset[i] = at;
      at += plates->length[i];
    }
    if (at > kEpsMaxFileBytes) return false;
    const int64_t front = dos + HeaderLength(context, *plates);
    if (front <= room) return true;
    room = front + kHeaderSlack;
  }
  return false;
}

int FinishDcs1(EpsWriterContext* context) {
  EpsWriterState* s = context->state;
  int ok = 1;
  for (int i = 0; i < 4 && ok; ++i) ok = s->plates[i].Finish() && s->plates[i].writer().Flush();
  for (int i = 0; i < 4; ++i) {
    if (ok) context->bytesWritten += s->plates[i].writer().Position();
    if (!CloseEpsFile(context, &s->plateFiles[i])) ok = 0;
  }
  return ok;
}

// The master's front: DOS header room, comments and proof body, zeros up to the cyan
// plate. The PostScript length of the DOS header into the state.
int WriteMasterFront(EpsWriterContext* context, const DcsPlateTable& plates, EpsOutputFile* proof, int64_t proofLength) {
  EpsWriterState* s = context->state;
  EpsFileWriter& writer = s->masterWriter;
  if (s->reserveDosHeader) writer.WriteZeros(kEpsDosHeaderBytes);
  if (!WriteMasterHeader(context, &plates, proof, proofLength)) return 0;
  s->postScriptLength = writer.Position() - (s->reserveDosHeader ? kEpsDosHeaderBytes : 0);
  return writer.WriteZeros(plates.offset[0] - writer.Position()) && writer.Flush();
}

// Binary plates: the master's front at once, then each plate at its offset.
int StartPlatesInMaster(EpsWriterContext* context, const EpsStreamSetup setups[4]) {
  EpsWriterState* s = context->state;
  EpsOutputFile* proof = nullptr;
  int64_t proofLength = 0;
  int ok = MakeDcsProofBody(context, &proof, &proofLength);
  for (int i = 0; i < 4; ++i) s->plateTable.length[i] = EpsBinaryLength(setups[i]);
  if (ok) ok = PlanPlates(context, proofLength, &s->plateTable) ? 1 : 0;
  s->masterWriter.Attach(s->master, 0);
  if (ok) s->master->Preallocate(s->plateTable.offset[3] + s->plateTable.length[3]);
  if (ok) ok = WriteMasterFront(context, s->plateTable, proof, proofLength);
  if (!CloseEpsFile(context, &proof)) ok = 0;
  for (int i = 0; i < 4 && ok; ++i) ok = s->plates[i].Begin(s->master, setups[i], s->plateTable.offset[i]);
  return ok;
}

int FinishPlatesInMaster(EpsWriterContext* context) {
  EpsWriterState* s = context->state;
  for (int i = 0; i < 4; ++i) {
    EpsFileWriter& plate = s->plates[i].writer();
    if (!s->plates[i].Finish() || !plate.Flush() || plate.Position() != s->plateTable.length[i]) return 0;
  }
  return s->masterWriter.MoveTo(s->plateTable.offset[3] + s->plateTable.length[3]);
}

// Plates in scratch files: their lengths are known at the end, then the master is
// written and the plates copied into it.
int AssembleDcs2(EpsWriterContext* context) {
  EpsWriterState* s = context->state;
  if (s->platesInMaster) return FinishPlatesInMaster(context);
  for (int i = 0; i < 4; ++i)
    if (!s->plates[i].Finish() || !s->plates[i].writer().Flush()) return 0;
  EpsOutputFile* proof = nullptr;
  int64_t proofLength = 0;
  int ok = MakeDcsProofBody(context, &proof, &proofLength);
  DcsPlateTable plates{};
  for (int i = 0; i < 4; ++i) plates.length[i] = s->plates[i].writer().Position();
  if (ok) ok = PlanPlates(context, proofLength, &plates) ? 1 : 0;
  if (ok) ok = WriteMasterFront(context, plates, proof, proofLength);
  for (int i = 0; i < 4 && ok; ++i) ok = s->masterWriter.AppendFile(s->plateFiles[i], plates.length[i]);
  if (!CloseEpsFile(context, &proof)) ok = 0;
  for (EpsOutputFile*& file : s->plateFiles) CloseEpsFile(context, &file);
  return ok;
}

}  // namespace

int WriteEpsDcsFile(EpsWriterContext* context) {
  if (!context || context->state || !context->files || context->channels != 4) return 0;
  EpsWriterState* s = context->state = NewEpsWriterState();
  s->dcs = true;
  s->resolution = EpsResolution(context);
  s->jpegQuality = EpsJpegQuality(context);
  s->created = EpsCreationTime(context->clock);
  s->reserveDosHeader = context->previewMode != 0 && context->previewData && context->previewLength > 0;
  context->bytesWritten = 0;
  const int created = context->dcs2Flag ? CreateDcs2Files(context) : CreateDcs1Files(context);
  if (!created) return FailEpsWriter(context);
  SetPlateTitles(context);
  EpsStreamSetup setups[4];
  for (int i = 0; i < 4; ++i) setups[i] = PlateSetup(context, i);
  if (s->platesInMaster) return StartPlatesInMaster(context, setups) ? 1 : FailEpsWriter(context);
  for (int i = 0; i < 4; ++i)
    if (!s->plates[i].Begin(s->plateFiles[i], setups[i])) return FailEpsWriter(context);
  s->masterWriter.Attach(s->master);
  if (context->dcs2Flag) return 1;
  // DCS 1.0: the master's header and proof body at once.
  if (s->reserveDosHeader) s->masterWriter.WriteZeros(kEpsDosHeaderBytes);
  EpsOutputFile* proof = nullptr;
  int64_t proofLength = 0;
  int ok = MakeDcsProofBody(context, &proof, &proofLength);
  if (ok) ok = WriteMasterHeader(context, nullptr, proof, proofLength);
  if (!CloseEpsFile(context, &proof)) ok = 0;
  return ok ? 1 : FailEpsWriter(context);
}

int WriteCmykRowsToPlates(EpsWriterContext* context, const uint8_t* rows, int32_t count) {
  EpsWriterState* s = RunningDcs(context);
  if (!s || !rows || count < 0 || count > s->plates[0].height() - s->plates[0].rowsWritten()) {
    return FailEpsWriter(context);
  }
  const int32_t w = context->width;
  // Plates hold 255 where there is no ink.
  const uint8_t flip = context->cmykInkAmounts ? 0xFF : 0;
  const int64_t plane = static_cast<int64_t>(w) * kRowsPerBand;
  for (int32_t done = 0; done < count; done += kRowsPerBand) {
    const int32_t n = count - done < kRowsPerBand ? count - done : kRowsPerBand;
    const uint8_t* in = rows + static_cast<int64_t>(done) * w * 4;
    // Binary plates take their bytes in place; the others through the plane buffer.
    uint8_t* plates[4];
    bool inPlace = true;
    for (int i = 0; i < 4 && inPlace; ++i) inPlace = (plates[i] = s->plates[i].ClaimGreyRows(n)) != nullptr;
    if (inPlace) {
      SplitCmykPlanes(in, static_cast<int64_t>(n) * w, plates, flip);
      for (int i = 0; i < 4; ++i)
        if (!s->plates[i].CommitGreyRows(n)) return FailEpsWriter(context);
      continue;
    }
    uint8_t* planes = EpsWorkBuffer(s, 4 * plane);
    uint8_t* const buffer[4] = {planes, planes + plane, planes + 2 * plane, planes + 3 * plane};
    SplitCmykPlanes(in, static_cast<int64_t>(n) * w, buffer, flip);
    for (int i = 0; i < 4; ++i)
      if (!s->plates[i].WriteRows(buffer[i], n, 0, nullptr)) return FailEpsWriter(context);
  }
  return 1;
}

int FinishDcsFile(EpsWriterContext* context) {
  EpsWriterState* s = RunningDcs(context);
  if (!s) {
    AbandonEpsOutput(context);
    return 0;
  }
  EpsFileWriter& writer = s->masterWriter;
  int64_t postScriptLength = 0;
  int ok;
  if (context->dcs2Flag) {
    ok = AssembleDcs2(context);
    postScriptLength = s->postScriptLength;
  } else {
    ok = FinishDcs1(context);
    postScriptLength = writer.Position() - (s->reserveDosHeader ? kEpsDosHeaderBytes : 0);
  }
  if (ok) ok = AppendPreviewAndDosHeader(context, &writer, postScriptLength);
  if (ok) ok = writer.Flush();
  const int64_t masterBytes = writer.Position();
  if (!CloseEpsFile(context, &s->master)) ok = 0;
  context->bytesWritten = ok ? context->bytesWritten + masterBytes : 0;
  DeleteEpsWriterState(context);
  return ok;
}
