#pragma once

// Takes over the script runtime's own console output (its log messages and prints), passing it on as
// the runtime writes it, with one exception: the runtime reports an internal call that has no native
// function as a sign of a broken installation, in a paragraph. This player declares such calls on
// purpose (the terrain engine's), so it reports each one once, in a line that names the call and says
// what calling it does. Call before the runtime starts.
void RouteScriptRuntimeOutput();
