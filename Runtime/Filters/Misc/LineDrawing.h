#pragma once

#include "Runtime/Filters/Misc/LineBuilder.h"

#include <vector>

// Builds the ribbon of the world-space points (at least 2) for the render manager's current camera
// into a chunk of the device's per-frame buffer, growing bounds by the points, and draws it as a
// triangle strip with the identity model-view and the channels of the shader pass that is set.
// Nothing is drawn without a camera or a chunk. Returns whether the ribbon was built.
bool DrawLineStrip(LineParameters& parameters, MinMaxAABB& bounds, const std::vector<Vector3f>& points);
