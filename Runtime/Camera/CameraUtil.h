#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class GfxDevice;

// Pixel-space matrices, viewport rounding and flipping, and point projection shared by every
// screen-space drawer. Viewports are four integers: x, y, width, height.

// Orthographic matrix over the rectangle, near -1, far 100.
void CalcPixelMatrix(const Rectf& rect, Matrix4x4f& matrix);
// (0.5, 0.5) on devices that need half-texel offsets, y negated when the screen is the target.
void GetHalfTexelOffsets(float& x, float& y);
void ApplyTexelOffsetsToPixelMatrix(bool flip, Matrix4x4f& matrix);
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool resetModelView, bool flip);
// The unit square onto the current viewport, identity model-view.
void LoadFullScreenOrthoMatrix();

// Each value rounded half away from zero.
void RectfToViewport(const Rectf& rect, int viewport[4]);
// Flips the viewport for the screen's vertical orientation and turns it for a landscape screen.
void FlipScreenRectIfNeeded(const GfxDevice& device, int viewport[4]);
void SetGLViewport(const Rectf& rect);

// World point to screen pixels (z: distance in front of the camera); false and (0, 0, 0) when the
// point lies on the camera plane.
bool CameraProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const int viewport[4], Vector3f& out);
// Screen pixels (z: distance along the view axis) to a world point; false and (0, 0, 0) when the
// point cannot be unprojected.
bool CameraUnProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const int viewport[4], Vector3f& out);
