#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Geometry/AABB.h"

// A renderer component that draws nothing and has the local bounds the test gives it: the base of
// the renderer components that tests of the renderer interface register.
class DrawNothingRenderer : public Renderer
{
public:
    using Renderer::Renderer;
    void Render(int) override {}
    void GetLocalAABB(AABB& bounds) override { bounds = localBounds; }

    AABB localBounds{Vector3f::zero, Vector3f(0.5F, 0.5F, 0.5F)};
};
