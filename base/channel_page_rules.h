// Rules of the channel sheet's caption, printing and text-block pages between record
// bytes and what the controls show: merge extensions, the compare count, the printer
// and font descriptions, the print flag bits and the decimal entries. Core: bytes and
// texts in, texts and values out; the pages own the controls.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "entry_checks.h"

// A text field read within its bytes: up to the first NUL or `bytes` characters.
std::string RecordText(const char* field, size_t bytes);

// The image-extension combo's text for field 2165 (4 bytes): "REUTERS" for "RRR",
// `allFilesText` for "*.*", else the field itself (at most 3 characters).
std::string ShownImageExtension(const char (&field)[4], const char* allFilesText);
// True when `text` is "REUTERS", ignoring case.
bool IsReutersExtensionText(const char* text);
// Stores the combo's text: "REUTERS" becomes "RRR", `allFilesText` "*.*" (both ignoring
// case), any other text its first three characters.
void StoreImageExtension(const char* text, const char* allFilesText, char (&field)[4]);

// The compare count typed: its number when above 0, else 1 (letters, 0, negative
// numbers). A number too big for the field stores the field's largest value.
int32_t CompareCountFromText(const char* text);

// Copies at most `bytes` - 1 characters of `text` into `field`, the rest zero.
void StoreFieldText(const char* text, char* field, size_t bytes);

// The printer device mode of a channel (156 bytes, the device name in its first 32).
constexpr size_t kPrinterDeviceModeBytes = 156;
constexpr size_t kPrinterDeviceNameBytes = 32;
constexpr size_t kDeviceModeSizeAt = 36;
constexpr size_t kDeviceModeDriverExtraAt = 38;

// The device name, read within its 32 bytes.
std::string PrinterDeviceName(const uint8_t* deviceMode);
// "%s %s" of `currentPrinterText` and the device name, or `noPrinterText` when the name
// is empty.
std::string PrinterDescription(const uint8_t* deviceMode, const char* currentPrinterText, const char* noPrinterText);
// Makes the stored bytes a device mode the printer dialog can take: size 156, no
// driver-private bytes after it.
void PrepareStoredDeviceMode(uint8_t* deviceMode);

// The text-block font (60 bytes: height i32 at 0, weight i32 at 16, italic byte at 20,
// face name in 32 bytes at 28).
constexpr size_t kBandFontBytes = 60;
constexpr size_t kBandFontFaceAt = 28;
constexpr size_t kBandFontFaceBytes = 32;
// The font's size in points on a screen of `dpi` pixels per inch: the character height
// -height in pixels, rounded to the nearest point. 0 for a dpi that is not above 0.
int BandFontPointSize(int32_t height, int dpi);
// The face name, read within its 32 bytes.
std::string BandFontFace(const uint8_t* font);
// "%s %i %s %s": face, size, "Bold" (weight above 499) or "Normal", "Italic" or "".
std::string BandFontDescription(const uint8_t* font, int dpi);

// Field 7668: bit 0 "always black and white", bit 1 "use original size"; the other
// bits are kept.
int32_t PrintFlagsWith(int32_t flags, bool blackWhite, bool originalSize);

// Reads a decimal number: blanks around it, an optional sign, digits with at most one
// '.', nothing else. Empty text counts as 0. kValid with *value inside
// minimum..maximum; kOutOfRange for a number outside it; kNotANumber otherwise.
NumberEntry ParsePageDecimal(const char* text, double minimum, double maximum, double* value);

// The custom print resolution typed: 0 (or empty) becomes 120; other values must be
// 1..9999.
constexpr double kCustomResolutionDefault = 120.0;
constexpr double kCustomResolutionMinimum = 1.0;
constexpr double kCustomResolutionMaximum = 9999.0;
NumberEntry ParseCustomResolution(const char* text, double* value);
// A stored custom resolution as the page shows it: its whole part; 0 shows 120.
std::string CustomResolutionText(double stored);

// Print margins 0..99.9, shown with one decimal. A text left as it was shown keeps the
// stored value, so opening and closing the dialog does not round it.
constexpr double kMarginMinimum = 0.0;
constexpr double kMarginMaximum = 99.9;
std::string MarginText(double stored);
NumberEntry ParseMargin(const char* text, double stored, double* value);
