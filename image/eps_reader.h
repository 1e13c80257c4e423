// The EPS and DCS reader: EPS files that describe their pixels in a "%ImageData"
// comment (as this system writes them, and as other programs do), DCS 1.0 masters with
// their four plate files, DCS 2.0 files, and JPEG-in-EPS files of two other programs,
// read without interpreting PostScript. Image loading tries it as its EPS special
// reader (InstallImageFormatServices installs it).
//
// Everything it reads is outside bytes: every offset, length, count and name is checked
// against the data before use, nothing is allocated from a declared size before the
// data prove it, and anything else answers 0 ("not read"): the input then takes the
// loader's way to the unknown-files folder.
#pragma once
#include <cstdint>

struct ImageRecord;
struct InputFileSet;
struct SpecialReadRequest;

// 1 with the image filled (pixels, size, channels, resolution, Lab flag, the Photoshop
// resources and IPTC in its main carrier; file kind 14 for single images); 0 when the
// file is not one it reads. A Lab image keeps a and b offset by 128 as the file holds
// them; image loading takes the offset off for file kind 14.
int ReadEpsFile(ImageRecord* image, InputFileSet* set);
// The loader's slot entry.
int ReadEpsSpecial(ImageRecord* image, InputFileSet* set, const SpecialReadRequest* request);

// The plate files of the last ReadEpsFile that read a DCS 1.0 master: 4 with their
// paths (cyan, magenta, yellow, black) in `paths`, else 0. The reader never deletes
// them: the engine deletes them with the input, or moves them with it.
int GetLastDcsPlatePaths(char paths[4][256]);
// Forgets them; the engine calls it before each file so that the plates it acts on are
// the current input's.
void ClearLastDcsPlatePaths();

// How the reader waits for DCS 1.0 plates that have not all arrived: whether a file
// exists, whether it can be opened for reading and writing (no other program still
// writes it), and a pause between rounds that answers 0 when a stop or hold of the
// engine ends the wait (the master then stays unread and untouched). The engine
// installs its own pause; null restores the build's default.
struct DcsPlateAccess {
  int (*exists)(const char* path);
  int (*canOpen)(const char* path);
  int (*pause)(uint32_t milliseconds);
};
void SetDcsPlateAccess(const DcsPlateAccess* access);
const DcsPlateAccess& GetDcsPlateAccess();
const DcsPlateAccess& DefaultDcsPlateAccess();

// Rounds of the plate wait (62) and the pause between them (1,000 ms).
constexpr int kDcsPlateWaitRounds = 62;
constexpr uint32_t kDcsPlateWaitPauseMs = 1000;
