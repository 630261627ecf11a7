#pragma once

// Registers TavikTests.NativeDevice: the offscreen surface and device that managed tests draw on.
void RegisterNativeDevice();
