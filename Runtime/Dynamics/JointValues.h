#pragma once

#include "Runtime/Dynamics/World/KitTypes.h"

#include <cstdint>
#include <limits>

// The value records of the joints, kept in degrees and handed to the kit in radians.
inline constexpr float kJointPi = 3.1415927f;

inline float JointDegreesToRadians(float degrees)
{
    return degrees / 360.0f * 2.0f * kJointPi;
}

inline float JointRadiansToDegrees(float radians)
{
    return radians * 0.5f / kJointPi * 360.0f;
}

// An infinite break limit reaches the kit as the largest finite float.
inline float JointBreakLimit(float limit)
{
    return limit == std::numeric_limits<float>::infinity() ? std::numeric_limits<float>::max() : limit;
}

// A spring: its constant, its damping and the target it pulls towards (a hinge's angle in degrees).
struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;

    static const char* GetTypeString() { return "JointSpring"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", 2048);
        transfer.Transfer(damper, "damper", 2048);
        transfer.Transfer(targetPosition, "targetPosition", 2048);
    }
};

// A motor: the velocity it drives towards (degrees per second), the most force it may use, and
// whether it spins freely instead of braking a faster joint.
struct JointMotor
{
    float targetVelocity = 0.0f;
    float force = 0.0f;
    int32_t freeSpin = 0;

    static const char* GetTypeString() { return "JointMotor"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", 2048);
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", 256);
    }
};

// Angle limits in degrees with their bounciness, in the order of the kit's limit pair: low
// value, restitution and hardness, then the high ones. The hardness values are not stored.
struct JointLimits
{
    float min = 0.0f;
    float minBounce = 0.0f;
    float minHardness = 0.0f;
    float max = 0.0f;
    float maxBounce = 0.0f;
    float maxHardness = 0.0f;

    static const char* GetTypeString() { return "JointLimits"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min", 2048);
        transfer.Transfer(max, "max", 2048);
        transfer.Transfer(minBounce, "minBounce", 2048);
        transfer.Transfer(maxBounce, "maxBounce", 2048);
    }
};

// A limit that bounces and, with a spring above 0, gives way softly: an angle in degrees, or a
// distance for the linear limit.
struct SoftJointLimit
{
    float limit = 0.0f;
    float bouncyness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;

    static const char* GetTypeString() { return "SoftJointLimit"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit", 2048);
        transfer.Transfer(bouncyness, "bouncyness", 2048);
        transfer.Transfer(spring, "spring", 2048);
        transfer.Transfer(damper, "damper", 2048);
    }
};

// A drive: mode bits 1 (towards the target position or rotation) and 2 (towards the target
// velocity), its spring, damper and the most force it may use.
struct JointDrive
{
    int32_t mode = 0;
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = 0.0f;

    static const char* GetTypeString() { return "JointDrive"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(mode, "mode", 2048);
        transfer.Transfer(positionSpring, "positionSpring", 2048);
        transfer.Transfer(positionDamper, "positionDamper", 2048);
        transfer.Transfer(maximumForce, "maximumForce", 2048);
    }
};

kit::MotorDesc ToKit(const JointMotor& motor);
kit::SpringDesc ToKit(const JointSpring& spring);
// Both values in radians, the whole low and high sides swapped when they come out upside down.
kit::JointLimitPairDesc ToKit(const JointLimits& limits);
// An angular limit: the value in radians.
kit::SoftLimitDesc ConvertSoftLimit(const SoftJointLimit& limit);
// A linear limit: the value as it stands.
kit::SoftLimitDesc ToKit(const SoftJointLimit& limit);
kit::DriveDesc ToKit(const JointDrive& drive);
