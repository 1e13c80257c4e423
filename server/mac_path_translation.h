// Translation of the paths that job files name into local paths: Macintosh paths
// ("Volume:Folder:File") through the volumes of the Macintosh file services and
// through the alias table of the home folder ("AliasPath": local prefix = Macintosh
// prefix), and the reverse for a local path inside a volume.
//
// Every result has at most 255 characters; a result that would be longer is not used
// (the path stays as it was), never cut into the name of another file. A prefix
// matches only whole components: a Macintosh prefix before ':' or the end, a local
// one before '\' or the end.
#pragma once
#include <cstddef>
#include <cstdint>

#include "server/case_fold.h"

constexpr int kAliasPairLimit = 256;
constexpr int kAliasTextChars = 255;
constexpr const char* kAliasFileName = "AliasPath";
// Room the alias file is read into: 256 full lines of two halves and their line ends.
constexpr size_t kAliasFileMaxBytes = 256 * 520;

constexpr int kMacVolumeLimit = 64;
constexpr int kMacVolumeTextChars = 127;
constexpr const char* kMacVolumesKey = "SYSTEM\\CurrentControlSet\\Services\\MacFile\\Parameters\\Volumes";

struct AliasPair {
  char local[kAliasTextChars + 1];
  char mac[kAliasTextChars + 1];
};
struct AliasTable {
  int32_t count;
  AliasPair pairs[kAliasPairLimit];
};

struct MacVolume {
  char name[kMacVolumeTextChars + 1];
  char path[kMacVolumeTextChars + 1];
};
struct MacVolumeList {
  int32_t count;
  MacVolume volumes[kMacVolumeLimit];
};

// Reads the lines "local prefix = Macintosh prefix" of an alias file's bytes (a NUL
// ends them). Both halves are trimmed of blanks and control characters; repeated
// backslashes of the local half collapse to one. A line without '=' (an empty line
// too) ends the table, as do 256 pairs; a pair with an empty half or a half of more
// than 255 characters is skipped.
void ParseAliasTable(const char* data, size_t size, AliasTable* table);

// In the REG_MULTI_SZ data of one volume (read within its size, terminated or not),
// the text of its line "Path=" into out (kMacVolumeTextChars + 1 bytes). False when
// there is none or it is longer than 127 characters.
bool FindMacVolumePath(const uint8_t* data, size_t size, char* out);
// Adds a volume; false (nothing added) when the list is full, the name or the path is
// empty or longer than 127 characters.
bool AddMacVolume(MacVolumeList* list, const char* name, const char* path);

// The local form of a Macintosh path inside a volume: the first volume whose name
// begins the path (converted from Macintosh text) and is followed there by ':' gives
// its folder and the rest of the path, every ':' of the rest a '\'. 1 with out
// (256 bytes) filled; 0 (out empty) when no volume matches or the result is too long.
int MacVolumePathToLocal(char* out, const char* macPath, const MacVolumeList& volumes, const CaseFoldTable& fold);
// The Macintosh form (volume name, ':' unless the rest begins with '\', the rest with
// every '\' a ':') of a local path inside a volume; out (256 bytes) empty when the
// path lies in none.
void LocalPathToMacVolume(const char* localPath, char* out, const MacVolumeList& volumes, const CaseFoldTable& fold);

// Translates a job path (256 bytes, in place): a path that begins with "\\" or with a
// drive letter, ':' and '\' stays as it is. Otherwise the volumes are tried first; then,
// with an alias table, a path with a ':' (one at its very end dropped) is split at its
// last ':' into folder and file part, both converted from Macintosh text, and the
// first pair whose Macintosh prefix begins the folder part gives its local prefix,
// the rest of the folder part, ':' and the file part, with every ':' after index 1 a
// '\'. 1 when the path was translated.
int TranslateMacPath(char* path, const AliasTable* table, const MacVolumeList& volumes, const CaseFoldTable& fold);
