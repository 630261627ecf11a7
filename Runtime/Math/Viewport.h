/*
 * Plain camera projection parameters; the defaults describe a perspective camera with aspect 1.
 */
#pragma once

// A camera's projection description.
struct Viewport
{
    float orthographicSize;
    float nearClip;
    float farClip;
    float fieldOfView;
    float aspect;
    bool orthographic;

    Viewport() : orthographicSize(100.0F), nearClip(0.1F), farClip(1000.0F), fieldOfView(47.0F), aspect(1.0F),
                 orthographic(false)
    {
    }
};
