#pragma once

#include "Runtime/Animation/AnimationCurve.h"

// Building and editing curves outside playback: smooth and looping slopes, key insertion and moves,
// loop closing, quaternion sign continuity, cutting to a frame range and merging a float curve into
// one component of a vector or quaternion curve. Every function that changes keys empties the cache.

// y / x per component, or zero when |x| is at most 0.00001.
template<class T>
T SafeDeltaDivide(const T& y, float x);

// Both slopes of one key from its neighbours; bias 0 averages the two segment slopes, 1 takes the
// incoming one, -1 the outgoing one. float and Quaternionf curves.
template<class T>
void RecalculateSplineSlope(AnimationCurveTpl<T>& curve, int key, float bias);

// The same for a curve whose last key closes a loop with key 0.
template<class T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int key, float bias);

// Adds the key (time, value) and smooths it and its neighbours; its index, or -1 when a key has that
// time.
int AddKeySmoothTangents(AnimationCurve& curve, float time, float value);

// Replaces key `index` (which must exist) by `key`; the key's new index, or -1 when a key with
// exactly that time exists (the moved key is then gone).
int MoveCurveKey(AnimationCurve& curve, int index, KeyframeTpl<float> key);

// Closes a loop: a key at frameCount / sampleRate with key 0's value, and loop slopes at both ends.
template<class T>
void AddLoopingFrame(AnimationCurveTpl<T>& curve, int frameCount, float sampleRate);

// Flips quaternions into the hemisphere of the key before them (starting from the last key).
void EnsureQuaternionContinuity(AnimationCurveQuat& curve);
void EnsureQuaternionContinuityLoopFrame(AnimationCurveQuat& curve);

// Derivative of HermiteInterpolate with respect to u.
template<class T>
T HermiteInterpolateDerived(float u, const T& p0, const T& m0, const T& m1, const T& p1);

// A key at `time` on the segment lhs .. rhs that leaves the segment's shape unchanged; outside the
// segment, the nearer key's value with zero slopes.
template<class T>
KeyframeTpl<T> CalculateInbetweenKey(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time);
template<class T>
KeyframeTpl<T> CalculateInbetweenKey(const AnimationCurveTpl<T>& curve, float time);

// Cuts the curve to the frames start .. end at a sample rate; the start frame becomes time 0.
template<class T>
void ClipAnimationCurve(AnimationCurveTpl<T>& curve, int startFrame, int endFrame, float sampleRate);

// Writes component `component` of the destination's values and slopes from the float curve, adding
// destination keys where the source has keys.
template<class T>
void CombineCurve(const AnimationCurve& source, int component, AnimationCurveTpl<T>& destination);
