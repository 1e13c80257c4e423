// Identifiers of the program's resources, shared by the resource script and the code.
#pragma once

#define IDM_MAINMENU 101
#define IDB_LOGO 125

// The ICC profile picker of the colour-management layer.
#define IDD_CMPICKPROFILE 400
#define IDC_CMPICK_LIST 401
#define IDC_CMPICK_BROWSE 402
#define IDC_CMPICK_NOTE 403
