/*
 * Builds and frees the kit object and holds its global parameters, which start from fixed defaults
 * and change only through SetParameter. CreateSdk checks the descriptor, allocates without
 * throwing and keeps the caller's error stream; every refused call is then routed through
 * ReportError, which drops the message when no stream was given. ReleaseSdk frees all scenes
 * before the kit object itself. The remaining functions copy vectors, quaternions and poses
 * between the kit's math types and Bullet's, component by component.
 */
#include "Runtime/Dynamics/World/KitInternal.h"

#include <cmath>
#include <new>
#include <string>

namespace kit
{
namespace
{
// The library's own values where it has them: its restitution velocity threshold (held negated),
// its sleeping thresholds (held squared) and its default collision margin. It has no cap on
// angular velocity; 7 rad/s keeps thrown objects from spinning unnaturally fast.
std::array<float, static_cast<size_t>(Parameter::kCount)> DefaultParameters()
{
    std::array<float, static_cast<size_t>(Parameter::kCount)> values{};
    values[static_cast<size_t>(Parameter::kSkinWidth)] = 0.04f;
    values[static_cast<size_t>(Parameter::kSleepLinearVelocitySquared)] = 0.8f * 0.8f;
    values[static_cast<size_t>(Parameter::kSleepAngularVelocitySquared)] = 1.0f;
    values[static_cast<size_t>(Parameter::kBounceThreshold)] = -0.2f;
    values[static_cast<size_t>(Parameter::kMaxAngularVelocity)] = 7.0f;
    return values;
}

bool IsKnownParameter(Parameter parameter)
{
    const int value = static_cast<int>(parameter);
    // Index 0 and the values 5 and 6 name no enumerator, and kCount bounds the array, so an
    // unknown value never reaches the array in SetParameter or GetParameter.
    return value > 0 && value < static_cast<int>(Parameter::kCount) && value != 5 && value != 6;
}
} // namespace

bool IsValid(const SdkDesc& desc)
{
    // A power of two has one bit set, so clearing its lowest bit leaves 0: 65536 & 65535 is 0,
    // while 65537 & 65536 is not. Zero is refused first because 0 & (0 - 1) is also 0.
    const bool powerOfTwoPage = desc.hardwarePageSize != 0 && (desc.hardwarePageSize & (desc.hardwarePageSize - 1)) == 0;
    return powerOfTwoPage && desc.hardwareMaxPages != 0 && desc.hardwareMaxConvex != 0;
}

Sdk* CreateSdk(const SdkDesc& desc, ErrorStream* errors)
{
    if (!IsValid(desc))
    {
        if (errors != nullptr)
            errors->ReportError(kErrorInvalidParameter, "CreateSdk: invalid parameter (descriptor outside its limits)",
                                std::source_location::current().file_name(), std::source_location::current().line());
        return nullptr;
    }
    // The nothrow form returns null on failure, so running out of memory is reported to the stream
    // instead of throwing.
    Sdk* sdk = new (std::nothrow) Sdk;
    if (sdk == nullptr)
    {
        if (errors != nullptr)
            errors->ReportError(kErrorOutOfMemory, "CreateSdk: out of memory", std::source_location::current().file_name(),
                                std::source_location::current().line());
        return nullptr;
    }
    sdk->errors = errors;
    sdk->parameters = DefaultParameters();
    return sdk;
}

void ReleaseSdk(Sdk* sdk)
{
    if (sdk == nullptr)
        return;
    // The loop ends only if ReleaseScene takes the scene out of scenes; taking the back one each
    // time leaves the rest in place.
    while (!sdk->scenes.empty())
        ReleaseScene(*sdk, sdk->scenes.back());
    delete sdk;
}

void SetParameter(Sdk& sdk, Parameter parameter, float value)
{
    // NaN and the infinities are refused along with unknown parameters, and the stored value then
    // stays as it was.
    if (!IsKnownParameter(parameter) || !std::isfinite(value))
    {
        ReportInvalidParameter(sdk, "SetParameter");
        return;
    }
    sdk.parameters[static_cast<size_t>(parameter)] = value;
}

float GetParameter(const Sdk& sdk, Parameter parameter)
{
    // An unknown parameter reads as 0 and, unlike SetParameter, reports nothing.
    return IsKnownParameter(parameter) ? sdk.parameters[static_cast<size_t>(parameter)] : 0.0f;
}

void ReportError(const Sdk& sdk, int code, const char* message, const char* file, int line)
{
    if (sdk.errors != nullptr)
        sdk.errors->ReportError(code, message, file, line);
}

void ReportInvalidParameter(const Sdk& sdk, const char* call, std::source_location where)
{
    // The message is built into a local string so its c_str stays valid for the whole ReportError
    // call.
    const std::string message = std::string(call) + ": invalid parameter (unknown object, or not a finite number)";
    ReportError(sdk, kErrorInvalidParameter, message.c_str(), where.file_name(), static_cast<int>(where.line()));
}

btVector3 ToBullet(const Vector3f& v)
{
    return btVector3(v.x, v.y, v.z);
}

Vector3f FromBullet(const btVector3& v)
{
    return Vector3f(v.x(), v.y(), v.z());
}

btTransform ToBullet(const Pose& pose)
{
    // Bullet's quaternion takes x, y, z, w in that order, the same as the kit's fields; the
    // rotation is passed on without being normalized.
    return btTransform(btQuaternion(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w),
                       ToBullet(pose.position));
}

Pose FromBullet(const btTransform& transform)
{
    const btQuaternion q = transform.getRotation();
    return Pose{FromBullet(transform.getOrigin()), Quaternionf(q.x(), q.y(), q.z(), q.w())};
}

} // namespace kit
