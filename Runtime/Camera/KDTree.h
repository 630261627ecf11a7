#pragma once

#include "Runtime/Camera/SceneNodes.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Serialize/SerializeValueTypes.h"

#include <cstdint>

// A node of the scene's KD-tree, whose shape comes with the level. Renderers are only hung onto
// nodes at run time; the lists are never stored, copied or shared.
struct KDTreeNode
{
    AABB m_Bounds;
    int32_t m_Children[2] = {-1, -1};
    List<ListNode<RendererNode>> m_Renderers;

    KDTreeNode() = default;
    KDTreeNode(const KDTreeNode& other) : m_Bounds(other.m_Bounds), m_Children{other.m_Children[0], other.m_Children[1]} {}
    KDTreeNode& operator=(const KDTreeNode& other)
    {
        m_Bounds = other.m_Bounds;
        m_Children[0] = other.m_Children[0];
        m_Children[1] = other.m_Children[1];
        m_Renderers.clear();
        return *this;
    }

    static const char* GetTypeString() { return "KDTreeNode"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bounds, "m_Bounds");
        transfer.TransferWithTypeString(m_Children[0], "m_Children[0]", "SInt32");
        transfer.TransferWithTypeString(m_Children[1], "m_Children[1]", "SInt32");
    }
};

// A viewer cell of the precomputed visibility tree and the range of m_VisibleData listing the
// KD-tree nodes that may be seen from inside it.
struct KDTreeVisibilityNode
{
    AABB m_Bounds;
    int32_t m_Children[2] = {-1, -1};
    int32_t m_VisibleDataIndex = 0;
    int32_t m_VisibleDataSize = 0;

    static const char* GetTypeString() { return "KDTreeVisibilityNode"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bounds, "m_Bounds");
        transfer.TransferWithTypeString(m_Children[0], "m_Children[0]", "int");
        transfer.TransferWithTypeString(m_Children[1], "m_Children[1]", "int");
        transfer.TransferWithTypeString(m_VisibleDataIndex, "m_VisibleDataIndex", "SInt32");
        transfer.TransferWithTypeString(m_VisibleDataSize, "m_VisibleDataSize", "SInt32");
    }
};
