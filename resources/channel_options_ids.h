// Ids of the channel options sheet's own controls (labels and groups the windows set
// texts on); the ids the pages are known by elsewhere are the numbers in the templates.
#pragma once

// Dialog templates.
#define IDD_CHANNELGENERAL 132
#define IDD_CHANNELFILENAME 307
#define IDD_NEXTNUMBER 179
#define IDD_CHANNELEXTENSIONS 178
#define IDD_CHANNELERRORFOLDERS 302
#define IDD_AUTOROUTING 107

// Next-number dialog.
#define IDC_NEXTNUMBER_LABEL 1001
#define IDC_NEXTNUMBER_EDIT 1002

// File Extensions page labels and groups.
#define IDC_EXT_GROUP 2001
#define IDC_EXT_PREFIXGROUP 2002
#define IDC_EXT_LABEL_FIRST 2010
#define IDC_EXT_PREFIXLABEL_FIRST 2030

// Auto Routing host page.
#define IDC_AR_TYPELABEL 1178

// Routing child pages: the association list, its edits and buttons, labels.
#define IDC_AR_LIST 1192
#define IDC_AR_KEYLABEL 1193
#define IDC_AR_KEY 1194
#define IDC_AR_FOLDERLABEL 1195
#define IDC_AR_FOLDER 1196
#define IDC_AR_ADD 1197
#define IDC_AR_REPLACE 1198
#define IDC_AR_DELETE 1199
#define IDC_AR_GROUP 1191
#define IDC_AR_PREFIXGROUP 1187
#define IDC_AR_LABEL_FIRST 1209
