#pragma once

// The render manager, render settings and quality settings in their context slots, the screen
// upright, and the internal calls of TavikTests.NativeObjectState.
void InstallGraphicsManagers();
