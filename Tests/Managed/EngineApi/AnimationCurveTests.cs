using System;
using TavikEngine;
using TavikTests;

namespace EngineApiTests
{
    // Float curves that scripts build, edit and evaluate.
    public class AnimationCurveTests
    {
        static void AreKey(float time, float value, float inTangent, float outTangent, Keyframe key, string what)
        {
            Assert.AreEqual(time, key.time, what + " time");
            Assert.AreEqual(value, key.value, what + " value");
            Assert.AreEqual(inTangent, key.inTangent, what + " inTangent");
            Assert.AreEqual(outTangent, key.outTangent, what + " outTangent");
        }

        [Test]
        public void AddKeyAtATakenTimeIsRefused()
        {
            AnimationCurve curve = new AnimationCurve();
            Assert.AreEqual(0, curve.AddKey(1f, 5f), "first");
            Assert.AreEqual(-1, curve.AddKey(1f, 5f), "second");
            Assert.AreEqual(-1, curve.AddKey(new Keyframe(1f, 7f)), "a key at that time");
            Assert.AreEqual(1, curve.length, "length");
            Assert.AreEqual(0, curve.AddKey(new Keyframe(0f, 2f, 3f, 4f)), "before it");
            AreKey(0f, 2f, 3f, 4f, curve[0], "unchanged");
        }

        [Test]
        public void KeysSetTogetherAllStayAndComeBackSorted()
        {
            AnimationCurve curve = new AnimationCurve();
            curve.keys = new Keyframe[] { new Keyframe(1f, 2f), new Keyframe(1f, 3f) };
            Assert.AreEqual(2, curve.keys.Length, "two keys at one time");
            AnimationCurve unordered = new AnimationCurve(new Keyframe(2f, 20f), new Keyframe(0f, 0f), new Keyframe(1f, 10f));
            Keyframe[] keys = unordered.keys;
            Assert.AreEqual(0f, keys[0].time, "first");
            Assert.AreEqual(1f, keys[1].time, "second");
            Assert.AreEqual(2f, keys[2].time, "third");
            unordered.keys = null;
            Assert.AreEqual(0, unordered.length, "null empties");
            Assert.AreEqual(0, unordered.keys.Length, "no keys");
        }

        [Test]
        public void WrapModesReadBackAsTheCurveKeepsThem()
        {
            AnimationCurve curve = new AnimationCurve();
            Assert.AreEqual(WrapMode.ClampForever, curve.preWrapMode, "new");
            curve.preWrapMode = WrapMode.Once;
            Assert.AreEqual((WrapMode)8, curve.preWrapMode, "once");
            curve.preWrapMode = WrapMode.Loop;
            Assert.AreEqual((WrapMode)2, curve.preWrapMode, "loop");
            curve.postWrapMode = WrapMode.PingPong;
            Assert.AreEqual((WrapMode)4, curve.postWrapMode, "ping-pong");
        }

        [Test]
        public void KeyIndicesOutsideTheKeysRaise()
        {
            AnimationCurve curve = new AnimationCurve(new Keyframe(0f, 1f), new Keyframe(1f, 2f));
            IndexOutOfRangeException raised = Assert.Throws<IndexOutOfRangeException>(() => { Keyframe key = curve[curve.length]; }, "indexer");
            Assert.AreEqual(new IndexOutOfRangeException("").Message, raised.Message, "empty message");
            Assert.Throws<IndexOutOfRangeException>(() => curve.RemoveKey(-1), "RemoveKey");
            Assert.Throws<IndexOutOfRangeException>(() => curve.MoveKey(2, new Keyframe(3f, 3f)), "MoveKey");
            Assert.Throws<IndexOutOfRangeException>(() => curve.SmoothTangents(-1, 0f), "SmoothTangents");
            Assert.AreEqual(2, curve.length, "nothing changed");
            curve.RemoveKey(0);
            AreKey(1f, 2f, 0f, 0f, curve[0], "the other key");
        }

        [Test]
        public void LinearAndEaseInOutBuildTheirTwoKeys()
        {
            AnimationCurve line = AnimationCurve.Linear(0f, 0f, 2f, 4f);
            AreKey(0f, 0f, 0f, 2f, line[0], "start");
            AreKey(2f, 4f, 2f, 0f, line[1], "end");
            Assert.AreEqual(2f, line.Evaluate(1f), "middle");
            AnimationCurve ease = AnimationCurve.EaseInOut(0f, 0f, 2f, 4f);
            AreKey(0f, 0f, 0f, 0f, ease[0], "ease start");
            AreKey(2f, 4f, 0f, 0f, ease[1], "ease end");
            Assert.AreEqual(2f, ease.Evaluate(1f), "ease middle");
            Assert.AreEqual(0f, ease.Evaluate(-5f), "clamped before");
            Assert.AreEqual(4f, ease.Evaluate(5f), "clamped after");
        }

        [Test]
        public void KeyModeReadsZero()
        {
            Keyframe key = new Keyframe(1f, 2f);
            key.keyMode = 3;
            Assert.AreEqual(0, key.keyMode, "keyMode");
            Assert.AreEqual(0f, key.inTangent, "inTangent");
            Assert.AreEqual(0f, key.outTangent, "outTangent");
        }

        [Test]
        public void EditsMoveSmoothAndEvaluate()
        {
            AnimationCurve curve = new AnimationCurve(new Keyframe(0f, 0f), new Keyframe(1f, 1f), new Keyframe(3f, 5f));
            curve.SmoothTangents(1, 0f);
            Assert.AreEqual(1.5f, curve[1].outTangent, "smoothed");
            curve.SmoothTangents(1, 1f);
            Assert.AreEqual(1f, curve[1].inTangent, "incoming");
            Assert.AreEqual(2, curve.MoveKey(0, new Keyframe(4f, 9f)), "moved to the end");
            Assert.AreEqual(9f, curve.Evaluate(10f), "the moved key ends the curve");
            Assert.AreEqual(1, curve.AddKey(2f, 3f), "between the keys at 1 and 3");
            Assert.AreEqual(3f, curve.Evaluate(2f), "on the key");
        }

        [Test]
        public void CurvesWithoutASegmentEvaluateToTheirKey()
        {
            AnimationCurve none = new AnimationCurve();
            Assert.AreEqual(0f, none.Evaluate(1f), "no key");
            AnimationCurve one = new AnimationCurve(new Keyframe(2f, 6f));
            one.postWrapMode = WrapMode.Loop;
            Assert.AreEqual(6f, one.Evaluate(0f), "before");
            Assert.AreEqual(6f, one.Evaluate(9f), "after");
            Assert.AreEqual(6f, one.Evaluate(float.PositiveInfinity), "at infinity");
        }
    }
}
