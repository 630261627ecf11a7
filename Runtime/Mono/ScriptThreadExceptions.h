#pragma once

// An exception that no frame of a script's own thread, a thread-pool work item or a finalizer
// catches: AppDomain.UnhandledException is raised for it, then it is logged as any script exception is
// (message and trace), that thread's work ends and play goes on, where the runtime's default ends the
// process. When the process exits, reports under way are finished before anything is torn down and no
// new one starts. Run once, before the runtime starts.
void InstallScriptThreadExceptionLog();

typedef struct _MonoObject MonoObject;

// Logs an exception that ended a script thread's work by a way the runtime does not pass through its
// outermost frame (a small thread's stack overflow), under the same rule at exit as the others.
void LogExceptionThatEndedWork(MonoObject* exception);
