// Identifiers of the file-format options pages, the character mapping dialog and the
// prompt dialog that the program's numbering leaves open: labels, group boxes and the
// JPEG page's level controls.
#pragma once

#define IDD_EPSOPTIONS_NEWSHELL 175
#define IDD_EPSOPTIONS 308
#define IDD_JPEGOPTIONS 152
#define IDD_TIFFOPTIONS 310
#define IDD_INPUTFORMATS 151
#define IDD_QDLOPTIONS 306
#define IDD_CHARMAPPING 142
#define IDD_PROMPTTEXT 109

// EPS page: the screen group and the proof group, whose titles are check boxes, and
// the labels of the ten screen edits (B/W, cyan, magenta, yellow, black).
#define IDC_EPS_SCREENGROUP 1900
#define IDC_EPS_PROOFGROUP 1901
#define IDC_EPS_SCREENLABEL1 1902
#define IDC_EPS_ANGLELABEL1 1907

// JPEG page: per level a label, a read-only number, its up-down control and the
// sampling list.
#define IDC_JPEG_LEVELLABEL1 1920
#define IDC_JPEG_LEVEL1 1925
#define IDC_JPEG_SPIN1 1930
#define IDC_JPEG_SAMPLING1 1935

// Input file formats page.
#define IDC_INPUT_PCDGROUP 1950
#define IDC_INPUT_PCDLABEL 1951
#define IDC_INPUT_CAMERAGROUP 1952

// Character mapping dialog.
#define IDC_CHARMAP_CODELABEL 1960
