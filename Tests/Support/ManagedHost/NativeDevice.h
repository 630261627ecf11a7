#pragma once

// Registers TavikTests.NativeDevice: the offscreen surface and device that managed tests draw on.
void RegisterNativeDevice();

// Opens the player's offscreen surface and its graphics device, once; false when no surface can be made.
bool OpenTestDevice();
