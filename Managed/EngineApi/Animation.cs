using System;
using System.Collections;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // Which states a play stops: those of the played state's layer, or all.
    public enum PlayMode
    {
        SameLayer = 0,
        AllLayers = 4,
    }

    // Whether a queued play waits for the other states to finish or starts at once.
    public enum QueueMode
    {
        AfterOthers = 0,
        AtOnce = 2,
    }

    public enum AnimationBlendMode
    {
        Blend = 0,
        Additive = 1,
    }

    // Plays, blends, cross-fades and queues the clips of its game object.
    public sealed partial class Animation : Behaviour, IEnumerable
    {
        const float DefaultFadeLength = 0.3F;

        public void Stop() { INTERNAL_CALL_Stop(this); }
        public void Stop(string name) { Internal_StopByName(name); }
        void Internal_StopByName(string name) { INTERNAL_CALL_Internal_StopByName(this, name); }
        public void Rewind(string name) { Internal_RewindByName(name); }
        void Internal_RewindByName(string name) { INTERNAL_CALL_Internal_RewindByName(this, name); }
        public void Rewind() { INTERNAL_CALL_Rewind(this); }
        public void Sample() { INTERNAL_CALL_Sample(this); }
        public bool IsPlaying(string name) { return INTERNAL_CALL_IsPlaying(this, name); }

        public bool Play() { return Play(PlayMode.SameLayer); }
        public bool Play(PlayMode mode) { return PlayDefaultAnimation(mode); }
        public bool Play(string animation, PlayMode mode) { return INTERNAL_CALL_Play(this, animation, mode); }
        public bool Play(string animation) { return INTERNAL_CALL_Play(this, animation, PlayMode.SameLayer); }
        public bool PlayWithMode(PlayMode mode) { return PlayDefaultAnimation(mode); }
        public bool PlayNamedWithMode(string animation, PlayMode mode) { return Play(animation, mode); }
        bool PlayDefaultAnimation(PlayMode mode) { return INTERNAL_CALL_PlayDefaultAnimation(this, mode); }

        public void CrossFade(string animation, float fadeLength, PlayMode mode)
        {
            INTERNAL_CALL_CrossFade(this, animation, fadeLength, mode);
        }
        public void CrossFade(string animation, float fadeLength) { CrossFade(animation, fadeLength, PlayMode.SameLayer); }
        public void CrossFade(string animation) { CrossFade(animation, DefaultFadeLength, PlayMode.SameLayer); }

        public void Blend(string animation, float targetWeight, float fadeLength)
        {
            INTERNAL_CALL_Blend(this, animation, targetWeight, fadeLength);
        }
        public void Blend(string animation, float targetWeight) { Blend(animation, targetWeight, DefaultFadeLength); }
        public void Blend(string animation) { Blend(animation, 1.0F, DefaultFadeLength); }

        public AnimationState CrossFadeQueued(string animation, float fadeLength, QueueMode queue, PlayMode mode)
        {
            return INTERNAL_CALL_CrossFadeQueued(this, animation, fadeLength, queue, mode);
        }
        public AnimationState CrossFadeQueued(string animation, float fadeLength, QueueMode queue)
        {
            return CrossFadeQueued(animation, fadeLength, queue, PlayMode.SameLayer);
        }
        public AnimationState CrossFadeQueued(string animation, float fadeLength)
        {
            return CrossFadeQueued(animation, fadeLength, QueueMode.AfterOthers, PlayMode.SameLayer);
        }
        public AnimationState CrossFadeQueued(string animation)
        {
            return CrossFadeQueued(animation, DefaultFadeLength, QueueMode.AfterOthers, PlayMode.SameLayer);
        }

        public AnimationState PlayQueued(string animation, QueueMode queue, PlayMode mode)
        {
            return INTERNAL_CALL_PlayQueued(this, animation, queue, mode);
        }
        public AnimationState PlayQueued(string animation, QueueMode queue) { return PlayQueued(animation, queue, PlayMode.SameLayer); }
        public AnimationState PlayQueued(string animation) { return PlayQueued(animation, QueueMode.AfterOthers, PlayMode.SameLayer); }

        // The whole clip: from the smallest to the largest frame.
        public void AddClip(AnimationClip clip, string newName) { AddClip(clip, newName, Int32.MinValue, Int32.MaxValue); }
        public void AddClip(AnimationClip clip, string newName, int firstFrame, int lastFrame)
        {
            AddClip(clip, newName, firstFrame, lastFrame, false);
        }
        public void AddClip(AnimationClip clip, string newName, int firstFrame, int lastFrame, bool addLoopFrame)
        {
            INTERNAL_CALL_AddClip(this, clip, newName, firstFrame, lastFrame, addLoopFrame);
        }

        public void RemoveClip(AnimationClip clip) { INTERNAL_CALL_RemoveClip(this, clip); }
        public void RemoveClip(string clipName) { RemoveClip2(clipName); }
        void RemoveClip2(string clipName) { INTERNAL_CALL_RemoveClip2(this, clipName); }
        public int GetClipCount() { return INTERNAL_CALL_GetClipCount(this); }
        public void SyncLayer(int layer) { INTERNAL_CALL_SyncLayer(this, layer); }

        public AnimationState this[string name]
        {
            get { return GetState(name); }
        }
        AnimationState GetState(string name) { return INTERNAL_CALL_GetState(this, name); }

        public AnimationClip GetClip(string name)
        {
            AnimationState state = GetState(name);
            if (state)
                return state.clip;
            return null;
        }

        internal AnimationState GetStateAtIndex(int index) { return INTERNAL_CALL_GetStateAtIndex(this, index); }
        internal int GetStateCount() { return INTERNAL_CALL_GetStateCount(this); }

        public IEnumerator GetEnumerator() { return new Enumerator(this); }

        // Walks the states in the component's order.
        sealed class Enumerator : IEnumerator
        {
            readonly Animation m_Outer;
            int m_CurrentIndex = -1;

            internal Enumerator(Animation outer) { m_Outer = outer; }

            public object Current { get { return m_Outer.GetStateAtIndex(m_CurrentIndex); } }

            public bool MoveNext()
            {
                int count = m_Outer.GetStateCount();
                m_CurrentIndex++;
                return m_CurrentIndex < count;
            }

            public void Reset() { m_CurrentIndex = -1; }
        }
    }

    // The playback state of one clip in an animation; handles of one state compare equal.
    public sealed partial class AnimationState : RefCounted
    {
        public void AddMixingTransform(Transform mix) { AddMixingTransform(mix, true); }
        public void AddMixingTransform(Transform mix, bool recursive) { INTERNAL_CALL_AddMixingTransform(this, mix, recursive); }
    }
}
