#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/SceneNodes.h"

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

struct Matrix4x4f;
struct Plane;
struct Vector3f;
class IntermediateRenderer;

namespace Tavik
{
// A camera's view of the scene index: the slots of the renderers its last cull found visible, one
// reference held on each, and the visibility messages that follow from it.
class Culler
{
public:
    // Ascending addresses, each slot once (the collected list is sorted and made unique once the walk
    // is over); each entry holds one reference.
    using SlotSet = std::vector<SceneSlot*>;

    Culler();
    ~Culler();
    Culler(const Culler&) = delete;
    Culler& operator=(const Culler&) = delete;

    // Culls the current scene and the intermediate renderers (the scene's and the camera's, which
    // may be null). layerCullValues (32 entries) holds the camera's per-layer far-plane offsets and is
    // turned into absolute far distances. visibleSlots, cleared by the caller, gets the visible
    // intermediate slots, then the other visible slots in ascending address order; it may be null.
    void Cull(const Vector3f& position, const Matrix4x4f& worldToClip, uint32_t cullingMask, float layerCullValues[32],
              const std::vector<IntermediateRenderer*>* intermediateRenderers, std::vector<SceneSlot*>* visibleSlots,
              bool useVisibility);
    static void MarkVisibleFunc(void* userData, RendererNode* node, const Plane* planes, uint32_t planeMask,
                                bool isIntermediate);

    // Releases everything the culler holds.
    void Flush();
    static void FlushAll();
    // Brackets of cull and render steps; a flush inside one is reported.
    static void SetLocked(bool locked);

    const SlotSet& GetHeldSlots() const { return m_HeldSlots; }

private:
    // Both stop when the culler is destroyed by a script they call (destroyed turns true).
    void NotifyNewlyVisible(const bool& destroyed);
    void SendWillRender(const std::vector<SceneSlot*>& willRender, const bool& destroyed);
    // Puts the slots the walk collected in address order, dropping the extra reference of a repeat.
    void SortCollectedSlots();
    // Step from collected to held: output, will-render, references. Leaves in the held list only
    // the slots not seen again.
    void TakeCollectedSlots(std::vector<SceneSlot*>& willRender);

    SlotSet m_CollectedSlots;
    SlotSet m_HeldSlots;
    std::vector<SceneSlot*>* m_OutputSlots = nullptr;
    bool m_IsCulling = false;
    // While a cull runs, the flag the destructor sets for it.
    bool* m_DestroyedDuringCull = nullptr;
    // Slots made by the walk in progress, told became-visible once the walk is over.
    std::vector<SceneSlot*> m_NewlyVisible;
};

// Every live culler.
extern std::set<Culler*>& gCullers;
// Open cull and render brackets; only decides whether a flush is reported.
extern int32_t gDebugLocked;

// A new pooled slot for the node, described by its renderer, already told became-visible; no
// reference taken.
SceneSlot* MakeSceneSlot(RendererNode* node);
// Refreshes a slot flagged dirty.
void UpdateSceneSlot(SceneSlot* slot);
// Drops one reference; the last one frees the slot and, unless the node was removed, tells the
// renderer it became invisible.
void ReleaseSceneSlot(SceneSlot& slot);

extern MessageIdentifier kBecameVisible;
extern MessageIdentifier kBecameInvisible;
extern MessageIdentifier kOnWillRenderObject;
} // namespace Tavik
