using System;
using System.Collections;
using TavikEngine;
using TavikTests;

namespace ObjectTests
{
    public class BehaviourTests
    {
        static ActivationRecorder Recorded(GameObject holder)
        {
            ActivationRecorder recorder = (ActivationRecorder)holder.AddComponent(typeof(ActivationRecorder));
            ActivationRecorder.Take();
            return recorder;
        }

        [Test]
        public void EnabledCallsOnEnableAndOnDisableOnlyWhenTheStateChanges()
        {
            GameObject holder = new GameObject("holder");
            ActivationRecorder recorder = Recorded(holder);
            Assert.IsTrue(recorder.enabled);

            recorder.enabled = false;
            Assert.IsFalse(recorder.enabled);
            Assert.AreEqual("holder OnDisable", ActivationRecorder.Take());
            recorder.enabled = false;
            Assert.AreEqual("", ActivationRecorder.Take(), "already disabled");
            recorder.enabled = true;
            Assert.AreEqual("holder OnEnable", ActivationRecorder.Take());
            recorder.enabled = true;
            Assert.AreEqual("", ActivationRecorder.Take(), "already enabled");

            holder.active = false;
            Assert.AreEqual("holder OnDisable", ActivationRecorder.Take());
            recorder.enabled = false;
            recorder.enabled = true;
            Assert.AreEqual("", ActivationRecorder.Take(), "the script of an inactive object stays off");
            Assert.IsTrue(recorder.enabled, "the flag is kept");
            holder.active = true;
            Assert.AreEqual("holder OnEnable", ActivationRecorder.Take());
        }

        [Test]
        public void ADisabledScriptWakesOnActivationButIsNotEnabled()
        {
            GameObject holder = new GameObject("sleeper");
            holder.active = false;
            ActivationRecorder recorder = Recorded(holder);
            recorder.enabled = false;
            Assert.AreEqual("", ActivationRecorder.Take());

            holder.SetActiveRecursively(true);
            Assert.AreEqual("sleeper Awake", ActivationRecorder.Take());
            recorder.enabled = true;
            Assert.AreEqual("sleeper OnEnable", ActivationRecorder.Take(), "Awake runs once");
        }

        [Test]
        public void AScriptComponentIsActiveWithItsGameObject()
        {
            GameObject holder = new GameObject("holder");
            ActivationRecorder recorder = Recorded(holder);
            Assert.IsTrue(recorder.active);
            recorder.active = false;
            Assert.IsFalse(holder.active, "the component switches its game object");
            Assert.AreEqual("holder OnDisable", ActivationRecorder.Take());
            Assert.IsTrue(recorder.enabled, "disabling the game object leaves the flag");
        }

        [Test]
        public void ADestroyedScriptLeavesInTheDelayedPassWithOnDisable()
        {
            GameObject holder = new GameObject("holder");
            ActivationRecorder recorder = Recorded(holder);
            TavikEngine.Object.Destroy(recorder);
            Assert.IsTrue(recorder != null, "alive until the delayed pass");
            Assert.AreEqual("", ActivationRecorder.Take());

            NativeClock.RunDelayedCalls();
            Assert.AreEqual("holder OnDisable", ActivationRecorder.Take());
            Assert.IsTrue(recorder == null, "gone after the delayed pass");
            Assert.IsTrue(holder != null, "the game object stays");
            Assert.IsNull(holder.GetComponent(typeof(ActivationRecorder)));

            ActivationRecorder immediate = Recorded(holder);
            TavikEngine.Object.DestroyImmediate(immediate);
            Assert.AreEqual("holder OnDisable", ActivationRecorder.Take());
            Assert.IsTrue(immediate == null, "DestroyImmediate");
        }

        static IEnumerator Nothing()
        {
            yield break;
        }

        [Test]
        public void AScriptMadeWithNewIsBoundToNothing()
        {
            ActivationRecorder made = new ActivationRecorder();
            Assert.IsTrue(made == null, "equals null");
            Assert.AreEqual("", ActivationRecorder.Take(), "the engine calls nothing");
            Action[] calls = {
                () => made.enabled.ToString(),
                () => made.enabled = false,
                () => made.useGUILayout.ToString(),
                () => made.Invoke("Awake", 1),
                () => made.InvokeRepeating("Awake", 1, 1),
                () => made.CancelInvoke(),
                () => made.CancelInvoke("Awake"),
                () => made.IsInvoking(),
                () => made.IsInvoking("Awake"),
                () => made.StartCoroutine(Nothing()),
                () => made.StartCoroutine("Nothing"),
                () => made.StartCoroutine("Nothing", 1),
                () => made.StopCoroutine("Nothing"),
                () => made.StopAllCoroutines(),
                () => made.gameObject.ToString(),
                () => made.name.ToString(),
            };
            for (int index = 0; index < calls.Length; ++index)
                Assert.Throws<NullReferenceException>(calls[index], "call " + index);
        }

        [Test]
        public void TheConstructorSkipsATypeThatIsNoComponentAndAddsTheRest()
        {
            NativeLog.TakeReports();
            ActivationRecorder.Take();
            GameObject listed = new GameObject("listed", typeof(string), typeof(ActivationRecorder));
            Assert.AreEqual("Can't add component because class 'System.String' doesn't exist!\n", NativeLog.TakeReports());
            Assert.IsTrue(listed.GetComponent(typeof(ActivationRecorder)) != null, "the following type is added");
            Assert.AreEqual("listed Awake, listed OnEnable", ActivationRecorder.Take());
        }
    }
}
