// "More channel options": the eight-page sheet on a copy of a channel, its routing work
// areas, and the turning of the chosen type's work area into the copy's rule block.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <cstring>

#include "base/channel_record.h"
#include "base/language_strings.h"
#include "resources/channel_options_ids.h"
#include "server/routing_lines.h"
#include "setup/channel_options_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/setup_dialogs_win32.h"

namespace {

// Work areas of the nine routing types, each the size of its type's block.
alignas(8) uint8_t g_prefixArea[sizeof(PrefixRouting)];
alignas(8) uint8_t g_categoryArea[sizeof(CategoryRouting)];
// The weekday and month-day types share one layout but have separate areas, so entries for one do
// not overwrite the other's.
alignas(8) uint8_t g_weekdayArea[sizeof(DateRouting)];
alignas(8) uint8_t g_monthDayArea[sizeof(DateRouting)];
alignas(8) uint8_t g_seriesArea[sizeof(FolderSeriesRouting)];
alignas(8) uint8_t g_qualityArea[sizeof(QualityRouting)];
alignas(8) uint8_t g_sizeArea[sizeof(SizeRouting)];
alignas(8) uint8_t g_colourArea[sizeof(ColourTypeRouting)];
alignas(8) uint8_t g_searchArea[sizeof(TextSearchRouting)];
// Indexed by the stored routing type, so the order is fixed: type 4 is the folder series area.
uint8_t* const kWorkAreas[kRoutingTypes] = {g_prefixArea, g_categoryArea, g_weekdayArea, g_monthDayArea, g_seriesArea,
                                            g_qualityArea, g_sizeArea,     g_colourArea,  g_searchArea};

// The title is a key, not a text, so each opening of the sheet looks it up again.
struct SheetPage {
  LanguageKey title;
  int dialog;
  DLGPROC procedure;
};
// The pages in sheet order. Pages whose template the program lacks are left out, so
// the sheet opens with the others.
const SheetPage kSheetPages[] = {
    {IDS_GENFILEOPTIONS, IDD_CHANNELGENERAL, InputOptionsPageProc},
    {IDS_FILENAMEOPTIONS, IDD_CHANNELFILENAME, FileNamingPageProc},
    {IDS_EXTFILEOPTIONS, IDD_CHANNELEXTENSIONS, OutputNamesPageProc},
    {IDS_ERRORFILEOPTIONS, IDD_CHANNELERRORFOLDERS, ErrorFoldersPageProc},
    {IDS_IPTCFILEOPTIONS, 135, TextOptionsPageProc},
    {IDS_AUTOROUTE, IDD_AUTOROUTING, AutoRoutingPageProc},
    {IDS_AUTOPRINT, 301, AutoPrintPageProc},
    {IDS_TEXTFILEOPTIONS, 176, CaptionPageProc},
};
constexpr int kSheetPageCount = sizeof kSheetPages / sizeof kSheetPages[0];

// Only finds the resource and creates nothing. The cast is needed because RT_DIALOG follows the
// build's character set while this call takes the ANSI form.
bool HasDialogTemplate(HINSTANCE module, int dialog) {
  return FindResourceA(module, MAKEINTRESOURCEA(dialog), reinterpret_cast<LPCSTR>(RT_DIALOG)) != nullptr;
}

void DefaultTypeCreator(const char* valueName, const char* type, const char* creator, const char* comment) {
  RegisterMacTypeCreator(valueName, type, creator, comment);
}
void DefaultExtension(const char* extension, const char* id) { RegisterMacExtension(extension, id); }
bool DefaultPresent() { return AreMacFileServicesPresent(); }
const MacRegistration kSystemRegistration = {DefaultPresent, DefaultTypeCreator, DefaultExtension};
// Never null, because SetMacRegistration replaces null with the system table;
// CurrentMacRegistration relies on that when it dereferences.
const MacRegistration* g_registration = &kSystemRegistration;

}  // namespace

// The null result doubles as the range test for a type, which EditChannelOptions makes before it
// indexes the copy's blocks.
uint8_t* RoutingWorkArea(int32_t type) { return type >= 0 && type < kRoutingTypes ? kWorkAreas[type] : nullptr; }

