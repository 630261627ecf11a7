/*
 * Draws a camera's sky as a cube centred on the camera and scaled from its far distance, and
 * registers the Skybox component that holds a sky material. RenderSkybox resolves the shader
 * through replacement and LOD. When the user projection has a tilted far plane, it swaps in the
 * camera's implicit projection. It then pushes the cube transform and picks a drawing path by pass
 * count. Six passes draw one textured face each through the dynamic VBO; any other count draws the
 * whole cube in every pass, using cube-map directions. Matrices are popped in the same mode they
 * were pushed.
 */
#include "Runtime/Camera/Skybox.h"

#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/Pass.h"
#include "External/brisol/Library/SubShader.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <cmath>
#include <cstring>

template class TransferRedirects<Skybox, RenderLayer>;

// The per-face path reads rows face*4 to face*4+3 of this table. The cube-map path walks all 24
// rows as corners whose positions double as lookup directions.
const float kSkyboxVB[24][5] = {
    // +z
    {-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0},
    // -z
    {1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0},
    // +x
    {1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0},
    // -x
    {-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0},
    // +y
    {-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0},
    // -y
    {-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0},
};

namespace
{
// With a far distance of 1000, the cube's half-side is 576, so its farthest corner lies 576·√3 ≈
// 998 from the camera.
const float kSkyboxSizeOfFar = 0.576F;
const uint32_t kPositionAndUV0 = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);

// A user projection whose far plane is not straight (an oblique clip plane) would cut the sky.
bool HasObliqueFarPlane(const Matrix4x4f& projection)
{
    Matrix4x4f inverse;
    // A projection that cannot be inverted counts as not oblique, so the explicit matrix is kept.
    if (!InvertMatrix4x4_Full(projection.GetPtr(), inverse.GetPtr()))
        return false;
    const Vector3f corners[4] = {Vector3f(-1, -1, 1), Vector3f(-1, 1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1)};
    float depths[4];
    for (int i = 0; i < 4; ++i)
    {
        Vector3f point;
        inverse.PerspectiveMultiplyPoint3(corners[i], point);
        depths[i] = point.z;
    }
    const float mean = (depths[0] + depths[1] + depths[2] + depths[3]) * 0.25F;
    // A straight far plane puts all four unprojected far corners at one view depth. Only the first
    // corner's distance from the mean is tested, against 1e-6.
    return std::fabs(depths[0] - mean) >= 1e-6F;
}

void DrawSixSidedSky(GfxDevice& device, Tavik::Material& material, Shader& shader, int subShaderIndex,
                     bool depthWrite)
{
    Brisol::SubShader& subShader = *shader.GetIntShader()->GetSubShaders()[subShaderIndex];
    DynamicVBO& vbo = device.GetDynamicVBO();
    for (int face = 0; face < 6; ++face)
    {
        Brisol::Pass& pass = *subShader.GetPass(face);
        // The pass's depth state is overridden for this draw and restored afterwards, even when no
        // chunk is obtained, so the shader keeps its own settings for its other users.
        const int savedFunc = pass.depthFunc;
        const int savedWrite = pass.depthWrite;
        // With depth write, Always lets the sky lay down depth whatever is already there. Without
        // it, LEqual lets nearer geometry drawn earlier hide the sky.
        pass.depthFunc = depthWrite ? kFuncAlways : kFuncLEqual;
        pass.depthWrite = depthWrite ? kDepthWriteOn : kDepthWriteOff;
        void* vertices = nullptr;
        void* indices = nullptr;
        if (vbo.GetChunk(kPositionAndUV0, 4, 0, DynamicVBO::kDrawQuads, &vertices, &indices))
        {
            // Face f uses rows 4f to 4f+3; for example, face 2 (+x) copies rows 8 to 11, which is
            // 80 bytes.
            std::memcpy(vertices, kSkyboxVB[face * 4], sizeof(float) * 5 * 4);
            vbo.ReleaseChunk(4, 0);
            // The pass index equals the face index, so a six-pass shader's passes must follow the
            // order +z, -z, +x, -x, +y, -y.
            material.SetPassWithShader(face, &shader, subShaderIndex);
            vbo.DrawChunk(shader.GetChannels());
        }
        pass.depthFunc = savedFunc;
        pass.depthWrite = savedWrite;
    }
}

