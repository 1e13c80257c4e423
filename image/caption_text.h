// Caption text files, which operators and other systems drop beside an image (or into
// its ":TEXT" stream), applied to the image's IPTC; and caption templates, which render
// IPTC values into a text for the caption band and printed pages.
#pragma once
#include <cstdint>

class CountedBuffer;
struct MetadataCarrier;

constexpr int32_t kCaptionFileMaxBytes = 8000;
constexpr int32_t kCaptionTemplateMaxBytes = 3000;
constexpr int32_t kCaptionValueMax = 3999;
constexpr int32_t kTemplateCaptionMax = 2000;

// 0 when the file cannot be opened or holds no caption data; else the file's datasets
// are merged into the carrier (replacing unless `keepExisting`; with mode 1 datasets
// the file lacks are deleted) and 1.
int ReadCaptionTextFile(MetadataCarrier* carrier, const char* path, int keepExisting, int mode, const char* fileName);
// The same over bytes already read.
int ApplyCaptionText(MetadataCarrier* carrier, const uint8_t* text, int32_t length, int keepExisting, int mode,
                     const char* fileName);

// Renders the template (at most 3,000 bytes of the file; none when the path is null or
// cannot be opened) into `out`, always terminated within `capacity`.
void ApplyCaptionTemplateFile(const MetadataCarrier* carrier, const char* templatePath, char* out, int32_t capacity);
void ApplyCaptionTemplateFileNamed(const MetadataCarrier* carrier, const char* templatePath, char* out,
                                   int32_t capacity, const char* fileName);
// Without a template: the caption (at most 2,000 bytes). Otherwise the template with its
// tags, "/t" and placeholders replaced. Leading characters of 32 or below are removed.
void RenderCaptionTemplate(const MetadataCarrier* carrier, const char* templateText, char* out, int32_t capacity,
                           const char* fileName);

// "%%INSDATE", "%%INSLDATE" (each with an optional +n or -n days), "%%INSTIME",
// "%%INSLTIME" and "%%INSFILE" at `text`, matched ignoring case: the replacement is
// appended to `out` and the placeholder's length returned; 0 when none stands there.
int32_t ReplaceCaptionPlaceholder(const char* text, int32_t length, const char* fileName, CountedBuffer* out);
