/*
 * Draws a projector as a camera renderable. When the render manager reaches it, the projector
 * builds its frustum and three texture matrices, then culls the scene against that frustum. Each
 * renderer that also passes the camera's per-layer frustum is redrawn with every pass of the
 * projector's sub-shader. A ProjectorCuller carries the matrices and shader choice from
 * RenderRenderable into the per-node callback. AddToManager, RemoveFromManager and the destructor
 * keep the render manager's list in step with the component's lifetime.
 */
#include "Runtime/Camera/Projector.h"

#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/SubShader.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/SceneNodes.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

template class TransferRedirects<Projector, Behaviour>;

namespace
{
const int kProjectorRenderQueue = 2501;
constexpr int kFarPlane = 5;
// Six bits, one for each frustum plane, so every plane is tested.
constexpr unsigned int kAllPlanes = 0x3F;

struct ProjectorPropertyNames
{
    Brisol::FastPropertyName projector{"_Projector"};
    Brisol::FastPropertyName distance{"_ProjectorDistance"};
    Brisol::FastPropertyName clip{"_ProjectorClip"};
};

const ProjectorPropertyNames& PropertyNames()
{
    static const ProjectorPropertyNames names;
    return names;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(x, y, z));
    return matrix;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(x, y, z));
    return matrix;
}

// Moves the distance along the projector's axis into the first texture coordinate.
Matrix4x4f DepthToFirstCoordinate()
{
    Matrix4x4f matrix;
    // Row 0 is set to pick the input's z component, so after worldToProjector the first coordinate
    // carries depth along the projector's axis.
    matrix.Get(0, 0) = 0.0F;
    matrix.Get(0, 2) = 1.0F;
    return matrix;
}

bool IsContentBefore21a1()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    static const int kFirstVersion = GetNumericVersion("2.1a1");
    // With no build settings, the content is treated as current, not legacy.
    return settings != nullptr && settings->GetNumericVersion() < kFirstVersion;
}

bool IgnoresProjector(const BaseRenderer& renderer, int materialIndex)
{
    const Tavik::Material* material = renderer.GetMaterial(materialIndex);
    if (material == nullptr)
        return false;
    const Shader* shader = material->GetShader();
    // A material slot with no material, or a shader without compiled data, still receives the
    // projection. Only an explicit ignore flag skips it.
    return shader != nullptr && shader->GetIntShader() != nullptr && shader->GetIntShader()->GetIgnoreProjector();
}
} // namespace

Projector::Projector(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

Projector::~Projector()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCameraRenderable(this);
}

void Projector::Reset()
{
    Super::Reset();
    m_NearClipPlane = 0.1F;
    m_FarClipPlane = 100.0F;
    m_FieldOfView = 60.0F;
    m_AspectRatio = 1.0F;
    m_Orthographic = false;
    m_OrthographicSize = 10.0F;
    m_IgnoreLayers.m_Bits = 0;
}

int Projector::GetClassID() const
{
    return GetClassIDStatic();
}

void Projector::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        // Removing first means a repeated add leaves one entry instead of two.
        manager->RemoveCameraRenderable(this);
        manager->AddCameraRenderable(this, kProjectorRenderQueue);
    }
}

void Projector::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCameraRenderable(this);
}

Tavik::Material* Projector::GetMaterial() const
{
    return m_Material;
}

void Projector::SetMaterial(Tavik::Material* material)
{
    m_Material = PPtr<Tavik::Material>(material);
    SetDirty();
}

Matrix4x4f Projector::CalculateProjectionMatrix() const
{
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        const float height = m_OrthographicSize;
        const float width = m_OrthographicSize * m_AspectRatio;
        // The orthographic size is the half-height, and the aspect ratio scales the half-width.
        // For example, size 10 with aspect 1.5 gives a box from -15 to 15 wide and from -10 to 10
        // high.
        projection.SetOrtho(-width, width, -height, height, m_NearClipPlane, m_FarClipPlane);
    }
    else
        projection.SetPerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    return projection;
}

