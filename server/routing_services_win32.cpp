/*
 * Backs the routing services with the system: folder work goes to the system directory lister,
 * messages to an asynchronous info box, and the time is the local one.
 */
#include <windows.h>

#include "base/message_box.h"
#include "server/output_routing.h"

namespace {

class SystemRouting : public RoutingServices {
 public:
  DirectoryLister& Folders() override { return SystemDirectoryLister(); }
  void ShowInfo(const char* text) override { ShowInfoBoxAsync(text); }
  CivilTime LocalNow() override {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Windows counts weekdays from Sunday as 0.
    return CivilTime{now.wYear,   now.wMonth,  now.wDay,          now.wHour,
                     now.wMinute, now.wSecond, now.wMilliseconds, now.wDayOfWeek};
  }
};

}  // namespace

RoutingServices& SystemRoutingServices() {
  static SystemRouting services;
  return services;
}
