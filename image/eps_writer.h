// The EPS and DCS writer of output formats 4 (EPS), 5 (DCS 1.0: a master and four plate
// files) and 6 (DCS 2.0: one file with the master header, an optional proof image and
// the four plates). The conversion job fills an EpsWriterContext, starts the writer,
// hands it the converted image in strips and finishes it:
//
//   format 4:    BeginEpsOutput; per strip WriteEpsStrip (or WriteEpsBandEx with the
//                grey composite's rows for CMYK data, WriteEpsBand otherwise);
//                EndEpsOutput.
//   formats 5/6: WriteEpsDcsFile; per strip WriteCmykRowsToPlates; FinishDcsFile.
//   giving up:   AbandonEpsOutput at any point after the start (closes every file and
//                deletes the scratch files; the job then discards its own files).
//
// The writer creates every file itself through the context's file services: the EPS
// or master under `outputPath`, and for DCS 1.0 first the four plates, so that the job
// file set renames the plates before the master. The job must not create the output
// file of these formats. Every call answers 0 after the first failure (a failed create,
// write, seek, copy or close, a missing row, a name that cannot be made unique); the
// job then fails and discards its files. Rows are tight and top-down: 1 byte grey, 3
// bytes RGB (B, G, R with the row order flag) or Lab (L, a, b; a and b signed), 4 bytes
// C, M, Y, K.
#pragma once
#include <cstdint>

#include "eps_screens.h"

class DateClock;
class EpsFileServices;
struct EpsWriterState;
struct ImageRecord;
struct MetadataCarrier;

constexpr int kEpsPathBytes = 256;
constexpr int kEpsExtensionTableBytes = 140;
constexpr int kEpsPlateExtensionOffset = 30;  // cyan, magenta, yellow, black: 10 bytes each

struct EpsWriterContext {
  // ---- Filled by the conversion job before the start (source in the job)
  EpsFileServices* files;          // GetJobEpsFileServices()
  char outputPath[kEpsPathBytes];  // the output path after naming and routing (final name)
  int32_t maxNameLength;           // the request's maximum output name length
  int32_t width, height;           // the output geometry
  int32_t channels;                // by output mode: 0 -> 1, 1 -> 3, 2 -> 4, 7 -> 3
  int32_t labFlag;                 // output mode 7 (Lab with a JPEG quality is written uncompressed)
  double resolution;               // the output resolution; not positive and finite counts as 72
  int32_t qualityValue;            // the job's quality value (the JPEG quality; 0 no JPEG)
  int32_t asciiFlag;               // the request's ASCII-encoding flag: uncompressed data as hex text
  int32_t previewMode;             // the request's preview mode: non-zero asks for the DOS header
  const uint8_t* previewData;      // the image's preview pair: the TIFF preview, or null
  int32_t previewLength;
  const char* clipCode;            // the image's clip pair: PostScript clip code, or null
  int32_t clipCodeLength;
  const MetadataCarrier* carrier;  // the image's main carrier (resources, APP13), or null
  ImageRecord* greyImage;          // composite image 1 (the grey band of CMYK data), or null
  ImageRecord* proofImage;         // composite image 2 when "include proof image" is set and it
                                   // is not empty, else null
  int32_t proofEncoding;           // channel offset 8340: 0 ASCII, 1 binary, 2..6 JPEG
  int32_t jpegQualityTable[6];     // channel offset 8504 (entry n - 1 for proof encoding n)
  int32_t dcs2Flag;                // the output format was 6
  EpsScreenSettings screens;       // the record's screen data (zero unless "include halftone screen")
  char extensionTable[kEpsExtensionTableBytes];  // the channel's first fourteen extensions
  int32_t macNamesFlag;            // channel offset 8276: DCS 1.0 plate names in Macintosh characters
  int32_t cmykInkAmounts;          // the colour settings' output CMYK polarity (the inverted-CMYK
                                   // flag): 1 rows hold ink amounts (255 full ink), 0 inverted
                                   // values (255 no ink). The writer turns the rows as each format
                                   // needs them; the job sets 1 for EPS and 0 for DCS, which costs
                                   // nothing.
  int32_t rowOrderFlag;            // the colour settings' row order flag: 1 three-byte rows are
                                   // B, G, R (the job sets 1 for JPEG-coded EPS, else 0)
  const DateClock* clock;          // for the creation date; null: the system clock
  // ---- Shared by the writers of the job
  int32_t hexLineCount;            // bytes on the current hexadecimal line
  // ---- Results
  char platePaths[4][kEpsPathBytes];  // DCS 1.0: the final plate names, cyan to black
  int64_t bytesWritten;               // bytes of every file written, after the finish
  // ---- The writer's own (null before the start and after the finish)
  EpsWriterState* state;
};

// Resets the whole context (the job then fills its fields).
void InitEpsWriterContext(EpsWriterContext* context);

// Format 4.
int BeginEpsOutput(EpsWriterContext* context);
// With `headerFlag` 0 no DSC comments and no resource block are written.
int BeginEpsOutputEx(EpsWriterContext* context, int headerFlag);
// = WriteEpsBandEx(context, rows, count, the context's row order flag, no grey rows).
int WriteEpsBand(EpsWriterContext* context, const uint8_t* rows, int32_t count);
int WriteEpsBandEx(EpsWriterContext* context, const uint8_t* rows, int32_t count, int orderFlag,
                   const uint8_t* greyRows);
// One strip as the job hands it: for CMYK data the grey composite's rows are read in
// step (only when it has the writer's width and height) and written as the grey band.
int WriteEpsStrip(EpsWriterContext* context, const uint8_t* rows, int32_t count);
// Writes the trailer, the TIFF preview and the DOS header, and closes the file; 0 when
// fewer than height rows came or anything failed.
int EndEpsOutput(EpsWriterContext* context);

// Formats 5 and 6.
int WriteEpsDcsFile(EpsWriterContext* context);
int WriteCmykRowsToPlates(EpsWriterContext* context, const uint8_t* rows, int32_t count);
int FinishDcsFile(EpsWriterContext* context);

// Closes and frees whatever the writer holds and deletes its scratch files.
void AbandonEpsOutput(EpsWriterContext* context);

// The 30-byte DOS EPS header; returns 30.
int BuildDosEpsHeader(uint8_t* out, uint32_t postScriptLength, uint32_t previewPositionMinus30, uint32_t previewLength);
