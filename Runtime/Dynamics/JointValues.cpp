#include "Runtime/Dynamics/JointValues.h"

#include <utility>

kit::MotorDesc ToKit(const JointMotor& motor)
{
    return kit::MotorDesc{JointDegreesToRadians(motor.targetVelocity), motor.force, motor.freeSpin != 0};
}

kit::SpringDesc ToKit(const JointSpring& spring)
{
    return kit::SpringDesc{spring.spring, spring.damper, JointDegreesToRadians(spring.targetPosition)};
}

kit::JointLimitPairDesc ToKit(const JointLimits& limits)
{
    kit::JointLimitPairDesc pair;
    pair.low = kit::JointLimitDesc{JointDegreesToRadians(limits.min), limits.minBounce, limits.minHardness};
    pair.high = kit::JointLimitDesc{JointDegreesToRadians(limits.max), limits.maxBounce, limits.maxHardness};
    if (pair.high.value < pair.low.value)
        std::swap(pair.low, pair.high);
    return pair;
}
