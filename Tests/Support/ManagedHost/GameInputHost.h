#pragma once

// TavikTests.NativeTouches and TavikTests.NativeTags: the touches and the user tags that a game's
// scripts read, set by hand.
void RegisterGameInputHost();
