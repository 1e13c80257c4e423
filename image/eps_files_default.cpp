// The native build has no file records: its EPS writers have no job files and fail
// cleanly. Tests and tools hand them their own services.
#include "eps_files.h"

EpsFileServices* GetJobEpsFileServices() { return nullptr; }
