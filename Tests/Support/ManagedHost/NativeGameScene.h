#pragma once

// The internal calls of TavikTests.NativeGameScene: user tags and touches as a level and the device give them.
void RegisterNativeGameScene();
