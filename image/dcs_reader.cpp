// The DCS part of the EPS reader: the plates of a DCS 2.0 file (at the offsets of its
// "%%PlateFile" lines) or of a DCS 1.0 master (the files its plate lines name, in the
// master's folder), each read as a single grey EPS, turned from "255 = no ink" into
// ink amounts and merged into one CMYK image.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/char_conversion.h"
#include "base/input_file_set.h"
#include "base/language_strings.h"
#include "base/path_helpers.h"
#include "base/path_names.h"
#include "base/text_helpers.h"
#include "eps_dsc.h"
#include "eps_reader.h"
#include "eps_reader_internal.h"
#include "eps_text.h"
#include "image_loading.h"
#include "image_operations.h"
#include "image_record.h"
#include "load_file_set.h"

namespace {

constexpr int kPathChars = 255;

char g_lastPlates[4][256];
bool g_lastPlatesSet = false;
DcsPlateAccess g_access{nullptr, nullptr, nullptr};

const char* const kPlateKeywords[4] = {"%CyanPlate:", "%MagentaPlate:", "%YellowPlate:", "%BlackPlate:"};
const LanguageKey kPlateColourKeys[4] = {IDS_DCSPLATEFILE_CYAN, IDS_DCSPLATEFILE_MAGENTA, IDS_DCSPLATEFILE_YELLOW,
                                         IDS_DCSPLATEFILE_BLACK};
const char* const kPlateColourNames[4] = {"Cyan", "Magenta", "Yellow", "Black"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

struct Plates {
  ImageRecord image[4];
  Plates() {
    for (ImageRecord& p : image) InitImageRecord(&p);
  }
  ~Plates() {
    for (ImageRecord& p : image) {
      FreeImage(&p);
      FreeImageDataBlocks(&p);
    }
  }
};

// The process colours line must name all four inks.
bool NamesProcessColours(const EpsSection& s) {
  const char* p = FindInSection(s, "%DocumentProcessColors");
  if (!p) return false;
  char line[256];
  CopySectionLine(s, p, line);
  for (const char* ink : {"cyan", "magenta", "yellow", "black"})
    if (!ContainsNoCase(line, ink)) return false;
  return true;
}

// ---- DCS 2.0

// "(name) EPS #offset length": the plate's place in the data, checked against it.
bool FindPlateFileLine(const EpsSection& s, const char* colour, int64_t* offset, int64_t* length) {
  char needle[240];
  std::snprintf(needle, sizeof needle, "%%PlateFile: (%.200s)", colour);
  const char* p = FindInSection(s, needle);
  if (!p) return false;
  char line[256];
  CopySectionLine(s, p + std::strlen(needle) <= s.text + s.length ? p + std::strlen(needle) : p, line);
  size_t at = 0, used = 0;
  while (IsBlank(line[at])) ++at;
  while (line[at] && !IsBlank(line[at])) ++at;  // "EPS"
  while (IsBlank(line[at])) ++at;
  if (line[at] != '#') return false;
  ++at;
  if (!ParseCount(line + at, std::strlen(line + at), offset, &used)) return false;
  at += used;
  if (!IsBlank(line[at]) || !ParseCount(line + at, std::strlen(line + at), length, &used)) return false;
  return *length >= 4 && *offset <= s.dataLength && *length <= s.dataLength - *offset;
}

bool ReadDcs2Plates(const EpsSection& s, const char* path, Plates* plates) {
  for (int i = 0; i < 4; ++i) {
    int64_t offset = 0, length = 0;
    if (!FindPlateFileLine(s, LanguageText(kPlateColourKeys[i]), &offset, &length) &&
        !FindPlateFileLine(s, kPlateColourNames[i], &offset, &length)) {
      return false;
    }
    if (!ReadEpsImage(&plates->image[i], s.data + offset, length, path, true)) return false;
  }
  return true;
}

// ---- DCS 1.0

// The plate names of the master's lines; false unless all four are there and each is
// a plain name in the master's folder other than the master's own.
bool ReadPlateNames(const EpsSection& s, const char* masterPath, char names[4][256]) {
  const char* master = GetFileNamePart(masterPath);
  for (int i = 0; i < 4; ++i) {
    const char* p = FindInSection(s, kPlateKeywords[i]);
    if (!p) return false;
    char line[256];
    CopySectionLine(s, p + std::strlen(kPlateKeywords[i]), line);
    CopyTrimmedLine(line, names[i], 256);
    if (!names[i][0] || std::strpbrk(names[i], "\\/:") || NamesEqualNoCase(names[i], master)) return false;
  }
  return true;
}

bool JoinPlatePaths(const char* masterPath, char names[4][256], char paths[4][256]) {
  char folder[256];
  GetParentPath(folder, masterPath);
  if (!folder[0]) return false;
  for (int i = 0; i < 4; ++i)
    if (!JoinEntryPath(paths[i], kPathChars, folder, names[i])) return false;
  return true;
}

bool AllExist(const DcsPlateAccess& access, char paths[4][256]) {
  for (int i = 0; i < 4; ++i)
    if (!access.exists(paths[i])) return false;
  return true;
}

bool AllOpen(const DcsPlateAccess& access, char paths[4][256]) {
  for (int i = 0; i < 4; ++i)
    if (!access.canOpen(paths[i])) return false;
  return true;
}

// The names as written, in Windows characters, then in Macintosh characters.
bool FindPlateFiles(const DcsPlateAccess& access, const char* masterPath, char names[4][256], char paths[4][256]) {
  for (int variant = 0; variant < 3; ++variant) {
    char converted[4][256];
    for (int i = 0; i < 4; ++i) {
      std::memcpy(converted[i], names[i], 256);
      if (variant == 1) MacToWinText(converted[i], 256);
      if (variant == 2) WinToMacText(converted[i]);
    }
    if (JoinPlatePaths(masterPath, converted, paths) && AllExist(access, paths)) return true;
  }
  return false;
}

// Waits for the four plates to exist and then to be free, in rounds with a pause
// between them; false after the last round or when the pause is cut short.
bool WaitForPlates(const char* masterPath, char names[4][256], char paths[4][256]) {
  const DcsPlateAccess& access = GetDcsPlateAccess();
  for (int round = 0;; ++round) {
    if (FindPlateFiles(access, masterPath, names, paths)) break;
    if (round + 1 >= kDcsPlateWaitRounds || !access.pause(kDcsPlateWaitPauseMs)) return false;
  }
  for (int round = 0;; ++round) {
    if (AllOpen(access, paths)) return true;
    if (round + 1 >= kDcsPlateWaitRounds || !access.pause(kDcsPlateWaitPauseMs)) return false;
  }
}

bool ReadDcs1Plates(const EpsSection& s, const char* masterPath, Plates* plates, char paths[4][256]) {
  char names[4][256];
  if (!masterPath || !ReadPlateNames(s, masterPath, names) || !WaitForPlates(masterPath, names, paths)) return false;
  const LoadFileSetFunctions& files = GetLoadFileSetFunctions();
  for (int i = 0; i < 4; ++i) {
    InputFileSet set{};
    if (!files.open(&set, paths[i])) return false;
    const bool read = set.count > 0 && set.data[0] && set.sizes[0] > 0 &&
                      ReadEpsImage(&plates->image[i], set.data[0], set.sizes[0], paths[i], true);
    files.close(&set);
    if (!read) return false;
  }
  return true;
}

// ---- Both

// The plates as ink amounts in one CMYK image; all four one channel of the cyan size.
bool MergePlates(ImageRecord* image, Plates* plates) {
  const ImageRecord& cyan = plates->image[0];
  for (ImageRecord& p : plates->image) {
    if (p.imageHandle < 0 || !LockImageDib(&p, 0) || p.channels != 1 || p.width != cyan.width ||
        p.height != cyan.height) {
      return false;
    }
    const int64_t bytes = PlaneRowBytes(p.width, 1) * p.height;
    for (int64_t i = 0; i < bytes; ++i) p.imageBits[i] = static_cast<uint8_t>(~p.imageBits[i]);
  }
  const ImageRecord* c = &plates->image[0];
  return MergeCmykPlanes(image, c, c + 1, c + 2, c + 3) >= 0;
}

// The loader's crop of the merged image (plates are read whole).
bool ApplyCrop(ImageRecord* image) {
  if (!image->cropValid) return true;
  RescaleCropRect(image, image->width, image->height);
  return CropImageToRect(image) >= 0;
}

}  // namespace

int ReadDcsImage(ImageRecord* image, const EpsSection& master, const char* path) {
  if (!NamesProcessColours(master)) return 0;
  bool anyName = false;
  for (const char* keyword : kPlateKeywords) anyName = anyName || FindInSection(master, keyword);
  Plates plates;
  char paths[4][256] = {};
  const bool read = anyName ? ReadDcs1Plates(master, path, &plates, paths) : ReadDcs2Plates(master, path, &plates);
  if (!read || !MergePlates(image, &plates)) {
    if (image->imageHandle >= 0 || image->kHandle >= 0) FreeImage(image);
    return 0;
  }
  if (!ApplyCrop(image)) {
    FreeImage(image);
    return 0;
  }
  const double dpi = ReadEpsResolution(master, plates.image[0].width);
  image->resolution = dpi > 0 ? dpi : 72;
  ReadEpsResources(image, master);
  if (anyName) SetLastDcsPlatePaths(paths);
  return 1;
}

void ClearLastDcsPlatePaths() { g_lastPlatesSet = false; }

void SetLastDcsPlatePaths(const char paths[4][256]) {
  std::memcpy(g_lastPlates, paths, sizeof g_lastPlates);
  g_lastPlatesSet = true;
}

int GetLastDcsPlatePaths(char paths[4][256]) {
  if (!g_lastPlatesSet) return 0;
  std::memcpy(paths, g_lastPlates, sizeof g_lastPlates);
  return 4;
}

void SetDcsPlateAccess(const DcsPlateAccess* access) {
  g_access = access && access->exists && access->canOpen && access->pause ? *access : DcsPlateAccess{};
}

const DcsPlateAccess& GetDcsPlateAccess() { return g_access.exists ? g_access : DefaultDcsPlateAccess(); }
