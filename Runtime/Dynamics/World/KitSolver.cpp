/*
 * Replaces how Bullet's sequential impulse solver turns contact manifolds into constraints.
 * convertContacts clears the per-step state, then PrepareContacts sets each point's restitution,
 * static or dynamic friction and friction directions from the two shapes' combined materials. A
 * point whose second friction row differs from its first is recorded with that friction. After the
 * base conversion, those values overwrite the friction of the matching second friction rows.
 * Combine caches the last material pair, because neighbouring points usually share it.
 */
#include "Runtime/Dynamics/World/KitSolver.h"

#include <cmath>

namespace kit
{
namespace
{
// Below this tangential speed a contact counts as sticking and acts with static friction.
const float kStickingSpeed = 0.1f;

btVector3 VelocityAt(const btCollisionObject& object, const btVector3& point)
{
    const btRigidBody* body = btRigidBody::upcast(&object);
    // Objects that are not rigid bodies count as still, so a contact against them takes the other
    // body's velocity alone.
    return body != nullptr ? body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

btVector3 ShapeWorldDirection(const btCollisionObject& object, const Shape& shape, const Vector3f& local)
{
    const btQuaternion rotation = object.getWorldTransform().getRotation() *
                                  btQuaternion(shape.desc.localPose.rotation.x, shape.desc.localPose.rotation.y,
                                               shape.desc.localPose.rotation.z, shape.desc.localPose.rotation.w);
    return quatRotate(rotation, ToBullet(local));
}
} // namespace

Shape* ShapeOfChild(const btCollisionObject& object, int childIndex)
{
    const btCollisionShape* collisionShape = object.getCollisionShape();
    if (collisionShape == nullptr || !collisionShape->isCompound())
        return static_cast<Shape*>(collisionShape != nullptr ? collisionShape->getUserPointer() : nullptr);
    const btCompoundShape* compound = static_cast<const btCompoundShape*>(collisionShape);
    // Out-of-range child indices give null, and PrepareContacts then skips the point.
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes())
        return nullptr;
    return static_cast<Shape*>(compound->getChildShape(childIndex)->getUserPointer());
}

const MaterialSolver::CombinedPair& MaterialSolver::Combine(const Shape& shape0, const Shape& shape1)
{
    const MaterialIndex index0 = shape0.desc.material;
    const MaterialIndex index1 = shape1.desc.material;
    // The cache key depends on order: the pair (1, 2) followed by (2, 1) combines again.
    if (!m_HasCombined || m_Combined.index0 != index0 || m_Combined.index1 != index1)
    {
        m_Combined.index0 = index0;
        m_Combined.index1 = index1;
        // The first material's description is kept so that PrepareContacts can tell which of the
        // two shapes is the anisotropic one.
        m_Combined.desc0 = &ShapeMaterial(m_Scene, shape0);
        m_Combined.combined = CombineMaterials(*m_Combined.desc0, ShapeMaterial(m_Scene, shape1));
        m_HasCombined = true;
    }
    return m_Combined;
}

bool MaterialSolver::PrepareContacts(btPersistentManifold& manifold)
{
    bool twoRows = false;
    const btCollisionObject& object0 = *manifold.getBody0();
    const btCollisionObject& object1 = *manifold.getBody1();
    for (int i = 0; i < manifold.getNumContacts(); ++i)
    {
        btManifoldPoint& point = manifold.getContactPoint(i);
        const Shape* shape0 = ShapeOfChild(object0, point.m_index0);
        const Shape* shape1 = ShapeOfChild(object1, point.m_index1);
        if (shape0 == nullptr || shape1 == nullptr)
            continue;
        const CombinedPair& pair = Combine(*shape0, *shape1);
        const MaterialDesc& material0 = *pair.desc0;
        const CombinedMaterial& combined = pair.combined;

        const btVector3& normal = point.m_normalWorldOnB;
        const btVector3 relative =
            VelocityAt(object0, point.getPositionWorldOnA()) - VelocityAt(object1, point.getPositionWorldOnB());
        const btVector3 tangential = relative - normal * relative.dot(normal);
        // Example: a tangential speed of 0.05 m/s is under 0.1, so the point takes static
        // friction; at 0.1 or more it takes dynamic friction.
        const bool sliding = tangential.length() >= kStickingSpeed;

        point.m_combinedRestitution = combined.restitution;
        point.m_combinedFriction = combined.frictionDisabled ? 0.0f
                                   : sliding                 ? combined.dynamicFriction
                                                             : combined.staticFriction;
        // Starting equal to the first friction means an isotropic point is never recorded for a
        // second row.
        float secondFriction = point.m_combinedFriction;

        // Rows: the first across the direction of anisotropy (or along the sliding), the second
        // along it.
        btVector3 second(0, 0, 0);
        if (combined.anisotropic)
        {
            twoRows = true;
            // When shape 0's material lacks the flag, the anisotropy is taken from shape 1.
            const Shape& anisotropicShape = (material0.flags & kMaterialAnisotropic) != 0 ? *shape0 : *shape1;
            const btCollisionObject& owner = &anisotropicShape == shape0 ? object0 : object1;
            second = ShapeWorldDirection(owner, anisotropicShape, combined.anisotropyDirection);
            // Projected onto the contact plane; a direction along the normal leaves nearly
            // nothing, and the fallback below then applies.
            second -= normal * second.dot(normal);
            secondFriction = combined.frictionDisabled ? 0.0f
                             : sliding                 ? combined.dynamicFriction2
                                                       : combined.staticFriction2;
        }
        else if (tangential.length2() > 1e-8f)
            second = tangential.cross(normal);
        if (second.length2() > 1e-8f)
        {
            second.normalize();
            point.m_lateralFrictionDir2 = second;
            point.m_lateralFrictionDir1 = second.cross(normal).normalized();
        }
        else
            btPlaneSpace1(normal, point.m_lateralFrictionDir1, point.m_lateralFrictionDir2);
        point.m_contactPointFlags |= BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
        if (secondFriction != point.m_combinedFriction)
        {
            // The pointers are valid only for this step and are matched against the converted rows
            // below.
            m_SecondRowPoints.push_back(&point);
            m_SecondRowFrictions.push_back(secondFriction);
        }
    }
    return twoRows;
}

void MaterialSolver::convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info)
{
    // Materials do not change during a step; a step's first contact combines afresh.
    m_HasCombined = false;
    // resize(0) empties the arrays but keeps their storage from step to step.
    m_SecondRowPoints.resize(0);
    m_SecondRowFrictions.resize(0);
    btContactSolverInfo oneRow = info;
    oneRow.m_solverMode &= ~SOLVER_USE_2_FRICTION_DIRECTIONS;
    for (int i = 0; i < count; ++i)
        convertContact(manifolds[i], PrepareContacts(*manifolds[i]) ? info : oneRow);
    if (m_SecondRowPoints.size() == 0)
        return;
    // Each contact row names its friction rows: the first, then the second right after it.
    for (int i = 0; i < m_tmpSolverContactConstraintPool.size(); ++i)
    {
        const btSolverConstraint& contact = m_tmpSolverContactConstraintPool[i];
        // A point that was not recorded gives the array's size, which the check below rejects. The
        // linear search costs the number of recorded points for each contact row.
        const int found = m_SecondRowPoints.findLinearSearch(static_cast<const btManifoldPoint*>(contact.m_originalContactPoint));
        const int secondRow = contact.m_frictionIndex + 1;
        // The second row is patched only when it lies inside the friction pool; a one-row
        // contact's next entry belongs to another contact, but such points are never recorded.
        if (found < m_SecondRowPoints.size() && secondRow < m_tmpSolverContactFrictionConstraintPool.size())
            m_tmpSolverContactFrictionConstraintPool[secondRow].m_friction = m_SecondRowFrictions[found];
    }
}
} // namespace kit
