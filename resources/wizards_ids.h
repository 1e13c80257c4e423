// Identifiers of the first-start wizard's and the folder chooser's resources. Dialog
// and control numbers are the program's own; the chooser's routing dialog has an id
// of its own because 107 is the routing page of the channel options sheet.
#pragma once

#define IDD_WIZARD_WELCOME 185
#define IDD_WIZARD_BASEFOLDER 180
#define IDD_WIZARD_SHARE 136
#define IDD_WIZARD_FINISH 186
#define IDB_WIZARD 143

#define IDD_CHANGEDIRECTORY 173
#define IDD_DELAYREADOPTION 118
#define IDD_CHOOSERROUTING 1907
