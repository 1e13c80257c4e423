// What an EPS or DCS writer holds between the calls of the job: its files, the body
// writers (the composite, or the four plates) and the work buffers. Private to the
// writer's files.
#pragma once
#include <cstdint>

#include "base/civil_time.h"
#include "dcs_master.h"
#include "eps_file_writer.h"
#include "eps_stream.h"

class EpsOutputFile;
struct EpsWriterContext;

struct EpsWriterState {
  bool dcs = false;
  bool failed = false;
  bool reserveDosHeader = false;  // a DOS header and a preview end the file
  double resolution = 72;
  int32_t jpegQuality = 0;
  CivilTime created{};
  EpsOutputFile* master = nullptr;  // the EPS or the DCS master
  EpsStream composite;              // format 4: the whole file
  EpsFileWriter masterWriter;       // DCS: the master's header, plates and preview
  EpsOutputFile* plateFiles[4] = {};
  EpsStream plates[4];
  char plateTitles[4][256] = {};
  // DCS 2.0 with binary plates: their lengths are known at the start, so they are
  // written straight into the master at their offsets.
  bool platesInMaster = false;
  DcsPlateTable plateTable{};
  int64_t postScriptLength = 0;
  uint8_t* work = nullptr;  // turned rows, plane buffer, grey rows
  int64_t workBytes = 0;
};

// A new state on the counted heap, and its end (files released, buffers freed).
EpsWriterState* NewEpsWriterState();
void DeleteEpsWriterState(EpsWriterContext* context);
// A work buffer of at least `bytes` (its old contents are not kept).
uint8_t* EpsWorkBuffer(EpsWriterState* state, int64_t bytes);
// The resolution the files declare: the context's when positive and finite, else 72.
double EpsResolution(const EpsWriterContext* context);
// The JPEG quality of the composite data: 0 for Lab and for none.
int32_t EpsJpegQuality(const EpsWriterContext* context);
// Fails the writer: 0.
int FailEpsWriter(EpsWriterContext* context);
// Closes `file` and releases it through the context's services; 1 when it closed
// cleanly. The pointer is cleared.
int CloseEpsFile(EpsWriterContext* context, EpsOutputFile** file);
// Writes the preview at the end of the master and fills in the DOS header at its start.
int AppendPreviewAndDosHeader(EpsWriterContext* context, EpsFileWriter* writer, int64_t postScriptLength);
