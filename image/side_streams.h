// Caption data beside a file's data: its Macintosh resource fork (the stream
// ":AFP_Resource") and its text stream (":TEXT"), read through the metadata file
// reader. Streams over 64 MiB count as absent.
#pragma once
#include <cstdint>

struct MetadataCarrier;

constexpr int64_t kMaxSideStreamBytes = 64ll << 20;

// The fork first, then the TEXT stream; 1 when IPTC was stored or a caption text applied.
int ReadMetadataFromStreams(MetadataCarrier* carrier, const char* path);
int ReadMetadataFromResourceFork(MetadataCarrier* carrier, const char* path);
// The fork's own resource layout (entries from offset 256); 1 when it held datasets.
int ReadIptcFromResourceData(MetadataCarrier* carrier, const uint8_t* fork, int32_t length);
// Caption fork heuristics over the bytes of a fork; 1 when metadata was found.
int ReadIptcFromFork(MetadataCarrier* carrier, const uint8_t* fork, int32_t length);
// A TEXT stream's bytes applied to the carrier (`path` names the stream, for the
// caption text reader); 1 when IPTC was stored or a text applied.
int ReadIptcFromTextStream(MetadataCarrier* carrier, const uint8_t* text, int32_t length, const char* path);

// Entries of the text forms: 1 found (value offset and length set), 0 an entry of
// the dataset not in the expected form, -1 not found.
int FindIptcTextLine(int32_t length, const char* text, int record, int number, int32_t* valueLength,
                     int32_t* valueOffset);
int FindIptcColonLine(int32_t length, const char* text, int record, int number, int32_t* valueLength,
                      int32_t* valueOffset);
