#include "Runtime/Dynamics/World/KitInternal.h"

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
// Angular axis 0 of the six-axis constraint (constraint axis 3) is the revolute axis; the other
// two angular axes and the three linear ones stay locked.
const int kTwistAxis = 3;
// Pushes a spring row to its impulse bound in every solver iteration.
const float kSpringRowVelocity = 1e6f;

using SixAxis = btGeneric6DofSpring2Constraint;

btVector3 Orthogonal(const btVector3& axis, const btVector3& normal)
{
    btVector3 result = normal - axis * axis.dot(normal);
    if (result.length2() > 1e-12f)
        return result.normalized();
    btVector3 unused;
    btPlaneSpace1(axis, result, unused);
    return result;
}

// A slot's frame in its actor's frame (or the world): the anchor, with the axis as x and the
// normal as y.
btTransform LocalFrame(const JointDesc& desc, int slot)
{
    const btVector3 axis = ToBullet(desc.localAxis[slot]).normalized();
    const btVector3 normal = Orthogonal(axis, ToBullet(desc.localNormal[slot]));
    const btVector3 binormal = axis.cross(normal);
    const btMatrix3x3 basis(axis.x(), normal.x(), binormal.x(), axis.y(), normal.y(), binormal.y(), axis.z(),
                            normal.z(), binormal.z());
    return btTransform(basis, ToBullet(desc.localAnchor[slot]));
}

const Actor* SlotActor(const Joint& joint, int slot)
{
    return joint.scene->actors.Find(joint.desc.actors[slot]);
}

// The slot's frame in Bullet's terms: relative to the body's centre of mass, or in the world.
btTransform BodyFrame(const Joint& joint, int slot)
{
    const Actor* actor = SlotActor(joint, slot);
    const btTransform local = LocalFrame(joint.desc, slot);
    return actor != nullptr ? actor->massLocal.inverse() * local : local;
}


// One row along the line through the two anchors: rigid outside an enforced side of the range,
// or the spring's force there.
class DistanceConstraint final : public btTypedConstraint
{
public:
    DistanceConstraint(btRigidBody& a, btRigidBody& b, const Joint& joint)
        : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), m_Joint(joint)
    {
    }
    void SetPivots(const btVector3& a, const btVector3& b)
    {
        m_PivotA = a;
        m_PivotB = b;
    }
    void getInfo1(btConstraintInfo1* info) override
    {
        info->m_numConstraintRows = Measure(m_Step).side != 0 ? 1 : 0;
        info->nub = 0;
    }
    void getInfo2(btConstraintInfo2* info) override
    {
        m_Step = 1.0f / info->fps;
        const Measurement m = Measure(m_Step);
        if (m.side == 0)
            return;
        const btVector3 angularA = m.armA.cross(m.direction);
        const btVector3 angularB = m.armB.cross(m.direction);
        for (int i = 0; i < 3; ++i)
        {
            info->m_J1linearAxis[i] = m.direction[i];
            info->m_J1angularAxis[i] = angularA[i];
            info->m_J2linearAxis[i] = -m.direction[i];
            info->m_J2angularAxis[i] = -angularB[i];
        }
        // The row's velocity is the closing speed; a positive impulse pulls the anchors together.
        const bool tooFar = m.side > 0;
        const JointDesc& desc = m_Joint.desc;
        if ((desc.flags & kDistanceSpringEnabled) != 0)
        {
            // Only past the range, by the spring's force over the step.
            const bool past = tooFar ? m.excess > 0.0f : m.excess < 0.0f;
            const float stretching = tooFar ? m.separatingSpeed : -m.separatingSpeed;
            const float impulse =
                past ? std::max(0.0f, (desc.spring.spring * std::fabs(m.excess) + desc.spring.damper * stretching) *
                                          m_Step)
                     : 0.0f;
            info->m_constraintError[0] = tooFar ? kSpringRowVelocity : -kSpringRowVelocity;
            info->m_lowerLimit[0] = tooFar ? 0.0f : -impulse;
            info->m_upperLimit[0] = tooFar ? impulse : 0.0f;
            return;
        }
        // Past the limit the overshoot is corrected gradually; short of it the closing speed may
        // only use up the gap left, so that a fast approach stops at the limit.
        const bool past = tooFar ? m.excess > 0.0f : m.excess < 0.0f;
        info->m_constraintError[0] = info->fps * m.excess * (past ? info->erp : 1.0f);
        info->m_lowerLimit[0] = tooFar ? 0.0f : -SIMD_INFINITY;
        info->m_upperLimit[0] = tooFar ? SIMD_INFINITY : 0.0f;
    }
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0.0f; }