void Projector::RenderRenderable(int, Shader* replacementShader, const std::string& replacementTag)
{
    Tavik::Material* material = m_Material;
    if (material == nullptr)
        return;
    int subShaderIndex = 0;
    Shader* shader =
        HandleShaderReplacementAndLOD(material->GetShader(), replacementShader, replacementTag, subShaderIndex);
    if (shader == nullptr || shader->GetIntShader() == nullptr)
        return;
    const std::vector<Brisol::SubShader*>& subShaders = shader->GetIntShader()->GetSubShaders();
    // Replacement or LOD selection may return an index outside the shader's sub-shaders, and such
    // a choice draws nothing.
    if (subShaderIndex < 0 || subShaderIndex >= static_cast<int>(subShaders.size()))
        return;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    const Transform* transform = QueryComponent<Transform>();
    Tavik::Scene* scene = Tavik::GetScene();
    if (camera == nullptr || transform == nullptr || scene == nullptr || GetGameObjectPtr() == nullptr)
        return;
    const uint32_t cameraMask = camera->GetCullingMask();
    // A projector on a layer the current camera does not render draws nothing for that camera.
    if ((cameraMask & (1u << GetGameObjectPtr()->GetLayer())) == 0)
        return;

    const Matrix4x4f projection = CalculateProjectionMatrix();
    const Matrix4x4f flipZ = Scale(1, 1, -1);
    const Matrix4x4f worldToProjector = transform->GetWorldToLocalMatrixNoScale();
    Plane projectorPlanes[6];
    // The same Z flip is used here and in the texture matrix, so the culled region matches the
    // textured region.
    ExtractProjectionPlanes(projection * flipZ * worldToProjector, projectorPlanes);

    ProjectorCuller culler;
    ExtractProjectionPlanes(camera->GetWorldToClipMatrix(), culler.cameraPlanes);
    camera->GetRelativeCullDistances(culler.cameraLayerFarDistances);
    // Each layer's camera distance is offset by the camera far plane's distance. BoundVisible
    // later uses the result as that layer's far-plane distance.
    for (float& distance : culler.cameraLayerFarDistances)
        distance += culler.cameraPlanes[kFarPlane].distance;

    const float farClip = m_FarClipPlane;
    const float range = m_FarClipPlane - m_NearClipPlane;
    // Halving x and y before projection and adding 0.5 after it moves clip coordinates from [-1,1]
    // to [0,1]. For example, a point projecting to x = -1 ends at texture u = 0.
    culler.projectorMatrix = Translation(0.5F, 0.5F, 0) * projection * flipZ * Scale(0.5F, 0.5F, 1) * worldToProjector;
    // The first coordinate becomes depth divided by the far clip distance. With far 100, a point
    // at local depth 25 gives 0.25.
    culler.distanceMatrix = DepthToFirstCoordinate() * Scale(1 / farClip, 1 / farClip, 1 / farClip) * worldToProjector;
    // Depth is shifted by the near distance and divided by the range, so near maps to 0 and far
    // maps to 1. With near 0.1 and far 100, depth 50.05 gives 0.5.
    culler.clipMatrix = DepthToFirstCoordinate() * Scale(1 / range, 1 / range, 1 / range) *
                        Translation(-m_NearClipPlane, -m_NearClipPlane, -m_NearClipPlane) * worldToProjector;
    culler.projector = this;
    culler.material = material;
    culler.shader = shader;
    culler.subShaderIndex = subShaderIndex;
    // The index was range-checked above, so this element exists.
    culler.passCount = subShaders[static_cast<size_t>(subShaderIndex)]->GetPassCount();
    culler.nearClip = m_NearClipPlane;
    culler.farClip = m_FarClipPlane;
    culler.legacy = IsContentBefore21a1();

    // Projected passes draw unlit.
    RenderSettings::ClearLights();
    float projectorFarDistances[32];
    // Every layer uses the projector frustum's own far plane, unlike the camera's per-layer
    // distances.
    for (float& distance : projectorFarDistances)
        distance = projectorPlanes[kFarPlane].distance;
    // Only the layers the camera renders receive the projection, culled from the camera's viewpoint.
    scene->Cull(camera->GetPosition(), &ProjectorCuller::BoundVisibleStatic, &culler, projectorPlanes,
                ~m_IgnoreLayers.m_Bits & cameraMask, projectorFarDistances, &camera->GetIntermediateRenderers(), true);
}

