// The own TIFF reader: uncompressed chunky CMYK, CIELab and grey-with-alpha files whose
// strips follow each other; every other TIFF is left to the image-file library. And the
// metadata tags of any TIFF.
#pragma once
#include <cstdint>

class ImageTarget;

// 1 when the image was read; 0 when the file is not for this reader (the ICC profile
// of tag 34675 is taken either way).
int ReadTiffImage(ImageTarget* image, const uint8_t* data, int32_t length);
// 256, 257, 259, 262, 284: the value (0 absent); 338: 1 when present; 282: stores the
// resolution (1 when stored); 33723: the IPTC and Photoshop blocks, or the caption
// block when neither exists; 33579: the caption block; 34377: the Photoshop block;
// 34675: the ICC profile. The metadata tags answer 1 when something was loaded.
int32_t ReadTiffTag(ImageTarget* image, const uint8_t* data, int32_t length, int tag);
