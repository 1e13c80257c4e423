// The caption form: the fixed 3,072-byte layout of caption fields carried by the TIFF
// private caption tag. Ten short fields of 34 bytes (33 characters padded with spaces
// and a CR) from offset 512, and the caption from offset 1024 ending with a 0 byte.
#pragma once
#include <cstdint>

struct MetadataCarrier;

constexpr int32_t kCaptionFormLength = 3072;
constexpr int32_t kCaptionFormFieldsOffset = 512;
constexpr int32_t kCaptionFormFieldLength = 34;
constexpr int32_t kCaptionFormFieldCount = 10;
constexpr int32_t kCaptionFormCaptionOffset = 1024;
constexpr int32_t kCaptionFormCaptionLength = 2048;

// Fills the form from the carrier's first occurrences (at most 33 characters a field,
// at most 2,047 caption bytes and the 0).
void ReadCaptionFormFromIptc(const MetadataCarrier* carrier, uint8_t form[kCaptionFormLength]);
// Stores a block built from the form's fields (2:00 = 2, then 2:120, 122, 40, 80, 110,
// 115, 5, 90, 103, 15, 25, 30 and 55), each read up to a 0 byte within its own bytes.
void BuildIptcFromCaptionForm(MetadataCarrier* carrier, const uint8_t form[kCaptionFormLength]);
