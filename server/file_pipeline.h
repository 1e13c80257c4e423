// The per-file pipeline: the queue's head is sent to the error folder, given up, or
// converted for every active channel watching its folder, then logged, counted and
// deleted. An input leaves its folder only after an output or a verified copy of it
// exists; one that can neither be converted nor moved stays where it is.
#pragma once
#include "base/configuration_block.h"
#include "server/engine_system.h"

struct EngineState;

constexpr int kCaptionAttempts = 12;
constexpr uint32_t kCaptionAttemptMs = 5000;
constexpr int kDiskFullRetrySeconds = 10;
constexpr int kDiskErrorRetrySeconds = 10;
constexpr int kProfileMissingRetrySeconds = 600;
constexpr int kRetryButton = 4;

// Works on entry 0 of the queue. 1 when the watch loop goes on with its next pass, 0
// for an error exit (RunProcessingEngine then returns and is called again).
int WorkOnQueueHead(ConfigurationBlock* block, EngineState& state, EngineSystem& system);

// The error folder of a channel: the common one when the channel uses it, else the
// channel's own when absolute, else the input folder + "\" + the channel's. False when
// it does not fit `size` bytes.
bool GetChannelErrorFolder(const ConfigurationBlock* block, const ChannelRecord* channel, char* out, size_t size);
