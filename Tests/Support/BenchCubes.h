/*
 * Prepares a headless rendering benchmark. StartOffscreenRendering points SDL at its offscreen
 * driver and opens the surface. It then creates the graphics device, registers the classes and
 * their message handlers, and installs render settings, a render manager and a scene in the
 * manager context. MakeBenchCube builds a cube mesh with flat normals.
 */
#pragma once

// What the rendering benchmarks share: the offscreen OpenGL ES surface the headless player draws to,
// with the classes a lit level of mesh renderers needs, and a unit cube.

#include "Classes/WindowSurface.h"
#include "External/brisol/Library/GlobalShaderState.h"
#include "PlatformDependent/Linux/EntryPoints.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Tests/Support/EngineSetup.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// One lit pass drawing positions and normals.
inline const char* const kBenchLitShader = R"(Shader "Bench/Lit" { SubShader { Pass {
  Material { Diffuse (1,1,1,1) Ambient (1,1,1,1) } Lighting On
  BindChannels { Bind "Vertex", vertex Bind "Normal", normal }
} } })";

// Opens the offscreen surface, makes the device and registers the classes; aborts when there is no
// context. Returns the surface's size.
inline void StartOffscreenRendering(int& width, int& height)
{
    // Set before the surface is opened so that SDL picks the offscreen driver; the 1 replaces any
    // value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!OpenEAGL_TavikCallback(&width, &height))
    {
        std::fprintf(stderr, "no offscreen context: %s\n", SDL_GetError());
        std::abort();
    }
    gGraphicsCaps.InitGLES();
    SetGfxDevice(new GfxDevice());
    EnsureClassesRegistered();
    Tavik::GameObject::InitializeMessageIdentifiers();
    Brisol::InitBrisol();
    Light::InitializeClass();
    Renderer::InitializeClass();
    MeshRenderer::InitializeClass();
    RenderSettings::InitializeClass();
    // Built after the classes' InitializeClass calls, so the dispatch tables include the handlers
    // of Light, Renderer, MeshRenderer and RenderSettings.
    Tavik::GameObject::InitializeMessageHandlers();
    GetGfxDevice()->SetViewport(0, 0, width, height);

    ManagerContext& context = GetManagerContext();
    // Reset puts the settings into their default state before they go into the context's slot.
    auto* settings = new RenderSettings(kCreateObjectDefault);
    settings->Reset();
    context.m_Managers[ManagerContext::kRenderSettings] = settings;
    context.m_Managers[ManagerContext::kRenderManager] = new RenderManager(kCreateObjectDefault);
    context.m_Managers[ManagerContext::kScene] = new Tavik::Scene(kCreateObjectDefault);
}

// A unit cube of 24 vertices and 12 triangles.
inline Mesh* MakeBenchCube()
{
    auto* mesh = new Mesh(kCreateObjectDefault);
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<uint16_t> indices;
    // Each of the 6 faces gets its own 4 vertices sharing the face normal. This gives 24 vertices
    // rather than 8, so the normals stay flat per face.
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-0.5F, 0.5F})
        {
            Vector3f normal(0, 0, 0);
            // side * 2 is -1 or 1, a unit normal along the face's axis.
            normal[axis] = side * 2;
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const auto first = static_cast<uint16_t>(positions.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                Vector3f p(0, 0, 0);
                p[axis] = side;
                // Bits 0 and 1 of corner pick the u and v coordinates. For axis 0 and side 0.5 (u
                // is y, v is z), corners 0 to 3 are (0.5,-0.5,-0.5), (0.5,0.5,-0.5),
                // (0.5,-0.5,0.5) and (0.5,0.5,0.5).
                p[u] = (corner & 1) != 0 ? 0.5F : -0.5F;
                p[v] = (corner & 2) != 0 ? 0.5F : -0.5F;
                positions.push_back(p);
                normals.push_back(normal);
            }
            // Two triangles per face, (0,1,2) and (2,1,3) counted from first: 6 faces of 6 indices
            // give 36 indices, the 12 triangles.
            indices.insert(indices.end(), {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                                           static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 1),
                                           static_cast<uint16_t>(first + 3)});
        }
    mesh->SetVertices(positions.data(), static_cast<unsigned>(positions.size()));
    mesh->SetNormals(normals.data(), static_cast<int>(normals.size()));
    mesh->SetTriangles(indices.data(), static_cast<unsigned>(indices.size()), 0, false);
    mesh->RecalculateBounds();
    return mesh;
}
