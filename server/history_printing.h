// Printing of the history log, the statistics and the configuration on the system's
// default printer, with the modeless "Printing" box that cancels the print. The owner
// is the window the box belongs to (an HWND; declared here without the Windows
// headers); its top-level window is disabled while printing. User-interface thread.
#pragma once

struct HWND__;
struct ConfigurationBlock;

// 0 after a complete print; 1 when nothing was printed (cancelled, no printer set up,
// nothing to print, a page too small for one line, a failed spooler call, or a print
// asked while another runs). The plain forms print the working configuration.
int PrintHistoryLog(HWND__* owner);
int PrintStatistics(HWND__* owner);
int PrintConfiguration(HWND__* owner);
int PrintHistoryLogOf(HWND__* owner, const ConfigurationBlock* block);
int PrintStatisticsOf(HWND__* owner, const ConfigurationBlock* block);
int PrintConfigurationOf(HWND__* owner, ConfigurationBlock* block);
