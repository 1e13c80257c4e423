// Ids of the channel sheet's IPTC, Auto Printing and Text Block pages and their
// dialogs: templates, pictures, and the labels and groups the windows set texts on.
// The controls the pages read keep the numbers in the templates.
#pragma once

// Dialog templates.
#define IDD_CHANNELIPTC 135
#define IDD_CATEGORYMAP 154
#define IDD_CHANNELTEXTBLOCK 176
#define IDD_PRINTMARGINS 191
#define IDD_CHANNELPRINTING 301

// Pictures of the print modes and the logo positions.
#define IDB_PRINTFULLTEXT 155
#define IDB_PRINTFULL 156
#define IDB_PRINTTHUMBNAILS 157
#define IDB_TEXTLOGOLEFT 158
#define IDB_TEXTLOGOBELOW 159

// IPTC page: the group boxes under the title check boxes.
#define IDC_IPTC_TEMPLATEGROUP 2101
#define IDC_IPTC_COPYGROUP 2102
#define IDC_IPTC_MERGEGROUP 2103

// Category map dialog: labels and buttons.
#define IDC_CATMAP_CATEGORYLABEL 2111
#define IDC_CATMAP_NEWLABEL 2112
#define IDC_CATMAP_ADD 1197
#define IDC_CATMAP_REPLACE 1198
#define IDC_CATMAP_DELETE 1199

// Auto Printing page: the group under "Use auto printing".
#define IDC_PRINT_GROUP 2121

// Page setup dialog: the margin labels, the fourth unit label and the unit label.
#define IDC_MARGIN_LEFTLABEL 2131
#define IDC_MARGIN_TOPLABEL 2132
#define IDC_MARGIN_RIGHTLABEL 2133
#define IDC_MARGIN_BOTTOMLABEL 2134
#define IDC_MARGIN_BOTTOMUNIT 2135
#define IDC_MARGIN_UNITLABEL 2136

// Text Block page: the group under "Make text block in image".
#define IDC_TEXTBLOCK_GROUP 2141
