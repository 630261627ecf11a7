#pragma once

// An exception that no frame of a script's own thread, a thread-pool work item or a finalizer
// catches: logged as any script exception is (message and trace), that thread's work ends and play
// goes on, where the runtime's default ends the process. Run once, before the runtime starts.
void InstallScriptThreadExceptionLog();
