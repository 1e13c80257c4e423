/*
 * Holds the record under edit, which it does not own and which is null between sheet runs, and the
 * page index.
 */
#include "profile_editor/profile_editor_pages_win32.h"

namespace {

ProfileRecord* g_editedProfile = nullptr;
int g_pageIndex = 0;

}  // namespace

void SetEditedProfile(ProfileRecord* record) { g_editedProfile = record; }

ProfileRecord* EditedProfile() { return g_editedProfile; }

void SetEditorPageIndex(int index) { g_pageIndex = index; }

int EditorPageIndex() { return g_pageIndex; }
