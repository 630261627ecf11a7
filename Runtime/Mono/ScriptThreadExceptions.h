#pragma once

// An exception that no frame of a script's own thread, a thread-pool work item or a finalizer
// catches: AppDomain.UnhandledException is raised for it, then it is logged as any script exception is
// (message and trace), that thread's work ends and play goes on, where the runtime's default ends the
// process. When the process exits, reports under way are finished before anything is torn down and no
// new one starts. Run once, before the runtime starts.
void InstallScriptThreadExceptionLog();
