// The printer setup dialog of a channel's auto print: the system's printer dialog in
// setup mode, seeded with the channel's stored printer.
#pragma once

#include <windows.h>

#include <cstdint>

// Shows the dialog for `owner`, seeded with the 156-byte device mode `deviceMode`
// (device name first) when it names a printer. OK stores the chosen printer's device
// mode (its first min(dmSize, 156) bytes, the rest zero; all zero when the dialog gives
// none) and answers 1; Cancel or a failure leaves the bytes as they were and answers 0.
// A dialog that fails with the seed (its printer removed) is opened once more without.
int ShowPrinterSetup(HWND owner, uint8_t* deviceMode);
