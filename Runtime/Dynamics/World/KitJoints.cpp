/*
 * Checks joint descriptions and manages each joint's life in a scene. Creation validates values
 * and actors, stores the joint in the scene's table, adds it to each bound actor's joint list and
 * builds its Bullet constraint. Loading a new description either rebuilds the constraint or
 * reconfigures it in place. Releasing an actor unbinds its joints without destroying them, and
 * queued break reports are handed out only for joints still live. Link and Unlink must be paired
 * around every change of desc.actors so that actor lists match the slots.
 */
#include "Runtime/Dynamics/World/KitInternal.h"

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
bool LimitIsFinite(const JointLimitDesc& limit)
{
    return std::isfinite(limit.value) && std::isfinite(limit.restitution) && std::isfinite(limit.hardness);
}

bool SoftLimitIsFinite(const SoftLimitDesc& limit)
{
    return std::isfinite(limit.value) && std::isfinite(limit.restitution) && std::isfinite(limit.spring) &&
           std::isfinite(limit.damping);
}

bool DriveIsValid(const DriveDesc& drive)
{
    // The force limit may be infinite but not NaN; spring and damping must be finite.
    return std::isfinite(drive.spring) && std::isfinite(drive.damping) && !std::isnan(drive.forceLimit);
}

bool IsMotion(int motion)
{
    return motion == kMotionLocked || motion == kMotionLimited || motion == kMotionFree;
}

bool SixAxisValid(const SixAxisDesc& desc)
{
    const bool motions = std::all_of(desc.linearMotion.begin(), desc.linearMotion.end(), IsMotion) &&
                         IsMotion(desc.twistMotion) && IsMotion(desc.swing1Motion) && IsMotion(desc.swing2Motion);
    const bool limits = SoftLimitIsFinite(desc.linearLimit) && SoftLimitIsFinite(desc.twistLow) &&
                        SoftLimitIsFinite(desc.twistHigh) && SoftLimitIsFinite(desc.swing1Limit) &&
                        SoftLimitIsFinite(desc.swing2Limit) && desc.linearLimit.value >= 0.0f &&
                        desc.twistLow.value <= desc.twistHigh.value;
    const bool drives = std::all_of(desc.linearDrive.begin(), desc.linearDrive.end(), DriveIsValid) &&
                        DriveIsValid(desc.swingDrive) && DriveIsValid(desc.twistDrive) && DriveIsValid(desc.slerpDrive);
    const bool targets = IsFinite(desc.targetPosition) && IsFinite(desc.targetOrientation) &&
                         IsFinite(desc.targetVelocity) && IsFinite(desc.targetAngularVelocity);
    // Only projection modes 0 and 1 are accepted.
    const bool projection = (desc.projectionMode == 0 || desc.projectionMode == 1) &&
                            std::isfinite(desc.projectionDistance) && std::isfinite(desc.projectionAngle);
    return motions && limits && drives && targets && projection;
}

bool ValuesValid(const JointDesc& desc)
{
    // Each slot's axis must have length, since the frame built from it normalizes it and a zero
    // axis would give NaN.
    for (int slot = 0; slot < 2; ++slot)
        if (!IsFinite(desc.localAnchor[slot]) || !IsFinite(desc.localAxis[slot]) ||
            !IsFinite(desc.localNormal[slot]) || SqrMagnitude(desc.localAxis[slot]) <= 1e-12f)
            return false;
    // Infinite break thresholds pass, and since the break test compares force and torque lengths
    // against them, such a joint never breaks.
    const bool finite = !std::isnan(desc.maxForce) && !std::isnan(desc.maxTorque) && LimitIsFinite(desc.limit.low) &&
                        LimitIsFinite(desc.limit.high) && std::isfinite(desc.motor.velocityTarget) &&
                        std::isfinite(desc.motor.maxForce) && std::isfinite(desc.spring.spring) &&
                        std::isfinite(desc.spring.damper) && std::isfinite(desc.spring.targetValue) &&
                        std::isfinite(desc.minDistance) && std::isfinite(desc.maxDistance);
    if (!finite)
        return false;
    switch (desc.type)
    {
    case kJointRevolute:
        return desc.limit.low.value <= desc.limit.high.value;
    case kJointDistance:
        return desc.minDistance >= 0.0f && desc.minDistance <= desc.maxDistance;
    case kJointFixed:
        return true;
    case kJointSixAxis:
        return SixAxisValid(desc.sixAxis);
    }
    // A type outside the four handled ones is rejected.
    return false;
}

bool ActorsValid(const Scene& scene, const JointDesc& desc)
{
    // The same id in both slots is rejected, which includes a joint with the world at both ends.
    if (desc.actors[0] == desc.actors[1])
        return false;
    for (const ActorId id : desc.actors)
    {
        const Actor* actor = scene.actors.Find(id);
        // kNoId stands for the world; any other id must name an existing dynamic actor.
        if (id != kNoId && (actor == nullptr || !actor->dynamic))
            return false;
    }
    return true;
}

Joint* FindJoint(const Scene& scene, JointId id, const char* call)
{
    Joint* joint = scene.joints.Find(id);
    // An unknown id is reported under the caller's name and null is returned.
    if (joint == nullptr)
        ReportInvalidParameter(*scene.sdk, call);
    return joint;
}

