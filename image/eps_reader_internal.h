// The pieces the EPS reader and its DCS part share. Private to them.
#pragma once
#include <cstdint>

struct ImageRecord;

// The bytes of one EPS: the whole data (DCS 2.0 plate offsets count from its start) and
// the PostScript section the comments are searched in.
struct EpsSection {
  const uint8_t* data;
  int64_t dataLength;
  const char* text;
  int64_t length;
};

// The section behind a DOS EPS header (which must hold: 30 bytes, a start from 30 to
// the data length, a length within the rest), else the whole data; it must begin with
// "%!PS". False otherwise.
bool OpenEpsSection(const uint8_t* data, int64_t length, EpsSection* out);
// The first occurrence of `needle` in the section (from `from` on, when given), or null.
const char* FindInSection(const EpsSection& section, const char* needle, const char* from = nullptr);
// A NUL-terminated copy of the text from `at` up to its line end or the section's end,
// at most 255 characters.
void CopySectionLine(const EpsSection& section, const char* at, char out[256]);
// The resolution the bounding boxes give an image `columns` wide: 0 when they give none
// (not positive, not finite, or above 65,535 dpi).
double ReadEpsResolution(const EpsSection& section, int64_t columns);
// The "%BeginPhotoshop" block into the image's main carrier.
void ReadEpsResources(ImageRecord* image, const EpsSection& section);

// One EPS read as a single image (a plate refuses DCS comments). 1 or 0.
int ReadEpsImage(ImageRecord* image, const uint8_t* data, int64_t length, const char* path, bool plate);
// The DCS part: the plates found from the master's comments, read and merged. 1 or 0.
int ReadDcsImage(ImageRecord* image, const EpsSection& master, const char* path);
// Forgets the plate paths of the last read; records those of a DCS 1.0 read.
void ClearLastDcsPlatePaths();
void SetLastDcsPlatePaths(const char paths[4][256]);
