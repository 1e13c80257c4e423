// The IPTC newsphoto writer of output formats 10 and 11. Rows are gathered in memory;
// at the end each object is coded as JPEG and written framed by its envelope and its
// records 7, 8 and 9. A grey image, and any image in format 11, is one object in the
// output file. An RGB image in format 10 is three one-plane objects: red in the output
// file, green in a companion ending in "_M.IIM", blue in one ending in "_Y.IIM", each
// with its own envelope, its JPEG data cut into 8:10 records of 256 bytes.
//
// The conversion job drives it in three calls, like every writer:
//   start:      fill the writer fields below, then IimAllocPlanes (0: result 3, the job fails)
//   per strip:  IimAddRows with the strip's rows (blue, green, red order for RGB)
//   finish:     IimWriteJpegObjects (0: the job fails and its files are discarded)
// and IimReleaseWriter when it gives the job up between start and finish (before the
// job's files are discarded, so no companion is left open). The output file itself is
// the job's: created with CreateJobFileRecord before the start and closed by the job.
#pragma once
#include <cstdint>

class ByteSink;
class DateClock;
struct MetadataCarrier;

// Where the companions of a three-plane object are made, and which names are taken.
// The product's (DefaultIimFileMaker) creates them through the job file set, so they
// get their final names only when the whole job succeeds.
class IimFileMaker {
 public:
  virtual ~IimFileMaker() = default;
  // 1 when `path` is taken: a file on disk, or a name the job has chosen already.
  virtual int IsNameTaken(const char* path) = 0;
  // A sink for the new file `path` (a final name), or null when it cannot be created.
  virtual ByteSink* CreateFile(const char* path) = 0;
  // Closes a file CreateFile made: 1 when every byte written reached it.
  virtual int CloseFile(ByteSink* file) = 0;
};

// The product's maker (job file records), and its clock; null in the native build.
IimFileMaker* DefaultIimFileMaker();
const DateClock* DefaultIimClock();

constexpr int32_t kIimPlaneRoom = 16384;  // spare bytes behind each plane buffer

// The writer context. The job fills the first block, from the job fields named:
struct IimWriterState {
  ByteSink* output;            // the job's output file (FileRecordSink over the job's output FileRecord)
  const char* outputPath;      // the output's final path (the job's output path)
  int32_t width;               // output width of the job
  int32_t height;              // output height of the job
  int32_t channels;            // 1 for output mode 0; 3 for modes 1, 2 and 7 (CMYK and Lab become RGB)
  double resolution;           // output resolution, dpi
  int32_t quality;             // the channel's quality value (JPEG quality)
  int32_t secondVariant;       // 1 for output format 11 (one object), 0 for format 10
  const MetadataCarrier* carrier;  // the job's main carrier: record 2 and the JPEG's APP13
  int32_t maxNameLength;       // the channel's maximum name length
  IimFileMaker* files;         // null: DefaultIimFileMaker()
  const DateClock* clock;      // null: DefaultIimClock()

  // Kept by the writer; zero before IimAllocPlanes.
  void* planeBlocks[3];        // image blocks of the planes
  uint8_t* planes[3];          // grey or interleaved B, G, R in [0]; format 10 RGB: R, G, B
  int32_t planeCount;
  int64_t planeBytes;          // bytes of one plane's pixels
  int32_t rowsAdded;
  char companionPaths[2][256]; // "_M.IIM" and "_Y.IIM" of format 10 RGB
  ByteSink* companions[2];
  IimFileMaker* companionMaker;
};

// Allocates the plane buffers and, for format 10 RGB, names and creates the two
// companions. 0, with nothing left allocated or open, for a channel count other than
// 1 or 3, a side outside 1..65,500, a plane above 2^31 - 1 bytes, memory that cannot
// be had, a missing output or a companion that cannot be named or created.
int IimAllocPlanes(IimWriterState* writer);
// Appends `count` rows; rows past the height are dropped. 0 without planes.
int IimAddRows(IimWriterState* writer, const uint8_t* rows, int32_t count);
// Codes and writes the objects (the clock read and one sequence number taken for the
// whole file), closes the companions and frees the planes. 1 when every object was
// written whole; 0 when rows were missing, a JPEG came out empty, or a write or close
// failed.
int IimWriteJpegObjects(IimWriterState* writer);
// Closes the companions and frees the planes without writing; safe to call again.
void IimReleaseWriter(IimWriterState* writer);
