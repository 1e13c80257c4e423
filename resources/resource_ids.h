// Identifiers of the program's resources, shared by the resource script and the code.
#pragma once

#define IDM_MAINMENU 101
#define IDB_LOGO 125
