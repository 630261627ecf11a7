#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/EffectVertex.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

class DynamicVBO;

// One halo as the manager keeps it.
struct HaloEntry
{
    Vector3f position = Vector3f(0, 0, 0);
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 255);
    float size = 1.0F;
    int handle = 0;
    uint32_t layers = 1;
};

constexpr int kHaloVerticesPerHalo = 21;
constexpr int kMaxHalosPerCamera = 3120;
constexpr int kHaloRenderQueue = 3000;

// Writes the halos the camera sees into one triangle-strip chunk of the buffer and releases it with
// the vertices written; returns that number of halos, or -1 when the buffer refused the chunk.
int WriteHaloStrip(DynamicVBO& buffer, const std::vector<HaloEntry>& halos, const Matrix4x4f& worldToCamera,
                   uint32_t cullingMask);

// Keeps the level's halos under integer handles and draws them all in one batch inside each
// camera's scene pass.
// It stores no fields of its own: like the behaviour managers it keeps the level manager's transfer, so
// its stored type tree is the level manager's.
class HaloManager : public LevelGameManager, public Renderable
{
public:
    using Super = LevelGameManager;

    explicit HaloManager(ObjectCreationMode mode);
    ~HaloManager() override;

    int GetClassID() const override;
    void RenderRenderable(int renderQueue, Shader* replacementShader, const std::string& replacementTag) override;

    int AddHalo();
    void UpdateHalo(int handle, Vector3f position, const ColorRGBA32& color, float size, uint32_t layers);
    void DeleteHalo(int handle);
    const std::vector<HaloEntry>& GetHalos() const { return m_Halos; }

    static int GetClassIDStatic() { return 127; }
    static const char* GetTypeString() { return "HaloManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    std::vector<HaloEntry> m_Halos;
};

HaloManager* GetHaloManager();

void ForceInclude_HaloManager();