void ProjectorCuller::BoundVisibleStatic(void* userData, RendererNode* node, const Plane*, uint32_t,
                                          bool isIntermediate)
{
    // The culler passes itself as user data, and this static trampoline recovers it.
    static_cast<ProjectorCuller*>(userData)->BoundVisible(node, isIntermediate);
}

void ProjectorCuller::BoundVisible(RendererNode* node, bool isIntermediate)
{
    if (isIntermediate && legacy)
        return;
    Plane planes[6];
    std::copy(cameraPlanes, cameraPlanes + 6, planes);
    // Each node is tested against the camera frustum with its layer's far distance swapped in. The
    // layer value is masked to the 32 table slots.
    planes[kFarPlane].distance = cameraLayerFarDistances[node->m_Layer & 31];
    unsigned int unusedMask = 0;
    if (!IntersectAABBFrustum(node->m_WorldAABB, planes, kAllPlanes, &unusedMask))
        return;
    BaseRenderer& renderer = *node->m_Renderer;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;

    Matrix4x4f objectToWorld;
    renderer.GetObjectToWorldMatrix(objectToWorld);
    const ProjectorPropertyNames& names = PropertyNames();
    // The matrices are multiplied by the renderer's object-to-world matrix before being written
    // into the one shared material. Each node therefore overwrites the previous node's values just
    // before its own draw.
    Brisol::PropertySheet& properties = material->GetOrBuildProperties();
    properties.SetMatrix(names.projector, projectorMatrix * objectToWorld);
    properties.SetMatrix(names.distance, distanceMatrix * objectToWorld);
    properties.SetMatrix(names.clip, clipMatrix * objectToWorld);

    device->PushMatrix();
    SceneSlot* slot = nullptr;
    // Normal nodes have their scene slot refreshed or created, and the slot is held by a reference
    // count for the draw. Intermediate nodes get no slot of their own.
    if (!isIntermediate)
    {
        slot = node->m_SceneSlot;
        if (slot != nullptr)
            Tavik::UpdateSceneSlot(slot);
        else
            slot = Tavik::MakeSceneSlot(node);
        ++slot->m_RefCount;
    }
    const SceneSlot* typeSource = slot != nullptr ? slot : node->m_SceneSlot;
    GLSetupMatrix(objectToWorld, typeSource != nullptr ? typeSource->m_TransformType : 0);

    const int materialCount = renderer.GetMaterialCount();
    // The pass loop is outer: each pass is set once, then every non-ignoring material slot is
    // drawn. For example, 2 passes and 3 slots give 6 draws.
    for (int pass = 0; pass < passCount; ++pass)
    {
        material->SetPassWithShader(pass, shader, subShaderIndex);
        for (int index = 0; index < materialCount; ++index)
            if (!IgnoresProjector(renderer, index))
                renderer.Render(index);
    }

    // Releases the reference taken above. The matrix push and pop around the draw restore the
    // caller's matrix.
    if (slot != nullptr)
        Tavik::ReleaseSceneSlot(*slot);
    device->PopMatrix();
}

void Projector::RegisterClass()
{
    RegisterClassWithBase<Projector>("Projector", false);
}

void Projector::InitializeClass()
{
    // Builds the property names during class initialization rather than on the first draw.
    PropertyNames();
    // Lets stored data that uses the m_IsOrthoGraphic and m_OrthoGraphicSize spellings load into
    // the current fields.
    SafeBinaryRead::RegisterAllowNameConversion("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    SafeBinaryRead::RegisterAllowNameConversion("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

Object* Projector::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Projector>(mode);
}

void ForceInclude_Projector()
{
}

namespace
{
void InitializeProjectorModule()
{
    // Registering InitializeClass here puts the name conversions in place once class
    // initialization has run.
    RegisterInitializeClassCallback(Projector::GetClassIDStatic(), &Projector::RegisterClass,
                                    &Projector::InitializeClass, nullptr);
}

const ModuleInitializerRegistration gProjectorModule("Projector", &InitializeProjectorModule);
} // namespace