private:
    struct Measurement
    {
        // +1 at the maximum, -1 at the minimum, 0 inside the range and staying there this step.
        int side = 0;
        // The distance minus the limit of that side.
        float excess = 0.0f;
        btVector3 direction;
        btVector3 armA;
        btVector3 armB;
        float separatingSpeed = 0.0f;
    };
    // Which limit the anchors stand past or would pass within the step.
    Measurement Measure(float step) const
    {
        Measurement m;
        const btRigidBody& a = getRigidBodyA();
        const btRigidBody& b = getRigidBodyB();
        const btVector3 pointA = a.getCenterOfMassTransform() * m_PivotA;
        const btVector3 pointB = b.getCenterOfMassTransform() * m_PivotB;
        const btVector3 offset = pointB - pointA;
        const float distance = offset.length();
        m.direction = distance > 1e-6f ? offset / distance : btVector3(1, 0, 0);
        m.armA = pointA - a.getCenterOfMassPosition();
        m.armB = pointB - b.getCenterOfMassPosition();
        m.separatingSpeed = (b.getVelocityInLocalPoint(m.armB) - a.getVelocityInLocalPoint(m.armA)).dot(m.direction);
        const float next = distance + std::max(m.separatingSpeed, 0.0f) * step;
        const float nextShort = distance + std::min(m.separatingSpeed, 0.0f) * step;
        const JointDesc& desc = m_Joint.desc;
        if ((desc.flags & kDistanceMaxEnforced) != 0 && next > desc.maxDistance)
        {
            m.side = 1;
            m.excess = distance - desc.maxDistance;
        }
        else if ((desc.flags & kDistanceMinEnforced) != 0 && nextShort < desc.minDistance)
        {
            m.side = -1;
            m.excess = distance - desc.minDistance;
        }
        return m;
    }

    const Joint& m_Joint;
    btVector3 m_PivotA = btVector3(0, 0, 0);
    btVector3 m_PivotB = btVector3(0, 0, 0);
    // The last step's length, for looking ahead in getInfo1 (which is not told it).
    float m_Step = 1.0f / 60.0f;
};

void LockAll(SixAxis& constraint)
{
    for (int axis = 0; axis < 6; ++axis)
        constraint.setLimit(axis, 0.0f, 0.0f);
}

// The limit side the joint stands nearer: its bounce and hardness act this step.
void ApplyLimitSide(Joint& joint, SixAxis& constraint)
{
    const JointLimitPairDesc& limit = joint.desc.limit;
    const float angle = TwistAngle(joint, constraint);
    const JointLimitDesc& side = angle < (limit.low.value + limit.high.value) * 0.5f ? limit.low : limit.high;
    const float hardness = side.hardness > 0.0f ? std::min(side.hardness, 1.0f) : 1.0f;
    constraint.setBounce(kTwistAxis, std::clamp(side.restitution, 0.0f, 1.0f));
    constraint.setParam(BT_CONSTRAINT_STOP_ERP, kHardLimitErp * hardness, kTwistAxis);
}

