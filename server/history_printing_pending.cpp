// Printing is not built yet: the history log is never printed, and the Activity page
// says so.
#include "server/history_printing.h"

int PrintHistoryLog(HWND__*) { return 1; }
