// The text forms of EPS image data: hexadecimal (two upper-case digits a byte, a CR LF
// after every 66 bytes) and ASCII85 (the PostScript Level 2 base-85 form that carries
// JPEG data), with the decoders the EPS reader uses, and the split of CMYK pixels into
// DCS plates. The tables are constant; the only
// state is the caller's: the hexadecimal line counter that all writers of one job share,
// and the ASCII85 encoder state of one writer.
#pragma once
#include <cstdint>

// Bytes encoded on one hexadecimal text line.
constexpr int32_t kHexBytesPerLine = 66;
// Characters after which the ASCII85 encoder starts a new line.
constexpr int32_t kAscii85LineLength = 65;

// Text capacity that EncodeHexText needs for `length` input bytes.
int64_t HexTextCapacity(int64_t length);
// Encodes `length` bytes into `out` (HexTextCapacity bytes): each byte as two digits,
// a CR LF whenever the shared `*lineCount` reaches 66 bytes (it counts across calls and
// writers), and one more CR LF with `finalFlag`. Returns the text length.
int64_t EncodeHexText(int32_t* lineCount, char* out, const uint8_t* in, int64_t length, int finalFlag);

struct Ascii85EncoderState {
  int32_t column;    // characters on the current text line
  int32_t carried;   // bytes held back from the previous call (0 to 3)
  uint8_t carry[4];
};

void StartAscii85(Ascii85EncoderState* state);
// Text capacity that EncodeAscii85 needs for `length` more input bytes.
int64_t Ascii85TextCapacity(int64_t length);
// Encodes the carried bytes and `length` more: every group of four bytes (read
// big-endian) as five characters "!".."u", an all-zero group as "z"; a LF after a group
// that leaves 65 or more characters on the line, except after the final call's last
// group. Bytes that do not fill a group are carried to the next call; the final call
// writes n + 1 characters of the n carried bytes padded with zeros, then "~>". Returns
// the text length.
int64_t EncodeAscii85(Ascii85EncoderState* state, char* out, const uint8_t* in, int64_t length, int finalFlag);

// Decodes hexadecimal text: characters up to 32 are skipped, every other pair of
// characters is one byte ("0".."9", "A".."F", "a".."f"; a pair with anything else gives
// 0), a single character left at the end is ignored. `out` holds length / 2 bytes.
// Returns the bytes written.
int64_t DecodeHexText(uint8_t* out, const char* text, int64_t length);
// Decodes ASCII85 text up to "~" (the end marker "~>") or the end of the text: "z"
// gives four zero bytes, characters up to 32 are skipped, every other character is a
// base-85 digit (code - 33, in unsigned 32-bit arithmetic, so no text can overflow it);
// five digits give four bytes, a final group of k = 2..4 digits gives its k - 1 bytes
// (read as if padded with "u"). A "z" inside a group ends the data. `out` holds
// 4 x length bytes; without it the bytes are only counted. Returns the bytes written.
int64_t DecodeAscii85(uint8_t* out, const char* text, int64_t length);

// Sorts interleaved C, M, Y, K pixels into four planes of `pixels` bytes each, every
// byte exclusive-or `flip` (0xFF turns ink amounts into plate values).
void SplitCmykPlanes(const uint8_t* pixels, int64_t count, uint8_t* const planes[4], uint8_t flip);