void ConfigureRevolute(Joint& joint, SixAxis& constraint)
{
    const JointDesc& desc = joint.desc;
    const float sign = JointSign(joint);
    if ((desc.flags & kRevoluteLimitEnabled) != 0)
    {
        const float low = std::clamp(desc.limit.low.value, -SIMD_PI, SIMD_PI);
        const float high = std::clamp(desc.limit.high.value, -SIMD_PI, SIMD_PI);
        if (joint.swapped)
            constraint.setLimit(kTwistAxis, low, high);
        else
            constraint.setLimit(kTwistAxis, -high, -low);
        ApplyLimitSide(joint, constraint);
    }
    else
        constraint.setLimit(kTwistAxis, 1.0f, -1.0f);

    const bool motor = (desc.flags & kRevoluteMotorEnabled) != 0;
    constraint.enableMotor(kTwistAxis, motor);
    // Bullet's motor row drives the first body against the second: its target is the negated
    // rate of the angle it measures.
    constraint.setTargetVelocity(kTwistAxis, -sign * desc.motor.velocityTarget);
    constraint.setMaxMotorForce(kTwistAxis, std::max(desc.motor.maxForce, 0.0f));

    const bool spring = (desc.flags & kRevoluteSpringEnabled) != 0;
    constraint.enableSpring(kTwistAxis, spring);
    constraint.setStiffness(kTwistAxis, std::max(desc.spring.spring, 0.0f), false);
    constraint.setDamping(kTwistAxis, std::max(desc.spring.damper, 0.0f), false);
    constraint.setEquilibriumPoint(kTwistAxis, -sign * desc.spring.targetValue);
}

btRigidBody& BodyOf(const Actor* actor)
{
    return actor != nullptr ? *Body(*actor) : btTypedConstraint::getFixedBody();
}
} // namespace

void ConfigureConstraint(Joint& joint)
{
    // The body that Bullet holds first, and the slot that goes with it.
    const int first = joint.desc.type == kJointDistance ? (joint.swapped ? 1 : 0) : (joint.swapped ? 0 : 1);
    const btTransform frameA = BodyFrame(joint, first);
    const btTransform frameB = BodyFrame(joint, 1 - first);
    joint.feedbackPivot = joint.feedbackOnA ? frameA.getOrigin() : frameB.getOrigin();
    if (joint.desc.type == kJointDistance)
    {
        static_cast<DistanceConstraint&>(*joint.constraint).SetPivots(frameA.getOrigin(), frameB.getOrigin());
        return;
    }
    SixAxis& constraint = static_cast<SixAxis&>(*joint.constraint);
    constraint.setFrames(frameA, frameB);
    LockAll(constraint);
    if (joint.desc.type == kJointRevolute)
        ConfigureRevolute(joint, constraint);
    else if (joint.desc.type == kJointSixAxis)
        ConfigureSixAxis(joint, constraint);
}

float JointSign(const Joint& joint)
{
    return joint.swapped ? -1.0f : 1.0f;
}

// Bullet's Euler angle turns the other way round.
float TwistAngle(const Joint& joint, SixAxis& constraint)
{
    constraint.calculateTransforms();
    return -JointSign(joint) * constraint.getAngle(0);
}

void BuildConstraint(Scene& scene, Joint& joint)
{
    const Actor* actor0 = SlotActor(joint, 0);
    const Actor* actor1 = SlotActor(joint, 1);
    if (joint.desc.type == kJointDistance)
    {
        // Bullet's first body is a real one: slot 0's, unless it is the world.
        joint.swapped = actor0 == nullptr;
        joint.feedbackOnA = true;
        const Actor* first = joint.swapped ? actor1 : actor0;
        const Actor* second = joint.swapped ? actor0 : actor1;
        joint.constraint = std::make_unique<DistanceConstraint>(*Body(*first), BodyOf(second), joint);
    }
    else
    {
        // Slot 1 goes first, so that Bullet measures slot 0 against it; a lone body goes second.
        joint.swapped = actor0 == nullptr;
        joint.feedbackOnA = false;
        if (actor0 != nullptr && actor1 != nullptr)
            joint.constraint = std::make_unique<SixAxis>(*Body(*actor1), *Body(*actor0), btTransform::getIdentity(),
                                                         btTransform::getIdentity());
        else
            joint.constraint = std::make_unique<SixAxis>(*Body(joint.swapped ? *actor1 : *actor0),
                                                         btTransform::getIdentity());
    }
    ConfigureConstraint(joint);
    joint.constraint->setJointFeedback(&joint.feedback);
    joint.constraint->enableFeedback(true);
    scene.world->addConstraint(joint.constraint.get(), !joint.desc.collisionEnabled);
    for (const Actor* actor : {actor0, actor1})
        if (actor != nullptr)
            Body(*actor)->activate(true);
}

