using System;
using System.Reflection;
using TavikEngine;
using TavikTests;

namespace AnimationTests
{
    // Animation components and their states as scripts drive them.
    public class AnimationTests
    {
        static Animation Animated(out AnimationClip clip)
        {
            GameObject gameObject = NativeScene.CreateTransform("Animated").gameObject;
            Animation animation = (Animation)gameObject.AddComponent("Animation");
            clip = new AnimationClip();
            clip.name = "Walk";
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0F, 0F, 2F, 1F));
            animation.AddClip(clip, "Walk");
            return animation;
        }

        [Test]
        public void TheComponentIsReachedFromItsGameObjectAndSharesAWholeClipAddedUnderItsName()
        {
            AnimationClip clip;
            Animation animation = Animated(out clip);
            Assert.AreSame(animation, animation.gameObject.animation, "game object getter");
            Assert.AreSame(animation, animation.transform.animation, "component getter");
            Assert.AreEqual(1, animation.GetClipCount(), "clip count");
            Assert.AreSame(clip, animation.GetClip("Walk"), "the whole clip under its own name is shared");
            NativeScene.DestroyGameObjectOf(animation.transform);
        }

        [Test]
        public void HandlesOfOneStateDifferYetCompareEqual()
        {
            AnimationClip clip;
            Animation animation = Animated(out clip);
            AnimationState first = animation["Walk"];
            AnimationState second = animation["Walk"];
            Assert.IsFalse(object.ReferenceEquals(first, second), "two handles");
            Assert.IsTrue(first == second, "equal");
            Assert.IsNull(animation["Nobody"], "no such state");
            int count = 0;
            foreach (AnimationState state in animation)
            {
                Assert.IsTrue(state == first, "the enumerated state");
                count++;
            }
            Assert.AreEqual(1, count, "states enumerated");
            NativeScene.DestroyGameObjectOf(animation.transform);
        }

        [Test]
        public void StateIndicesOutsideTheStatesRaise()
        {
            AnimationClip clip;
            Animation animation = Animated(out clip);
            MethodInfo atIndex = typeof(Animation).GetMethod("INTERNAL_CALL_GetStateAtIndex",
                                                             BindingFlags.NonPublic | BindingFlags.Static);
            foreach (int index in new int[] { -1, 1 })
            {
                TargetInvocationException raised = Assert.Throws<TargetInvocationException>(
                    () => atIndex.Invoke(null, new object[] { animation, index }), "index " + index);
                Assert.AreEqual("Animation State out of bounds!", raised.InnerException.Message, "index " + index);
            }
            NativeScene.DestroyGameObjectOf(animation.transform);
        }

        [Test]
        public void NormalizedSpeedAndTimeScaleByTheLength()
        {
            AnimationClip clip;
            Animation animation = Animated(out clip);
            AnimationState state = animation["Walk"];
            Assert.AreEqual(2F, state.length, "length");
            state.normalizedSpeed = 1F;
            Assert.AreEqual(2F, state.speed, "speed");
            state.time = 3F;
            Assert.AreEqual(1.5F, state.normalizedTime, "normalized time");
            state.normalizedTime = 0.25F;
            Assert.AreEqual(0.5F, state.time, "time");
            NativeScene.DestroyGameObjectOf(animation.transform);
        }

        // Every route to a state's time, speed, weight and fades refuses a value that is not finite with one
        // line naming the state, the property and the value; the state keeps its values and plays on.
        [Test]
        public void ValuesThatAreNotFiniteAreRefusedAndTheStateKeepsItsValues()
        {
            const float nan = float.NaN;
            const float infinity = float.PositiveInfinity;
            foreach (double frame in new double[] { 0.033, 0.0165 })
            {
                AnimationClip clip;
                Animation animation = Animated(out clip);
                AnimationState state = animation["Walk"];
                NativeClock.ResetTime();
                animation.Play("Walk");
                state.time = 0.5F;
                state.speed = 2F;
                state.weight = 0.25F;
                NativeLog.TakeReports();
                var cases = new[] {
                    new { Name = "time = NaN", Set = (Action)(() => state.time = nan), Line = "time of 'Walk' cannot be nan; it stays 0.5" },
                    new { Name = "time = Infinity", Set = (Action)(() => state.time = infinity), Line = "time of 'Walk' cannot be inf; it stays 0.5" },
                    new { Name = "normalizedTime = NaN", Set = (Action)(() => state.normalizedTime = nan), Line = "time of 'Walk' cannot be nan; it stays 0.5" },
                    new { Name = "speed = NaN", Set = (Action)(() => state.speed = nan), Line = "speed of 'Walk' cannot be nan; it stays 2" },
                    new { Name = "speed = Infinity", Set = (Action)(() => state.speed = infinity), Line = "speed of 'Walk' cannot be inf; it stays 2" },
                    new { Name = "normalizedSpeed = NaN", Set = (Action)(() => state.normalizedSpeed = nan), Line = "speed of 'Walk' cannot be nan; it stays 2" },
                    new { Name = "weight = NaN", Set = (Action)(() => state.weight = nan), Line = "weight of 'Walk' cannot be nan; it stays 0.25" },
                    new { Name = "weight = Infinity", Set = (Action)(() => state.weight = infinity), Line = "weight of 'Walk' cannot be inf; it stays 0.25" },
                    new { Name = "Blend to the weight over NaN", Set = (Action)(() => animation.Blend("Walk", 0.25F, nan)), Line = "fade length of 'Walk' cannot be nan; it stays 0" },
                    new { Name = "Blend to NaN", Set = (Action)(() => animation.Blend("Walk", nan, 0.3F)), Line = "weight target of 'Walk' cannot be nan; it stays 0.25" },
                };
                foreach (var c in cases)
                {
                    c.Set();
                    string reports = NativeLog.TakeReports();
                    string line = "AnimationState." + c.Line;
                    Assert.IsTrue(reports.IndexOf(line, StringComparison.Ordinal) >= 0 &&
                                  reports.IndexOf("AnimationState.", reports.IndexOf(line, StringComparison.Ordinal) + 1, StringComparison.Ordinal) < 0,
                                  c.Name + ": one line, log held <" + reports + ">");
                }
                Assert.AreEqual(0.5F, state.time, "time");
                Assert.AreEqual(2F, state.speed, "speed");
                Assert.AreEqual(0.25F, state.weight, "weight");
                NativeScene.UpdateAnimation(animation, frame);
                float played = (float)(0.5 + 2.0 * frame);
                Assert.IsTrue(Math.Abs(state.time - played) < 1e-5F, "plays on at " + frame + ": time " + state.time);
                float x = animation.transform.localPosition.x;
                Assert.IsFalse(float.IsNaN(x) || float.IsInfinity(x), "the pose at " + frame + " is " + x);
                NativeScene.DestroyGameObjectOf(animation.transform);
            }
        }

        [Test]
        public void PlayingCrossFadingAndQueueingThroughScripts()
        {
            AnimationClip clip;
            Animation animation = Animated(out clip);
            Assert.IsTrue(animation.Play("Walk"), "play");
            Assert.IsTrue(animation.isPlaying, "playing");
            Assert.IsTrue(animation.IsPlaying("Walk"), "by name");
            AnimationState queued = animation.PlayQueued("Walk");
            Assert.AreEqual("Walk - Queued Clone", queued.name, "queued clone");
            Assert.IsFalse(queued.enabled, "waits");
            animation.Stop();
            Assert.IsFalse(animation.isPlaying, "stopped");
            animation.wrapMode = WrapMode.Loop;
            Assert.AreEqual(WrapMode.Loop, animation["Walk"].wrapMode, "the states take the wrap mode");
            NativeScene.DestroyGameObjectOf(animation.transform);
        }

        [Test]
        public void CrossFadeWithoutALengthFadesOverThreeTenthsOfASecond()
        {
            AnimationClip clip;
            Animation animation = Animated(out clip);
            animation.AddClip(clip, "Run");
            NativeClock.ResetTime();
            animation.Play("Run");
            animation.CrossFade("Walk");
            NativeScene.UpdateAnimation(animation, 0.15);
            Assert.IsTrue(Math.Abs(animation["Walk"].weight - 0.5F) < 1e-4F, "half way in, not " + animation["Walk"].weight);
            Assert.IsTrue(animation["Run"].enabled, "still fading out");
            NativeScene.UpdateAnimation(animation, 0.31);
            Assert.AreEqual(1F, animation["Walk"].weight, "faded in");
            Assert.IsFalse(animation["Run"].enabled, "faded out and stopped");
            NativeScene.DestroyGameObjectOf(animation.transform);
        }

        static void DropHandles(Animation animation, int count)
        {
            for (int i = 0; i < count; ++i)
                Assert.IsNotNull(animation["Walk"], "handle " + i);
        }

        static void Collect()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            NativeRecords.RunQueuedReleases();
        }

        [Test]
        public void DroppedStateHandlesAreReleasedThroughTheMainThreadUnderCollections()
        {
            for (int round = 0; round < 20; ++round)
            {
                AnimationClip clip;
                Animation animation = Animated(out clip);
                AnimationState kept = animation["Walk"];
                DropHandles(animation, 50);
                Collect();
                // The collector scans stacks conservatively: a stray handle or two may survive a collection.
                Assert.IsTrue(NativeRecords.ScriptReferences(kept) < 5, "dropped handles released, round " + round);
                animation.gameObject.active = false;
                DropHandles(animation, 10);
                Collect();
                Assert.AreEqual("", kept.name, "released by the animation, round " + round);
                NativeScene.DestroyGameObjectOf(animation.transform);
                Collect();
                Assert.IsTrue(NativeRecords.ScriptReferences(kept) >= 1, "still held, round " + round);
            }
            Collect();
        }

        [Test]
        public void AHeldStateOfADeactivatedAnimationHasNoClipOrName()
        {
            AnimationClip clip;
            Animation animation = Animated(out clip);
            AnimationState held = animation["Walk"];
            animation.gameObject.active = false;
            Assert.IsNull(held.clip, "clip");
            Assert.AreEqual("", held.name, "name");
            held.weight = 0.5F;
            Assert.AreEqual(0.5F, held.weight, "still readable and writable");
            NativeScene.DestroyGameObjectOf(animation.transform);
        }

        // Calls that reach the component only through the binding: each changes what its name says, and
        // each resolves its receiver (a destroyed component raises).
        [Test]
        public void BindingCallsActOnTheComponent()
        {
            string[] names = { "CrossFadeQueued", "RemoveClip(clip)", "RemoveClip(name)", "playAutomatically",
                               "animatePhysics", "Rewind(name)", "Rewind()", "SyncLayer", "Stop(name)",
                               "blendMode" };
            Action<Animation, AnimationClip>[] calls = {
                (a, c) => {
                    a.Play("Walk");
                    AnimationState queued = a.CrossFadeQueued("Walk", 0.2F, QueueMode.AfterOthers);
                    Assert.AreEqual("Walk - Queued Clone", queued.name, "a queued clone");
                    int states = 0;
                    foreach (AnimationState state in a)
                        ++states;
                    Assert.AreEqual(2, states, "beside the state it copies");
                },
                (a, c) => {
                    a.RemoveClip(c);
                    Assert.AreEqual(0, a.GetClipCount());
                    Assert.IsNull(a["Walk"]);
                },
                (a, c) => {
                    a.RemoveClip("Walk");
                    Assert.AreEqual(0, a.GetClipCount());
                    Assert.IsNull(a["Walk"]);
                },
                (a, c) => {
                    a.playAutomatically = false;
                    Assert.IsFalse(a.playAutomatically);
                    a.playAutomatically = true;
                    Assert.IsTrue(a.playAutomatically);
                },
                (a, c) => {
                    a.animatePhysics = true;
                    Assert.IsTrue(a.animatePhysics);
                    a.animatePhysics = false;
                    Assert.IsFalse(a.animatePhysics);
                },
                (a, c) => {
                    a["Walk"].time = 1.5F;
                    a.Rewind("Walk");
                    Assert.AreEqual(0F, a["Walk"].time);
                },
                (a, c) => {
                    a["Walk"].time = 1.5F;
                    a.Rewind();
                    Assert.AreEqual(0F, a["Walk"].time);
                },
                (a, c) => {
                    a.AddClip(c, "Run");
                    foreach (string state in new[] { "Walk", "Run" })
                    {
                        a[state].enabled = true;
                        a[state].weight = 1F;
                    }
                    a["Run"].time = 1F;
                    a.SyncLayer(0);
                    NativeClock.ResetTime();
                    NativeScene.UpdateAnimation(a, 0.01);
                    Assert.IsTrue(Math.Abs(a["Walk"].time - a["Run"].time) < 1e-4F,
                                  "in step: " + a["Walk"].time + " and " + a["Run"].time);
                    Assert.IsTrue(a["Walk"].time > 0.4F, "at the mean time");
                },
                (a, c) => {
                    a.AddClip(c, "Run");
                    a.Play("Walk");
                    a["Run"].enabled = true;
                    a["Walk"].time = 1F;
                    a.Stop("Walk");
                    Assert.IsFalse(a.IsPlaying("Walk"), "the named state stops");
                    Assert.AreEqual(0F, a["Walk"].time, "and goes back to its start");
                    Assert.IsTrue(a.IsPlaying("Run"), "the other plays on");
                },
                (a, c) => {
                    // An additive state adds its change since its first key to where the target stands;
                    // a blended one sets the value.
                    AnimationState walk = a["Walk"];
                    walk.enabled = true;
                    walk.weight = 1F;
                    walk.time = 1F;
                    walk.blendMode = AnimationBlendMode.Additive;
                    Assert.AreEqual(AnimationBlendMode.Additive, walk.blendMode);
                    a.transform.localPosition = new Vector3(3F, 0F, 0F);
                    a.Sample();
                    Assert.IsTrue(Math.Abs(a.transform.localPosition.x - 3.5F) < 1e-5F,
                                  "added: " + a.transform.localPosition.x);
                    walk.blendMode = AnimationBlendMode.Blend;
                    a.Sample();
                    Assert.IsTrue(Math.Abs(a.transform.localPosition.x - 0.5F) < 1e-5F,
                                  "set: " + a.transform.localPosition.x);
                },
            };
            for (int i = 0; i < calls.Length; ++i)
            {
                AnimationClip clip;
                Animation animation = Animated(out clip);
                try
                {
                    calls[i](animation, clip);
                }
                catch (AssertionException failure)
                {
                    throw new AssertionException(names[i] + ": " + failure.Message);
                }
                NativeScene.DestroyGameObjectOf(animation.transform);
                Assert.Throws<NullReferenceException>(() => calls[i](animation, clip));
            }
        }
    }
}
