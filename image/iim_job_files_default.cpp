// The native build has no file records and no system clock: the newsphoto writer
// works there only with the maker and clock its caller gives.
#include "iim_writer.h"

IimFileMaker* DefaultIimFileMaker() { return nullptr; }
const DateClock* DefaultIimClock() { return nullptr; }
