// The job text of the job report: three lines (channel and times, input, output) and
// the job's done text, composed into one 2,000-byte field.
#pragma once
#include <cstddef>
#include <cstdint>

struct JobReportData;

constexpr size_t kJobTextBytes = 2000;

// The words of the job text, in the program's language.
struct JobTextWords {
  const char* weekdays[7];  // Sunday first
  const char* totalTime;    // "Total time for open,process and save"
  const char* seconds;      // "Sec"
  const char* input;        // "Input"
  const char* output;       // "Output"
  const char* colours[4];   // "B/W", "RGB", "Lab", "CMYK"
  const char* inch;
  const char* cm;
  const char* pixelPerInch;
  const char* pixelPerCm;
};
// The built-in English words (what the language file gives by default).
const JobTextWords& DefaultJobTextWords();

// Line 1 "%s   %s %02i/%i/%i %02d:%02d   %s: %i %s\n" (channel, weekday, two-digit year,
// month, day, hour, minute of the start, total time and seconds), then the "Input" and
// "Output" lines with file name, colour, megabytes, size and resolution in `unit`
// (0 inch, 1 cm), then "\n", the done text and "\n". Every append is bounded: the text
// is cut at kJobTextBytes - 1 characters. Times are local wall-clock file time values.
void ComposeJobText(const JobReportData& report, const JobTextWords& words, int unit, const char* inputName,
                    const char* outputName, char* out, size_t capacity);