// Wipes what an earlier sheet left, so rules do not pass from one channel to the next. It has to
// run before a channel's own block is copied in.
void ResetRoutingWorkAreas() {
  const char* colours[kColourLines] = {LanguageText(IDS_ROUTEBW), LanguageText(IDS_ROUTERGB),
                                       LanguageText(IDS_ROUTELAB), LanguageText(IDS_ROUTECMYK)};
  for (int type = 0; type < kRoutingTypes; ++type) InitRoutingWorkArea(type, kWorkAreas[type], colours);
}

const char* AutoRoutingTitle() { return LanguageText(IDS_AUTOROUTE); }

// Only the address is kept, so a replacement must stay alive until another call takes its place.
void SetMacRegistration(const MacRegistration* registration) {
  g_registration = registration ? registration : &kSystemRegistration;
}

const MacRegistration& CurrentMacRegistration() { return *g_registration; }

// Packs the available pages at the front of a fixed array. With one of the eight templates absent,
// pages[0] to pages[6] are filled and nPages is 7.
INT_PTR RunChannelOptionsSheet(HWND owner) {
  HINSTANCE module = GetModuleHandleA(nullptr);
  PROPSHEETPAGEA pages[kSheetPageCount] = {};
  UINT count = 0;
  for (const SheetPage& page : kSheetPages) {
    if (!HasDialogTemplate(module, page.dialog)) continue;
    PROPSHEETPAGEA& entry = pages[count++];
    entry.dwSize = sizeof entry;
    // Without this flag the tab would show the caption of the dialog template.
    entry.dwFlags = PSP_USETITLE;
    entry.hInstance = module;
    entry.pszTemplate = MAKEINTRESOURCEA(page.dialog);
    entry.pfnDlgProc = page.procedure;
    entry.pszTitle = LanguageText(page.title);
  }
  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  // PSH_PROPSHEETPAGE makes the sheet read ppsp as page structures instead of handles. The sheet
  // is not modeless, so the local array lives as long as the call needs it.
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  header.hwndParent = owner;
  header.hInstance = module;
  header.pszCaption = LanguageText(IDS_MORECHANNELSOPTIONS);
  header.nPages = count;
  header.ppsp = pages;
  return PropertySheetA(&header);
}

// Returns 0 when nothing is to be kept and the positive sheet result after OK, which callers use
// to decide between storing and releasing the copy.
int EditChannelOptions(HWND owner, ChannelCopy* copy) {
  if (!copy) return 0;
  ChannelRecord& record = copy->record;
  // Cancel leaves the copy exactly as it came, whatever the pages wrote on closing
  // (the sheet is modal: one is open at a time).
  static ChannelRecord before;
  before = record;
  SetEditedChannel(copy);
  ResetRoutingWorkAreas();
  const int32_t type = record.routingType;
  // The area is tested before routing[type] is read, so a type such as -1 stops before the array
  // is indexed. A channel without a block starts from the defaults.
  if (record.routingOn && RoutingWorkArea(type) && copy->routing[type])
    std::memcpy(RoutingWorkArea(type), copy->routing[type], GetRoutingBlockSize(type));

  const INT_PTR result = RunChannelOptionsSheet(owner);
  // Cleared only now, because the pages write their controls back while the sheet is being
  // destroyed.
  SetEditedChannel(nullptr);
  // PropertySheet gives 0 for Cancel and -1 for failure; both restore the record.
  if (result <= 0) {
    record = before;
    return 0;
  }
  // The old contents are released before one block is made for the chosen type. The record is
  // still read below, so the release must leave it intact.
  ReleaseChannelCopy(copy);
  if (record.routingOn && RoutingWorkArea(record.routingType)) {
    // Uses the record's type and not the local one, which dates from before the sheet: a change
    // from 2 to 5 takes area 5.
    uint8_t* block = EnsureChannelRoutingBlock(copy, record.routingType);
    std::memcpy(block, RoutingWorkArea(record.routingType), GetRoutingBlockSize(record.routingType));
  }
  return static_cast<int>(result);
}
