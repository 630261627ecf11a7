/*
 * Tracks a renderer's membership in the scene through its node, takes it out of the scene index,
 * and stores the lightmap index in one byte, with 255 meaning no lightmap.
 */
#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/SceneNodes.h"
#include "Runtime/Utilities/LogAssert.h"

bool BaseRenderer::IsVisibleInScene() const
{
    return m_SceneNode != nullptr && m_SceneNode->m_SceneSlot != nullptr;
}

void BaseRenderer::RemoveFromScene()
{
    if (m_SceneNode == nullptr)
        return;
    const bool wasVisible = m_SceneNode->m_SceneSlot != nullptr;
    RendererNode* node = m_SceneNode;
    // The node is cleared before the scene is touched, so a repeated call, including one from
    // RendererBecameInvisible, returns at once.
    m_SceneNode = nullptr;
    if (Tavik::Scene* scene = Tavik::GetScene())
        scene->RemoveFromSpatialIndex(node);
    else
    {
        // The scene went first and only unlinked the node.
        Tavik::DetachRendererNode(*node);
        delete node;
    }
    if (wasVisible)
        RendererBecameInvisible();
}

void BaseRenderer::SetLightmapIndexInt(int index)
{
    if (index >= -1 && index <= 254)
    {
        // -1 casts to 255, which GetLightmapIndexInt reads back as -1; 254 is the highest real
        // index.
        m_LightmapIndex = static_cast<uint8_t>(index);
        return;
    }
    m_LightmapIndex = 255;
    DebugStringToFile("Lightmap index must be less than 256", 0, "Runtime/Camera/BaseRenderer", __LINE__,
                      kLogModeError);
}
