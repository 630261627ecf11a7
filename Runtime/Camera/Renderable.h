#pragma once

#include <string>

class Shader;

// An object drawn inside every camera's scene pass at a render-queue position (projectors, halos,
// script render hooks).
class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void RenderRenderable(int renderQueue, Shader* replacementShader, const std::string& replacementTag) = 0;
    // Before the camera culls.
    virtual void PreCull() {}
};

// A per-camera layer drawn before and after the camera's scene (GUI, flares, halos, the skybox).
class CameraRenderable
{
public:
    virtual ~CameraRenderable() = default;
    virtual void PreRender(Shader* replacementShader, const std::string& replacementTag) = 0;
    virtual void PostRender(Shader* replacementShader, const std::string& replacementTag) = 0;
};
