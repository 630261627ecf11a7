#pragma once

struct GUIScriptHost;

// The GUI manager's default host: OnGUI and the managed windows through the script runtime.
GUIScriptHost& GetScriptRuntimeGUIHost();
