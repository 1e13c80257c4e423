// The engine's status of the current file, as the Activity page shows it: the status
// block's texts, mode codes, percent and last event, and the events that tell the page
// to look again. All of it runs on the processing thread.
#pragma once

#include "base/configuration_block.h"

// Longest status text: the source and target texts keep this many characters.
constexpr int kStatusTextChars = 164;

// Event 1 copies the job request's input path into the source text, event 2 its output
// path into the target text and the given mode codes into the status block (other
// events leave texts and codes alone). Then the event goes to the page (synchronously,
// when a status window is registered) with the block's progress percent, and last the
// event and that percent are stored in the status block.
void WriteProcessLogCodes(ConfigurationBlock* block, int event, int inputModeCode, int outputModeCode);

// WriteProcessLogCodes with, for event 2, the mode codes of the current conversion job
// (GetJobInputModeCode, GetJobOutputModeCode).
void WriteProcessLog(ConfigurationBlock* block, int event);

// The progress callbacks the engine installs in the job request: while the colour
// tables are prepared, and once the output is being written. A percent that differs
// from the block's progress percent is stored there and sent as event 3 or 4; an
// unchanged one sends nothing. Both answer 0.
int OnConversionProgress(ConfigurationBlock* block, int percent);
int OnOutputProgress(ConfigurationBlock* block, int percent);
