/*
 * Builds the job report as text: a line with channel, start time and duration, a size line each
 * for input and output, then the done text. ComposeJobText empties the field first and each line
 * goes through Append, which adds behind what is already there, so the order of the calls is the
 * order of the text, and a full field cuts off the rest.
 */
#include "server/job_report_text.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/civil_time.h"
#include "base/file_time.h"
#include "server/job_report_data.h"

namespace {

// Appends formatted text, cut to what is left of the field.
void Append(char* out, size_t capacity, const char* format, ...) {
  const size_t used = strnlen(out, capacity);
  // One byte must stay for the terminator: a field of 100 bytes holding 99 characters takes
  // nothing more.
  if (used + 1 >= capacity) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(out + used, capacity - used, format, args);
  va_end(args);
}

const char* Word(const char* word) { return word ? word : ""; }

const char* ColourName(const JobTextWords& words, int32_t index) {
  return index >= 0 && index <= 3 ? Word(words.colours[index]) : "?";
}

void AppendSizeLine(char* out, size_t capacity, const JobTextWords& words, int unit, const char* label,
                    const char* name, int32_t colour, int32_t width, int32_t height, int32_t channels,
                    double resolution) {
  // Guards the divisions below: NaN, infinity, zero, negative values and anything else under 1
  // count as 72 dpi.
  if (!std::isfinite(resolution) || resolution < 1) resolution = 72.0;
  const double w = width > 0 ? width : 0, h = height > 0 ? height : 0, c = channels > 0 ? channels : 0;
  // Multiplied in 64 bits, since the product can exceed 32; 3000 x 2000 x 3 gives 18,000,000
  // bytes, shown as 18.0.
  const double megabytes = static_cast<double>(static_cast<uint64_t>(w) * static_cast<uint64_t>(h) *
                                               static_cast<uint64_t>(c)) / 1000000.0;
  const bool cm = unit == 1;
  // At 300 dpi, 3000 pixels are shown as 10.0 inch or 25.4 cm, and the resolution as 300.0 or
  // 118.1.
  const double factor = cm ? 2.54 : 1.0;
  Append(out, capacity, "%s : %s    %s  %.1f MByte  %.1f*%.1f %s  %.1f %s\n", Word(label), Word(name),
         ColourName(words, colour), megabytes, w / resolution * factor, h / resolution * factor,
         cm ? Word(words.cm) : Word(words.inch), cm ? resolution * 0.3937 : resolution,
         cm ? Word(words.pixelPerCm) : Word(words.pixelPerInch));
}

const JobTextWords kDefaultWords = {
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    "Total time for open,process and save",
    "Sec",
    "Input",
    "Output",
    {"B/W", "RGB", "Lab", "CMYK"},
    "inch",
    "cm",
    "pixel/inch",
    "pixel/cm",
};

}  // namespace

const JobTextWords& DefaultJobTextWords() { return kDefaultWords; }

void ComposeJobText(const JobReportData& r, const JobTextWords& words, int unit, const char* inputName,
                    const char* outputName, char* out, size_t capacity) {
  if (capacity == 0) return;
  out[0] = 0;
  const CivilTime start = FileTimeToCivil(SecondsToFileTime(r.startTime));
  // Widened before subtracting: the unsigned values would wrap when the end lies before the start,
  // a case shown as 0 seconds.
  const int64_t elapsed = static_cast<int64_t>(r.endTime) - static_cast<int64_t>(r.startTime);
  const int weekday = start.dayOfWeek >= 0 && start.dayOfWeek < 7 ? start.dayOfWeek : 0;
  // The channel name need not be terminated, so it is copied with a length limit into a field one
  // byte longer.
  char channel[sizeof r.channelName + 1];
  std::snprintf(channel, sizeof channel, "%.*s", static_cast<int>(sizeof r.channelName), r.channelName);
  Append(out, capacity, "%s   %s %02d/%d/%d %02d:%02d   %s: %lld %s\n", channel, Word(words.weekdays[weekday]),
         start.year % 100, start.month, start.day, start.hour, start.minute, Word(words.totalTime),
         static_cast<long long>(elapsed > 0 ? elapsed : 0), Word(words.seconds));
  AppendSizeLine(out, capacity, words, unit, words.input, inputName, r.inputColourIndex, r.inputWidth, r.inputHeight,
                 r.inputChannels, r.inputResolution);
  AppendSizeLine(out, capacity, words, unit, words.output, outputName, r.outputColourIndex, r.processedWidth,
                 r.processedHeight, r.processedChannels, r.processedResolution);
  Append(out, capacity, "\n%.*s\n", static_cast<int>(sizeof r.doneText), r.doneText);
}
