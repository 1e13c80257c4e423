// The engine the processing thread runs until the hot-folder watch loop is built:
// it converts nothing, but keeps the engine's side of the hold and stop protocol, so
// the shell's hold, stop, restart pacing and shutdown work against it as they will
// against the real engine.
#pragma once

#include "base/configuration_block.h"

// The shape of the engine's entry: the address of the working configuration pointer
// and the configuration path. It returns when it gives up on the current pass (no
// configuration, an error exit) or when a stop is requested.
using ProcessingEngineEntry = int (*)(ConfigurationBlock** configuration, const char* configurationPath);

// Stand-in engine: while no stop is requested, parks at the run gate while it is
// held and otherwise sleeps in 1 s steps. Returns 0 at once without a configuration.
int RunStandInEngine(ConfigurationBlock** configuration, const char* configurationPath);
