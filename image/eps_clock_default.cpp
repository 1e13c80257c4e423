// The native build has no system clock service: EPS files written there without a
// clock of their own are dated by none (the writers use a fixed date).
#include "eps_dsc.h"

const DateClock* DefaultEpsClock() { return nullptr; }
