#pragma once

#include <string>

// Records a script's screenshot request; a later request in the same frame replaces it.
void QueueScreenshot(const std::string& path);
// At the end of the frame: reads the window back and writes the pending screenshot as an RGB PNG.
// A relative path is taken under the player's working directory. The picture is written to a
// temporary file beside the target and renamed into place, so a failed write leaves no file.
void UpdateCaptureScreenshot();
// The file a pending request will be written to, or empty.
std::string GetPendingScreenshotPath();