void Unlink(Scene& scene, Joint& joint)
{
    for (const ActorId id : joint.desc.actors)
        if (Actor* actor = scene.actors.Find(id))
            actor->joints.erase(std::remove(actor->joints.begin(), actor->joints.end(), &joint), actor->joints.end());
}

void Link(Scene& scene, Joint& joint)
{
    // Nothing checks for duplicates, so a second Link without an Unlink would list the joint
    // twice.
    for (const ActorId id : joint.desc.actors)
        if (Actor* actor = scene.actors.Find(id))
            actor->joints.push_back(&joint);
}
} // namespace

JointId CreateJoint(Scene& scene, const JointDesc& desc)
{
    if (!ValuesValid(desc) || !ActorsValid(scene, desc))
    {
        ReportInvalidParameter(*scene.sdk, "CreateJoint");
        return kNoId;
    }
    auto owned = std::make_unique<Joint>();
    Joint& joint = *owned;
    // The scene must be set before building, since the constraint looks up the slot actors through
    // it.
    joint.scene = &scene;
    joint.desc = desc;
    // The joint is heap-allocated, so the reference stays valid after ownership moves into the
    // table.
    joint.id = scene.joints.Add(std::move(owned));
    Link(scene, joint);
    BuildConstraint(scene, joint);
    return joint.id;
}

void ReleaseJoint(Scene& scene, JointId id)
{
    Joint* joint = FindJoint(scene, id, "ReleaseJoint");
    if (joint == nullptr)
        return;
    DropConstraint(scene, *joint);
    Unlink(scene, *joint);
    scene.joints.Remove(id);
}

bool IsJointLive(const Scene& scene, JointId id)
{
    return scene.joints.Find(id) != nullptr;
}

JointState GetJointState(const Scene& scene, JointId id)
{
    const Joint* joint = scene.joints.Find(id);
    return joint != nullptr ? joint->state : kJointUnbound;
}

JointDesc SaveJoint(const Scene& scene, JointId id)
{
    const Joint* joint = scene.joints.Find(id);
    return joint != nullptr ? joint->desc : JointDesc{};
}

void LoadJoint(Scene& scene, JointId id, const JointDesc& desc)
{
    Joint* joint = FindJoint(scene, id, "LoadJoint");
    if (joint == nullptr)
        return;
    // The type may not change, because the constraint's class is chosen by type when built and
    // later cast back to it.
    if (desc.type != joint->desc.type || !ValuesValid(desc) || !ActorsValid(scene, desc))
    {
        ReportInvalidParameter(*scene.sdk, "LoadJoint");
        return;
    }
    // The collision setting is passed to the world only when the constraint is added, so changing
    // it needs a rebuild, as does a joint whose constraint was dropped.
    const bool rebind = desc.actors != joint->desc.actors || desc.collisionEnabled != joint->desc.collisionEnabled ||
                        !joint->constraint;
    if (rebind)
    {
        // Unlink must run on the old actors, before the description is overwritten, and Link on
        // the new ones.
        DropConstraint(scene, *joint);
        Unlink(scene, *joint);
    }
    joint->desc = desc;
    if (rebind)
        Link(scene, *joint);
    // A broken joint keeps its new description and links but gets no constraint and stays broken;
    // an unbound one resumes simulating.
    if (joint->state == kJointBroken)
        return;
    joint->state = kJointSimulating;
    if (rebind)
    {
        BuildConstraint(scene, *joint);
        return;
    }
    ConfigureConstraint(*joint);
    // Bound bodies are woken so that sleeping ones respond to the new settings.
    for (const ActorId actor : desc.actors)
        if (Actor* bound = scene.actors.Find(actor))
            Body(*bound)->activate(true);
}

float GetRevoluteAngle(const Scene& scene, JointId id)
{
    const Joint* joint = scene.joints.Find(id);
    return joint != nullptr ? RevoluteAngle(*joint) : 0.0f;
}

float GetRevoluteVelocity(const Scene& scene, JointId id)
{
    const Joint* joint = scene.joints.Find(id);
    return joint != nullptr ? RevoluteVelocity(*joint) : 0.0f;
}

void TakeJointBreaks(Scene& scene, std::vector<JointBreakReport>& breaks)
{
    breaks.clear();
    // Reports for joints released since they broke are dropped, and the queue is emptied on every
    // call.
    for (const JointBreakReport& report : scene.jointBreaks)
        if (scene.joints.Find(report.joint) != nullptr)
            breaks.push_back(report);
    scene.jointBreaks.clear();
}

int GetJointCount(const Scene& scene)
{
    return scene.joints.Count();
}

void UnbindJoints(Scene& scene, Actor& actor)
{
    // The joints stay linked to their other actor, whose release clears its slot in turn.
    for (Joint* joint : actor.joints)
    {
        // The actor's list is cleared once at the end rather than through Unlink, which would
        // erase from the list being iterated.
        DropConstraint(scene, *joint);
        for (ActorId& slot : joint->desc.actors)
            if (slot == actor.id)
                slot = kNoId;
        // Broken joints keep their broken state.
        if (joint->state == kJointSimulating)
            joint->state = kJointUnbound;
    }
    actor.joints.clear();
}
} // namespace kit
