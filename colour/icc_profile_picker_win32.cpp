/*
 * Lets the user choose an ICC profile and hands back its path only after the file has been opened
 * and its header read. PickIccProfile looks up the class filter, starts a library session, shows
 * the picker and copies the path out as its last step, so a failed pick leaves the caller's buffer
 * alone. The current folder is shared by the whole process, so it is saved before the pick and
 * restored on return.
 */
#include <windows.h>

#include <cstring>

#include "colour/icc_profile_picker.h"
#include "colour/kcms_link.h"

namespace {

constexpr char kStartingFolder[] = "D:\\WINNT35\\SYSTEM32\\COLOR";

// The first count entries of classes are used. A count of 0 means no restriction by class, and the
// search then gets a null list.
struct ClassFilter {
  int profileClass;
  uint32_t classes[4];
  int count;
};

const ClassFilter kFilters[] = {
    {kPickMonitorProfile, {CmSignature("mntr")}, 1},
    {kPickScannerProfile, {CmSignature("scnr")}, 1},
    {kPickOutputProfile, {CmSignature("prtr"), CmSignature("abst"), CmSignature("spac"), CmSignature("link")}, 4},
    {kPickAnyProfile, {}, 0},
};

const ClassFilter* FilterOf(int profileClass) {
  for (const ClassFilter& f : kFilters) {
    if (f.profileClass == profileClass) return &f;
  }
  return nullptr;
}

// Keeps the process's current folder and puts it back when the pick ends.
class CurrentFolderKeeper {
 public:
  CurrentFolderKeeper() { kept_ = GetCurrentDirectoryA(sizeof folder_, folder_) != 0; }
  ~CurrentFolderKeeper() {
    if (kept_) SetCurrentDirectoryA(folder_);
  }

 private:
  char folder_[MAX_PATH + 1] = "";
  bool kept_;
};

// The starting-folder text on the drive of the Windows system folder.
void EnterStartingFolder() {
  char system[MAX_PATH + 1] = "";
  char folder[sizeof kStartingFolder];
  std::memcpy(folder, kStartingFolder, sizeof folder);
  // Only the drive letter changes: a system folder on C: turns the leading D into C. A system path
  // without a drive letter leaves the text as it stands.
  if (GetSystemDirectoryA(system, sizeof system) > 0 && system[1] == ':') folder[0] = system[0];
  SetCurrentDirectoryA(folder);
}

int OpenChosen(CmSession session, const CmProfileReference& reference) {
  CmProfile profile = nullptr;
  if (CmOpenProfileFile(session, reference.path, nullptr, &profile) != kCmOk) return 0;
  CmProfileHeader header;
  const int read = CmReadProfileHeader(profile, &header) == kCmOk ? 1 : 0;
  CmCloseProfile(profile);
  return read;
}

}  // namespace

int PickIccProfile(char* fileName, int profileClass) {
  const ClassFilter* filter = FilterOf(profileClass);
  if (!fileName || !filter) return 0;
  // Declared ahead of the later returns, so its destructor restores the folder on each of them.
  CurrentFolderKeeper keeper;
  CmSession session = nullptr;
  if (StartKcmsSession(&session) != kCmOk) return 0;
  char folder[kCmPathSize] = "";
  const bool haveFolder = CmGetSystemProfileFolder(folder, 1, sizeof folder) == kCmOk;
  if (haveFolder) EnterStartingFolder();
  const CmProfileSearch search = {filter->count ? filter->classes : nullptr, filter->count, CmSignature("desc")};
  char chosen[kCmPathSize] = "";
  CmProfileReference reference = {};
  int result = 0;
  // The tests run in order: chosen and reference are used only after a successful pick. A path of
  // 255 characters passes and one of 256 does not, which leaves room for the terminator.
  if (CmPickProfile(session, haveFolder ? folder : nullptr, &search, sizeof chosen, chosen, &reference) == kCmOk &&
      std::strlen(chosen) < kPickedNameSize && OpenChosen(session, reference)) {
    std::memcpy(fileName, chosen, std::strlen(chosen) + 1);
    result = 1;
  }
  EndKcmsSession(&session);
  return result;
}
