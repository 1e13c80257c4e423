// The Photoshop resource block in EPS files, as comment lines: "%BeginPhotoshop:",
// two spaces, the block length and LF; lines of "%" and up to 32 bytes as upper-case
// hexadecimal; "%EndPhotoshop" and LF.
#pragma once
#include <cstdint>

struct MetadataCarrier;

// A new counted, NUL-terminated text of the comment in *text; its length, 0 (and no
// text) without resources.
int32_t FormatEpsPhotoshopComment(const MetadataCarrier* carrier, char** text);
// `text` begins right after the "%" of "%BeginPhotoshop". The decoded bytes (at most
// the declared length, and no more than the text holds) become the resource block; its
// IPTC run becomes the carrier's IPTC. 1 when a block was decoded.
int ReadEpsPhotoshopComment(MetadataCarrier* carrier, const char* text, int32_t length);
