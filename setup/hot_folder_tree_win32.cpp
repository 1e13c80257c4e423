// CreateHotFolderTree: the folders, common folders and file-purging records of the
// first-start wizard, the network share and Macintosh volume of the base folder, and
// the Macintosh type registrations. A failure of the share, the volume or a
// registration is shown and the rest goes on; the folders come first, and the common
// root is set only once the folders below it exist.
#include <windows.h>
#include <lm.h>

#include <cstdio>
#include <cstring>

#include "base/command_line_quoting.h"
#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "base/file_record.h"
#include "base/folder_walk.h"
#include "base/hot_folder_tree.h"
#include "base/language_strings.h"
#include "base/mac_registration.h"
#include "platform/mac_file_services/mac_file_services.h"
#include "server/program_shell_win32.h"
#include "server/working_configuration.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_dialogs_win32.h"
#include "setup/setup_wizard_win32.h"

namespace {

constexpr char kFolderFailedCaption[] = "Failed to create directory";
constexpr char kShareFailedCaption[] = "Failed to create share";
constexpr DWORD kShareExists = 2118;  // NERR_DuplicateShare: the share is there already
constexpr DWORD kAllSharePermissions = 0x7F;

bool EnsureFolder(const char* path, bool withParents) {
  if (IsDirectory(path)) return true;
  if (withParents) {
    CreateFolderPath(path);
  } else {
    CreateDirectoryA(path, nullptr);
  }
  return IsDirectory(path) != 0;
}

void AddTreeFolder(ConfigurationBlock* block, const char* folder, int kind, const char* purgeName, int32_t limit) {
  if (!block) return;
  SetCommonFolder(block, kind, folder);
  FilePurgeRecord record;
  MakeTreePurgeRecord(&record, purgeName, folder, limit);
  // A second record for the same folder is refused: finishing twice adds none.
  if (AddFilePurgeRecord(block, &record) > 0) MarkConfigurationChanged();
}

// The system's text for an error code, line ends removed.
void SystemErrorText(DWORD code, char* out, size_t size) {
  out[0] = 0;
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      out, static_cast<DWORD>(size), nullptr);
  if (length == 0) {
    std::snprintf(out, size, "%lu", static_cast<unsigned long>(code));
    return;
  }
  for (size_t n = std::strlen(out); n > 0 && (out[n - 1] == '\r' || out[n - 1] == '\n' || out[n - 1] == ' ');) {
    out[--n] = 0;
  }
}

void CreateShare(HWND owner, const char* shareName, const char* folder) {
  wchar_t name[256] = L"", path[256] = L"";
  MultiByteToWideChar(CP_ACP, 0, shareName, -1, name, 255);
  MultiByteToWideChar(CP_ACP, 0, folder, -1, path, 255);
  SHARE_INFO_2 share = {};
  share.shi2_netname = name;
  share.shi2_type = STYPE_DISKTREE;
  share.shi2_permissions = kAllSharePermissions;
  share.shi2_max_uses = static_cast<DWORD>(-1);
  share.shi2_path = path;
  DWORD wrongParameter = 0;
  const NET_API_STATUS status = NetShareAdd(nullptr, 2, reinterpret_cast<LPBYTE>(&share), &wrongParameter);
  if (status == NERR_Success || status == kShareExists) return;
  char reason[512], text[800];
  SystemErrorText(status, reason, sizeof reason);
  std::snprintf(text, sizeof text, "%s\n%s", shareName, reason);
  SetupMessageBox(owner, text, kShareFailedCaption, MB_OK | MB_ICONERROR);
}

void ShowVolumeFailed(HWND owner, const char* volumeName, const char* reason) {
  char text[600];
  std::snprintf(text, sizeof text, "%s\n%s", volumeName, reason);
  SetupMessageBox(owner, text, LanguageText(IDS_MACVOLFAILED), MB_OK | MB_ICONERROR);
}

// One run of the volume tool; false after its box when it did not end with 0.
bool RunVolumeTool(HWND owner, const char* volumeName, const char* arguments) {
  const MacFileToolOutcome outcome = RunMacFileTool(arguments, kMacFileToolTimeoutMs);
  if (outcome.result == kMacFileToolRan && outcome.exitCode == 0) return true;
  if (outcome.result == kMacFileToolMissing || outcome.result == kMacFileToolNotStarted) {
    ShowVolumeFailed(owner, volumeName, LanguageText(IDS_NOMACFILE));
  } else {
    char reason[64];
    std::snprintf(reason, sizeof reason, LanguageFormat(IDS_MACFILEEXITCODE), static_cast<int>(outcome.exitCode));
    ShowVolumeFailed(owner, volumeName, reason);
  }
  return false;
}

