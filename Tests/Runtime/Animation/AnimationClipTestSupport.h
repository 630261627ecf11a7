/*
 * Helpers shared by the clip tests: a unique pointer that frees clips through DestroyObject, a
 * factory that registers classes before producing a clip, and a recorder that collects did-modify
 * callbacks while it is installed.
 */
#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

struct ClipDestroyer
{
    // Frees through DestroyObject rather than delete.
    void operator()(Object* object) const { DestroyObject(object); }
};
using ClipPtr = std::unique_ptr<AnimationClip, ClipDestroyer>;

inline ClipPtr MakeClip()
{
    // Classes are registered before Object::Produce is asked for the clip class.
    EnsureClassesRegistered();
    return ClipPtr(static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kCreateObjectDefault)));
}

// Records every did-modify call while installed; uninstalls itself.
struct ClipCallbackRecorder
{
    struct Call
    {
        AnimationClip* clip;
        AnimationClipUserList* users;
    };

    ClipCallbackRecorder()
    {
        // Calls is one static list shared by every recorder, so it is cleared before this
        // recorder's callback is installed.
        Calls().clear();
        AnimationClip::SetDidModifyClipCallback(&Record);
    }
    // Sets the callback to null rather than restoring an earlier one, so only one recorder should
    // be live at a time.
    ~ClipCallbackRecorder() { AnimationClip::SetDidModifyClipCallback(nullptr); }

    static std::vector<Call>& Calls()
    {
        static std::vector<Call> calls;
        return calls;
    }
    static void Record(AnimationClip* clip, AnimationClipUserList& users) { Calls().push_back({clip, &users}); }
};
