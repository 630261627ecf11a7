#pragma once

// The internal calls of TavikTests.NativeTextures.
void RegisterNativeTextures();