// The volume of the base folder, then its permissions: the tool is started with its
// arguments quoted, never through a shell.
void CreateMacVolume(HWND owner, const char* volumeName, const char* folder) {
  if (!IsMacVolumeNameAllowed(volumeName)) {
    ShowVolumeFailed(owner, volumeName, LanguageText(IDS_BADNAMECHARS));
    return;
  }
  if (!MacFileServicesAvailable()) {
    ShowVolumeFailed(owner, volumeName, LanguageText(IDS_NOMACFILE));
    return;
  }
  char volume[1024] = "VOLUME /ADD";
  char directory[1024] = "DIRECTORY";
  if (!AppendQuotedArgument(volume, sizeof volume, "/NAME:", volumeName) ||
      !AppendQuotedArgument(volume, sizeof volume, "/PATH:", folder) ||
      !AppendQuotedArgument(directory, sizeof directory, "/PATH:", folder)) {
    return;
  }
  static const char kPermissions[] = " /PERMISSIONS:11111111101";
  if (std::strlen(directory) + sizeof kPermissions > sizeof directory) return;
  std::strcat(directory, kPermissions);
  if (RunVolumeTool(owner, volumeName, volume)) RunVolumeTool(owner, volumeName, directory);
}

// The type and creator of every output format and their extensions, after the
// operator agreed; only where the file services exist.
void RegisterMacFormats(HWND owner) {
  if (!AreMacFileServicesPresent()) return;
  if (SetupMessageBox(owner, LanguageText(IDS_NEWMACFILEEXT), "Info", MB_OKCANCEL | MB_ICONINFORMATION) == IDCANCEL) {
    return;
  }
  for (const MacFormatRegistration& format : kMacFormatRegistrations) {
    RegisterMacTypeCreator(format.id, format.type, format.creator, format.comment);
  }
  for (const MacFormatRegistration& format : kMacFormatRegistrations) RegisterMacExtension(format.extension, format.id);
}

}  // namespace

HotFolderTreeNames LanguageTreeNames() {
  return {LanguageText(IDS_INPUTNAME), LanguageText(IDS_OUTPUTNAME), LanguageText(IDS_ERRORBASENAME),
          LanguageText(IDS_ERRORFILESNAME), LanguageText(IDS_UNKNOWNDIRNAME)};
}

int CreateHotFolderTree(HWND owner, const char* baseFolder, const char* shareName, const char* volumeName) {
  HotFolderTree tree;
  if (!FormHotFolderTree(baseFolder ? baseFolder : "", LanguageTreeNames(), &tree)) {
    ShowBadPathBox(owner, kFolderFailedCaption, baseFolder ? baseFolder : "");
    return 0;
  }
  const int mustExist[] = {kTreeBase, kTreeImagesToDo, kTreeImagesDone, kTreeErrors};
  for (int folder : mustExist) {
    if (!EnsureFolder(tree.folders[folder], folder == kTreeBase)) {
      SetupMessageBox(owner, tree.folders[folder], kFolderFailedCaption, MB_OK | MB_ICONERROR);
      return 0;
    }
  }
  ConfigurationBlock* block = GetWorkingConfiguration();
  if (block) SetCommonRootFolder(block, tree.folders[kTreeBase]);
  const HotFolderTreeNames names = UsableTreeNames(LanguageTreeNames());
  EnsureFolder(tree.folders[kTreeErrorFiles], false);
  AddTreeFolder(block, tree.folders[kTreeErrorFiles], kCommonErrorFolder, names.errorFiles, kErrorFilesPurgeLimit);
  EnsureFolder(tree.folders[kTreeUnknownFiles], false);
  AddTreeFolder(block, tree.folders[kTreeUnknownFiles], kCommonUnknownFolder, names.unknownFiles,
                kUnknownFilesPurgeLimit);
  if (block && GetConfigurationPath()[0]) SaveConfiguration(block, GetConfigurationPath());

  if (shareName && shareName[0]) CreateShare(owner, shareName, tree.folders[kTreeBase]);
  if (volumeName && volumeName[0]) CreateMacVolume(owner, volumeName, tree.folders[kTreeBase]);
  RegisterMacFormats(owner);
  return 1;
}
