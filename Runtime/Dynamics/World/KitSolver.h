#pragma once

#include "Runtime/Dynamics/World/KitInternal.h"

namespace kit
{
// Bullet's solver with the kit's materials: before the contacts become constraints, each point
// takes the combined friction and bounciness of its two shapes' materials, static friction while
// it sticks and dynamic friction while it slides, and anisotropic materials get their second
// friction along their own direction. Isotropic contacts take one friction row along the sliding,
// as Bullet's own default does; anisotropic ones take two.
class MaterialSolver final : public btSequentialImpulseConstraintSolver
{
public:
    explicit MaterialSolver(Scene& scene) : m_Scene(scene) {}

protected:
    void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override;

private:
    // Two shapes' materials by index, the first's description and their combination.
    struct CombinedPair
    {
        MaterialIndex index0 = 0;
        MaterialIndex index1 = 0;
        const MaterialDesc* desc0 = nullptr;
        CombinedMaterial combined{};
    };
    // The combination of the two shapes' materials; the last one is kept, as the points that
    // follow mostly lie on the same materials.
    const CombinedPair& Combine(const Shape& shape0, const Shape& shape1);
    // Sets each point's materials and friction directions; true when a point needs a second
    // friction row (anisotropic friction).
    bool PrepareContacts(btPersistentManifold& manifold);

    Scene& m_Scene;
    CombinedPair m_Combined;
    bool m_HasCombined = false;
    // Per prepared point: the friction of its second row.
    btAlignedObjectArray<const btManifoldPoint*> m_SecondRowPoints;
    btAlignedObjectArray<float> m_SecondRowFrictions;
};
} // namespace kit
