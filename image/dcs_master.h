// The DCS master's parts: the plate names of DCS 1.0, the master's header comments, the
// proof body and the header room of DCS 2.0. Private to the DCS writer.
#pragma once
#include <cstdint>

class CountedBuffer;
class EpsOutputFile;
struct EpsWriterContext;

// The four DCS 1.0 plate paths into the context's plate paths: the output path with the
// channel's plate extension, made unique among the names on disk, the names this job
// chose and the master's own. 0 when a name cannot be made.
int MakeDcsPlatePaths(EpsWriterContext* context);

// Offsets and lengths of the DCS 2.0 plates in the master (null for DCS 1.0).
struct DcsPlateTable {
  int64_t offset[4];
  int64_t length[4];
};

// The master's comments from "%!PS-Adobe" to "%%EndComments" and the resource block.
void AppendDcsMasterHeader(CountedBuffer* out, const EpsWriterContext* context, const DcsPlateTable* plates);

// The proof body (no comments, no resources) of the context's proof image in a new
// scratch file; *file stays null when there is no proof. 0 when it failed.
int MakeDcsProofBody(EpsWriterContext* context, EpsOutputFile** file, int64_t* length);
