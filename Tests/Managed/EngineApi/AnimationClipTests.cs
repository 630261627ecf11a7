using System;
using TavikEngine;
using TavikTests;

// A script component whose top-level float a clip drives; the float inside its settings is not driven.
public class PosedScript : MonoBehaviour
{
    public float speed = 1F;
    public PosedSettings settings = new PosedSettings();
}

[Serializable]
public class PosedSettings
{
    public float depth = 1F;
}

namespace AnimationTests
{
    // A script class without a script asset (the test host makes assets for global classes only).
    public class UnlistedScript : MonoBehaviour
    {
        public float speed;
    }

    // Clips and events that scripts build, and posing a game object from a clip.
    public class AnimationClipTests
    {
        static void Logged(string message, string what)
        {
            string reports = NativeLog.TakeReports();
            Assert.IsTrue(reports.IndexOf(message, StringComparison.Ordinal) >= 0, what + ": log held <" + reports + ">");
        }

        [Test]
        public void ANewClipIsEmptyAtSixtyFrames()
        {
            AnimationClip clip = new AnimationClip();
            Assert.AreEqual(float.NegativeInfinity, clip.length, "length");
            Assert.AreEqual(60F, clip.frameRate, "frame rate");
        }

        [Test]
        public void SetCurveAddsAndANullCurveRemoves()
        {
            AnimationClip clip = new AnimationClip();
            clip.SetCurve("Arm", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0.5F, 0F, 2F, 1F));
            Assert.AreEqual(2F, clip.length, "the end of the range");
            clip.SetCurve("Arm", typeof(Light), "m_Intensity", AnimationCurve.Linear(0F, 0F, 3F, 1F));
            Assert.AreEqual(3F, clip.length, "a float curve");
            clip.SetCurve("Arm", typeof(Light), "m_Intensity", null);
            Assert.AreEqual(2F, clip.length, "removed");
            clip.ClearCurves();
            Assert.AreEqual(float.NegativeInfinity, clip.length, "cleared");
        }

        [Test]
        public void SetCurveRefusesANullTypeAndAScriptWithoutAsset()
        {
            AnimationClip clip = new AnimationClip();
            AnimationCurve curve = AnimationCurve.Linear(0F, 0F, 1F, 1F);
            Assert.Throws<NullReferenceException>(() => clip.SetCurve("", null, "speed", curve), "null type");
            NativeLog.TakeReports();
            clip.SetCurve("", typeof(UnlistedScript), "speed", curve);
            Logged("The script class couldn't be found", "script without asset");
            Assert.AreEqual(float.NegativeInfinity, clip.length, "nothing changed");
        }

        [Test]
        public void ANewEventIsEmptyAndTheClipKeepsACopy()
        {
            AnimationEvent evt = new AnimationEvent();
            Assert.AreEqual(0F, evt.time, "time");
            Assert.AreEqual("", evt.functionName, "function name");
            Assert.AreEqual("", evt.data, "data");
            Assert.AreEqual((SendMessageOptions)0, evt.messageOptions, "options");

            AnimationClip clip = new AnimationClip();
            evt.time = 1.5F;
            evt.functionName = "Step";
            clip.AddEvent(evt);
            evt.time = 4F;
            Assert.AreEqual(1.5F, clip.length, "the clip's event stayed at its time");
            Assert.AreEqual(4F, evt.time, "the script's event changed");
        }

        [Test]
        public void SampleAnimationPosesTransformsAndTopLevelScriptFloats()
        {
            GameObject root = NativeScene.CreateTransform("Posed").gameObject;
            GameObject arm = NativeScene.CreateTransform("Arm").gameObject;
            arm.transform.parent = root.transform;
            PosedScript script = (PosedScript)root.AddComponent("PosedScript");

            AnimationClip clip = new AnimationClip();
            clip.SetCurve("Arm", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0F, 0F, 1F, 2F));
            clip.SetCurve("", typeof(PosedScript), "speed", AnimationCurve.Linear(0F, 0F, 1F, 10F));
            clip.SetCurve("", typeof(PosedScript), "settings.depth", AnimationCurve.Linear(0F, 0F, 1F, 10F));
            root.SampleAnimation(clip, 0.5F);

            Assert.AreEqual(1F, arm.transform.localPosition.x, "position");
            Assert.AreEqual(5F, script.speed, "top-level script float");
            Assert.AreEqual(1F, script.settings.depth, "nested script float");

            root.SampleAnimation(clip, 3F);
            Assert.AreEqual(2F, arm.transform.localPosition.x, "clamped at the end");
            NativeScene.DestroyGameObjectOf(root.transform);
        }

        [Test]
        public void PlayAndStopAnimationOnlyLog()
        {
            NativeLog.TakeReports();
            GameObject gameObject = NativeScene.CreateTransform("Player").gameObject;
            gameObject.PlayAnimation(new AnimationClip());
            Logged("gameObject.PlayAnimation(); is not supported anymore. Use animation.Stop();", "PlayAnimation");
            gameObject.StopAnimation();
            Logged("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();", "StopAnimation");
            NativeScene.DestroyGameObjectOf(gameObject.transform);
        }
    }
}
