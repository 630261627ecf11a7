#pragma once

// The internal calls of TavikTests.NativeWeb.
void RegisterNativeWeb();
