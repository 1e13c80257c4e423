// Texts of the prints from outside bytes: the report data (names, paths, done text,
// sizes), the WIN.INI device string and long history lines. Every text stays within
// its buffer and every line is printed whole, segment by segment.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "server/job_report_data.h"
#include "server/job_report_text.h"
#include "server/print_lines.h"

namespace {

int32_t Widths(void* context, const char* text, int32_t length) {
  const int32_t scale = *static_cast<const int32_t*>(context);
  int32_t width = 0;
  for (int32_t i = 0; i < length; ++i) width += 1 + (static_cast<uint8_t>(text[i]) % scale);
  return width;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto report = std::make_unique<JobReportData>();
  std::memset(report.get(), 0, sizeof(JobReportData));
  if (size) std::memcpy(report.get(), data, std::min(size, sizeof(JobReportData)));
  char text[kJobTextBytes];
  ComposeJobText(*report, DefaultJobTextWords(), size % 3, "in.tif", "out.tif", text, sizeof text);
  if (std::strlen(text) >= kJobTextBytes) std::abort();

  const std::string line(size ? reinterpret_cast<const char*>(data) : "", size);  // cut at a NUL as a text is
  char device[64], driver[64], port[64];
  SplitDeviceString(line.c_str(), device, driver, port, sizeof device);
  if (std::strlen(device) >= 64 || std::strlen(driver) >= 64 || std::strlen(port) >= 64) std::abort();

  const char* s = line.c_str();
  const int32_t length = static_cast<int32_t>(std::strlen(s));
  int32_t scale = 1 + static_cast<int32_t>(size % 7);
  const int32_t width = static_cast<int32_t>(size % 97);
  int32_t offset = 0, printed = 0;
  while (offset < length) {
    int32_t next = 0;
    const int32_t segment = NextPrintSegment(s, length, offset, width, Widths, &scale, &next);
    if (segment < 1 || offset + segment > length || next <= offset || next > length) std::abort();
    for (int32_t i = offset + segment; i < next; ++i)
      if (s[i] != ' ' && s[i] != '\t') std::abort();  // only blanks are skipped
    printed += segment;
    offset = next;
  }
  (void)printed;
  return 0;
}
