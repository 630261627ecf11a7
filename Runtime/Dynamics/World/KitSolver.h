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
    // Sets each point's materials and friction directions; true when a point needs a second
    // friction row (anisotropic friction).
    bool PrepareContacts(btPersistentManifold& manifold);

    Scene& m_Scene;
    // Per prepared point: the friction of its second row.
    btAlignedObjectArray<const btManifoldPoint*> m_SecondRowPoints;
    btAlignedObjectArray<float> m_SecondRowFrictions;
};
} // namespace kit
