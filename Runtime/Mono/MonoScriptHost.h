#pragma once

struct ScriptComponentServices;
struct ScriptHostServices;

// The script host's engine-service slots, served from start-up.
ScriptHostServices& GetScriptHostServices();
ScriptComponentServices& GetScriptComponentServices();
