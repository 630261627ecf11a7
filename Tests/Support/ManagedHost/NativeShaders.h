#pragma once

// Registers TavikTests.NativeShaders: shaders listed by name, and readers of the global shader
// properties and of property blocks.
void RegisterNativeShaders();