void DropConstraint(Scene& scene, Joint& joint)
{
    if (!joint.constraint)
        return;
    scene.world->removeConstraint(joint.constraint.get());
    joint.constraint.reset();
}

void PrepareJoints(Scene& scene)
{
    scene.joints.ForEach([](Joint& joint) {
        if (!joint.constraint)
            return;
        joint.feedback.m_appliedForceBodyA.setZero();
        joint.feedback.m_appliedForceBodyB.setZero();
        joint.feedback.m_appliedTorqueBodyA.setZero();
        joint.feedback.m_appliedTorqueBodyB.setZero();
        if (joint.desc.type == kJointSixAxis)
            PrepareSixAxis(joint, static_cast<SixAxis&>(*joint.constraint));
        if (joint.desc.type != kJointRevolute)
            return;
        SixAxis& constraint = static_cast<SixAxis&>(*joint.constraint);
        const JointDesc& desc = joint.desc;
        if ((desc.flags & kRevoluteLimitEnabled) != 0)
            ApplyLimitSide(joint, constraint);
        if ((desc.flags & kRevoluteMotorEnabled) != 0 && desc.motor.freeSpin)
        {
            const float velocity = RevoluteVelocity(joint);
            const float target = desc.motor.velocityTarget;
            const bool faster = velocity * target >= 0.0f && std::fabs(velocity) > std::fabs(target);
            constraint.enableMotor(kTwistAxis, !faster);
        }
    });
}

void BreakOverloadedJoints(Scene& scene, float dt)
{
    scene.joints.ForEach([&](Joint& joint) {
        if (!joint.constraint)
            return;
        const btRigidBody& body = joint.feedbackOnA ? joint.constraint->getRigidBodyA() : joint.constraint->getRigidBodyB();
        const btVector3& force =
            joint.feedbackOnA ? joint.feedback.m_appliedForceBodyA : joint.feedback.m_appliedForceBodyB;
        const btVector3& torqueAtMass =
            joint.feedbackOnA ? joint.feedback.m_appliedTorqueBodyA : joint.feedback.m_appliedTorqueBodyB;
        // The solver's torque is about the centre of mass: what the joint itself carries is the
        // torque about its pivot.
        const btVector3 arm = body.getCenterOfMassTransform().getBasis() * joint.feedbackPivot;
        const btVector3 torque = torqueAtMass - arm.cross(force);
        if (force.length() <= joint.desc.maxForce && torque.length() <= joint.desc.maxTorque)
        {
            if (joint.desc.type == kJointSixAxis)
                ProjectSixAxis(joint, static_cast<SixAxis&>(*joint.constraint));
            return;
        }
        DropConstraint(scene, joint);
        joint.state = kJointBroken;
        scene.jointBreaks.push_back(JointBreakReport{joint.id, force.length() * dt, joint.desc.userData});
    });
}

float RevoluteAngle(const Joint& joint)
{
    if (joint.desc.type != kJointRevolute || !joint.constraint)
        return 0.0f;
    return TwistAngle(joint, static_cast<SixAxis&>(*joint.constraint));
}

float RevoluteVelocity(const Joint& joint)
{
    if (joint.desc.type != kJointRevolute || !joint.constraint)
        return 0.0f;
    SixAxis& constraint = static_cast<SixAxis&>(*joint.constraint);
    constraint.calculateTransforms();
    const btVector3 relative =
        constraint.getRigidBodyB().getAngularVelocity() - constraint.getRigidBodyA().getAngularVelocity();
    return JointSign(joint) * relative.dot(constraint.getAxis(0));
}
} // namespace kit
