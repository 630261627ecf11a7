#pragma once

#include <string>
#include <vector>

// What the fixture's scripts wrote through Trace.Write, in order; the tests add their own markers.
extern std::vector<std::string> gCoroutineTrace;

// The download that Downloads.Pending hands out: done once the test says so.
void SetPendingDownloadDone(bool done);
// References held on it, besides the test's own.
int GetPendingDownloadReferences();
