/*
 * Converts the degree-based joint records into kit descriptors, turning angles into radians and
 * copying the other values as they stand.
 */
#include "Runtime/Dynamics/JointValues.h"

#include <utility>

kit::MotorDesc ToKit(const JointMotor& motor)
{
    // Any nonzero freeSpin becomes true; 90 degrees per second reaches the kit as about 1.5708
    // radians.
    return kit::MotorDesc{JointDegreesToRadians(motor.targetVelocity), motor.force, motor.freeSpin != 0};
}

kit::SpringDesc ToKit(const JointSpring& spring)
{
    return kit::SpringDesc{spring.spring, spring.damper, JointDegreesToRadians(spring.targetPosition)};
}

kit::JointLimitPairDesc ToKit(const JointLimits& limits)
{
    kit::JointLimitPairDesc pair;
    // For min 30 and max -10 the high side comes out below the low one, so the swap makes low -10
    // degrees (about -0.1745 radians) and high 30, each side keeping its own bounce and hardness.
    pair.low = kit::JointLimitDesc{JointDegreesToRadians(limits.min), limits.minBounce, limits.minHardness};
    pair.high = kit::JointLimitDesc{JointDegreesToRadians(limits.max), limits.maxBounce, limits.maxHardness};
    if (pair.high.value < pair.low.value)
        std::swap(pair.low, pair.high);
    return pair;
}

kit::SoftLimitDesc ToKit(const SoftJointLimit& limit)
{
    return kit::SoftLimitDesc{limit.limit, limit.bouncyness, limit.spring, limit.damper};
}

kit::SoftLimitDesc ConvertSoftLimit(const SoftJointLimit& limit)
{
    kit::SoftLimitDesc converted = ToKit(limit);
    converted.value = JointDegreesToRadians(limit.limit);
    return converted;
}

kit::DriveDesc ToKit(const JointDrive& drive)
{
    return kit::DriveDesc{static_cast<uint32_t>(drive.mode), drive.positionSpring, drive.positionDamper,
                          drive.maximumForce};
}
