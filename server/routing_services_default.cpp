// The native build has no folder services: every folder is unreachable, so routing
// leaves every path as it is.
#include "server/output_routing.h"

namespace {

class NoFolders : public DirectoryLister {
 public:
  bool IsAccessible(const char*) override { return false; }
  bool IsReparsePoint(const char*) override { return false; }
  bool ListEntries(const char*, const char*, EntryVisitor, void*) override { return false; }
  bool DeleteEntryFile(const char*) override { return false; }
  bool RemoveEntryFolder(const char*) override { return false; }
  bool CreateFolder(const char*) override { return false; }
};

class NativeRouting : public RoutingServices {
 public:
  DirectoryLister& Folders() override { return folders_; }
  void ShowInfo(const char*) override {}
  CivilTime LocalNow() override { return CivilTime{1601, 1, 1, 0, 0, 0, 0, 1}; }

 private:
  NoFolders folders_;
};

}  // namespace

RoutingServices& SystemRoutingServices() {
  static NativeRouting services;
  return services;
}
