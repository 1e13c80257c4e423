// The "Restart" keys of the INI file are outside text: any bytes in the count and
// the time. The plan made from them always has a count of at least 1 and one of the
// three waits, and what is written back reads again as the same count.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "server/restart_plan.h"
#include "tests/support/fake_ini_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find('\n');
  std::string count = bytes.substr(0, split);
  std::string time = split == std::string::npos ? "" : bytes.substr(split + 1);
  count = count.substr(0, std::strlen(count.c_str()));
  time = time.substr(0, std::strlen(time.c_str()));

  FakeIniStore ini;
  ini.Set(kRestartSection, kRestartCountKey, count);
  ini.Set(kRestartSection, kRestartTimeKey, time);
  const int64_t now = 1766851200 + static_cast<int64_t>(size);
  const RestartPlan plan = RecordRestart(ini, now);
  if (plan.count < 1) std::abort();
  if (plan.waitMs != 4000 && plan.waitMs != 300000 && plan.waitMs != 600000) std::abort();
  if (ParseRestartNumber(ini.Raw(kRestartSection, kRestartCountKey)->c_str()) != plan.count) std::abort();
  if (ParseRestartNumber(ini.Raw(kRestartSection, kRestartTimeKey)->c_str()) != now) std::abort();
  // The series goes on from what was written.
  if (RecordRestart(ini, now + 1).count != (plan.count < 1000000000 ? plan.count + 1 : plan.count)) std::abort();
  return 0;
}
