#pragma once

#include <string>

extern const char* const kMainData;
extern const char* const kDefaultResourcePath;

// One frame of the engine. With noRender the frame skips presentation and all rendering.
bool PlayerLoop(bool noRender);
bool IsWorldPlaying();
// The player always plays; tests stop play to see what must hold still outside it.
void SetWorldPlaying(bool playing);
void ProcessMouseInWindow();

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundlePath);
bool PlayerInitEngineGraphics(bool batchMode);
void PlayerLoadFirstLevel();
// Replaces the first level, before any frame, by the build settings' level of that name or index (digits);
// false when the build settings have no such level.
bool PlayerLoadStartLevel(const std::string& level);

// Puts the loop back into its before-first-frame state (tests and a fresh run).
void ResetPlayerLoopState();
