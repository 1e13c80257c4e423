// Printing of the history log on the default printer. The owner is the window the
// print box belongs to (an HWND; declared here without the Windows headers).
#pragma once

struct HWND__;

// 0 after a complete print; 1 when nothing was printed (cancelled, no printer set up,
// no history line, or a failure).
int PrintHistoryLog(HWND__* owner);
