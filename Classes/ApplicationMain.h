#pragma once

#include "PlatformDependent/Linux/Replay.h"

#include <vector>

struct PlayerOptions;

// Runs the application: start-up through the delegate, then the 30 Hz tick until the frame limit,
// the window closing or SIGINT/SIGTERM, delivering the replay's events. Returns the process exit status.
int ApplicationMain(const PlayerOptions& options, std::vector<ReplayEvent> replay);
