#pragma once

// Registers TavikTests.NativeGUI: events queued and dispatched through the GUI slot as the player loop does.
void RegisterNativeGUI();