// A cube-map sky sends its corners as cube-map directions through immediate mode.
void DrawCubemapSky(GfxDevice& device, Tavik::Material& material, Shader& shader, int subShaderIndex)
{
    const int passCount = shader.GetIntShader()->GetSubShaders()[subShaderIndex]->GetPassCount();
    for (int pass = 0; pass < passCount; ++pass)
    {
        material.SetPassWithShader(pass, &shader, subShaderIndex);
        device.ImmediateBegin(kPrimitiveQuads);
        for (const float* vertex : kSkyboxVB)
        {
            // The unscaled corner serves as the cube-map lookup direction, while the vertex
            // position is scaled by the pushed cube matrix.
            device.ImmediateTexCoordAll(vertex[0], vertex[1], vertex[2]);
            device.ImmediateVertex(vertex[0], vertex[1], vertex[2]);
        }
        device.ImmediateEnd();
    }
}
} // namespace

Skybox::Skybox(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

Skybox::~Skybox() = default;

int Skybox::GetClassID() const
{
    return GetClassIDStatic();
}

Tavik::Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox;
}

void Skybox::SetMaterial(Tavik::Material* material)
{
    m_CustomSkybox = PPtr<Tavik::Material>(material);
}

void Skybox::RenderSkybox(Tavik::Material* material, bool depthWrite, Shader* replacementShader,
                          const std::string& replacementTag)
{
    if (material == nullptr)
        return;
    int subShaderIndex = 0;
    Shader* shader = HandleShaderReplacementAndLOD(material->GetShader(), replacementShader, replacementTag,
                                                   subShaderIndex);
    GfxDevice* device = GetGfxDevice();
    RenderManager* manager = GetRenderManagerPtr();
    if (shader == nullptr || shader->GetIntShader() == nullptr || device == nullptr || manager == nullptr ||
        manager->GetCurrentCamera() == nullptr)
        return;
    const Brisol::IntShader& intShader = *shader->GetIntShader();
    if (subShaderIndex < 0 || subShaderIndex >= static_cast<int>(intShader.GetSubShaders().size()))
        return;
    const Camera& camera = *manager->GetCurrentCamera();

    // Only an explicitly set projection is inspected; the camera's own implicit projection is used
    // as it is.
    const bool loadImplicitProjection =
        !camera.IsImplicitProjectionMatrix() && HasObliqueFarPlane(camera.GetProjectionMatrix());
    if (loadImplicitProjection)
    {
        // Both model-view and projection are saved because the projection is replaced; the
        // matching PopMVPMatrices below restores them.
        device->PushMVPMatrices();
        Matrix4x4f projection;
        camera.GetImplicitProjectionMatrix(projection);
        device->SetProjectionMatrix(projection.GetPtr(), true);
    }
    else
        device->PushMatrix();

    const float size = camera.GetFar() * kSkyboxSizeOfFar;
    Matrix4x4f cube;
    cube.SetScale(Vector3f(size, size, size));
    cube.SetPosition(camera.GetPosition());
    device->MultMatrix(cube.GetPtr());
    device->SetAppDepthWriteMode(depthWrite);

    // Exactly six passes select per-face drawing; any other count, including one, draws the whole
    // cube in each pass.
    if (intShader.GetSubShaders()[subShaderIndex]->GetPassCount() == 6)
        DrawSixSidedSky(*device, *material, *shader, subShaderIndex, depthWrite);
    else
        DrawCubemapSky(*device, *material, *shader, subShaderIndex);

    if (loadImplicitProjection)
        device->PopMVPMatrices();
    else
        device->PopMatrix();
}

void Skybox::RegisterClass()
{
    RegisterClassWithBase<Skybox>("Skybox", false);
}

Object* Skybox::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Skybox>(mode);
}

void ForceInclude_Skybox()
{
}

namespace
{
void InitializeSkyboxModule()
{
    RegisterInitializeClassCallback(Skybox::GetClassIDStatic(), &Skybox::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gSkyboxModule("Skybox", &InitializeSkyboxModule);
} // namespace
