// The IPTC newsphoto reader: pictures sent in the IPTC-NAA Information Interchange
// Model, as JPEG or raw 8-bit samples in their 8:10 object data, in one subfile, one
// subfile per colour component, or as a set of three files (red, green and blue in
// the set's order, the header datasets taken from the second). Record 2 becomes the
// image's IPTC block; the image gets file kind 101.
//
// Anything this reader cannot read answers 0 with the image record left without
// planes, so image loading goes on with its other readers and, at the end, the file
// takes the way of unknown files. Every offset, length and count is checked against
// the bytes the set holds; nothing is allocated from a size a file declares.
#pragma once
#include <cstdint>

struct ImageRecord;
struct InputFileSet;

// 1: the image filled (planes unlocked or locked, as image loading takes them), file
// kind 101. 0: not a newsphoto this reader reads. With `keepJpegCopy`, the JPEG data
// of a one-file JPEG picture are kept as the record's JPEG copy.
int ReadIptcNewsphoto(ImageRecord* image, InputFileSet* set, int keepJpegCopy);

// The width in millimetres that a 2:255 text gives after its second colon: the first
// number there when it is positive and finite, else 0. Reads `length` bytes at most.
double ParseIimPictureWidth(const uint8_t* text, int32_t length);
