#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <cstdint>
#include <vector>

// One key of a curve: the value at a time and the slopes arriving at and leaving it.
template<class T>
struct KeyframeTpl
{
    float time = 0.0f;
    T value{};
    T inSlope{};
    T outSlope{};

    static const char* GetTypeString() { return "Keyframe"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

// A curve's stored keys and wrap modes (0 ping-pong, 1 repeat, 2 clamp). Evaluation comes with
// animation playback; until then the curve only keeps what it loads.
template<class T>
class AnimationCurveTpl
{
public:
    using Keyframe = KeyframeTpl<T>;
    enum WrapMode : int32_t
    {
        kPingPong = 0,
        kRepeat = 1,
        kClamp = 2,
    };

    static const char* GetTypeString() { return "AnimationCurve"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.TransferWithTypeString(m_Curve, "m_Curve", "set", kMetaHideInEditor);
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", kMetaHideInEditor);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", kMetaHideInEditor);
    }

    // Keys in time order.
    std::vector<Keyframe> m_Curve;
    int32_t m_PreInfinity = kClamp;
    int32_t m_PostInfinity = kClamp;
};

using AnimationCurve = AnimationCurveTpl<float>;
