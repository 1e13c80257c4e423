// Builders of the tables for grey, RGB and CMYK-to-CMYK passes: one-dimensional curves,
// and 128 x 64 x 64 three-dimensional tables filled from the print model. Every builder
// answers 0 on success; the three-dimensional builders answer -2 when the print model
// cannot be made and 3 when the progress function cancelled; those given a table size
// answer -1 when it is not the one they fill.
#pragma once
#include <cstdint>

#include "colour/colour_transform_record.h"

int BuildGreyToGreyTable(ColourTransform* transform, uint8_t* grey, double gamma, double secondTone, int useProfile,
                         int size);
// Fills the first 256 bytes of the grey table and the transform's luminance weights.
int BuildRgbToGreyCurves(ColourTransform* transform, uint8_t* grey, double gamma, double secondTone, int useProfile,
                         int size, TableProgress progress, void* user);
int BuildRgbToGreyColourTable(ColourTransform* transform, uint8_t* table, int useProfile, double gamma,
                              double secondTone, TableProgress progress, void* user);
// Three tables of 524,288 bytes with the three-dimensional flag, else three curves.
int BuildRgbToRgbColourTables(ColourTransform* transform, uint8_t* a, uint8_t* b, uint8_t* c, int useProfile,
                              double gamma, double secondTone, int threeDimensional, TableProgress progress,
                              void* user);
// Tables missing (nullptr) are left out: the build is then partial. The black table is
// three-dimensional for a Photoshop-table entry, else 256 x 256.
int BuildRgbToCmykColourTables(ColourTransform* transform, uint8_t* a, uint8_t* b, uint8_t* c, uint8_t* black,
                               double gamma, int size, TableProgress progress, void* user);
int BuildCmykCurveTables(ColourTransform* transform, uint8_t* c, uint8_t* m, uint8_t* y, uint8_t* k, int useProfile,
                         int sourcePolarity, int outputPolarity);
// table[i] = 255 - curve(255 - i) for the expanded contrast curves 1, 2 and 3.
void BuildInvertedContrastTables(const ProfileEntry* entry, uint8_t* c, uint8_t* m, uint8_t* y);

// The grey curve of grey and RGB-to-grey passes (before any flat-run filling).
void BuildGreyCurve(const ProfileEntry& entry, uint8_t* grey, double gamma, double secondTone, int useProfile,
                    int rgbInput);
