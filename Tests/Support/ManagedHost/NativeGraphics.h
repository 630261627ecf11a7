#pragma once

// Registers TavikTests.NativeGraphics: the offscreen surface and device that managed tests draw on.
void RegisterNativeGraphics();
