// The Scitex CT reader: continuous-tone prepress scans with a 2,048-byte header of
// text fields, then per row one line per separation (grey; R, G, B; or C, M, Y, K
// stored inverted), each line padded to an even length.
#pragma once

struct ImageRecord;
struct InputFileSet;

// 1 with the image's planes made (file kind 14, its resolution from the picture
// height when that is usable, else 0); 0 when the file is not a Scitex CT file that
// can be read here, with the record as it was.
int ReadScitexCt(ImageRecord* image, InputFileSet* set);
