using System;
using TavikEngine;
using TavikTests;

namespace GameCameraTests
{
    public class CameraSelectorTests
    {
        static readonly string[] Names = {
            CameraSelector.SingleViewCameraName, CameraSelector.MatchCameraName, CameraSelector.CompanionCameraName,
        };

        static GameObject[] MakeCameras()
        {
            GameObject[] cameras = new GameObject[Names.Length];
            for (int i = 0; i < Names.Length; ++i)
                cameras[i] = new GameObject(Names[i], typeof(Camera));
            return cameras;
        }

        static string Enabled(GameObject[] cameras)
        {
            string shown = "";
            foreach (GameObject camera in cameras)
                shown += camera.camera.enabled ? "1" : "0";
            return shown;
        }

        static void Forget()
        {
            CameraSelector.singleViewCamera = null;
            CameraSelector.matchCamera = null;
            CameraSelector.companionCamera = null;
        }

        static void DestroyAll(GameObject[] cameras)
        {
            foreach (GameObject camera in cameras)
                if (camera)
                    TavikEngine.Object.DestroyImmediate(camera);
        }

        [Test]
        public void SharedTouchStateStartsClear()
        {
            Assert.IsFalse(CameraSelector.touchInputBlocked, "touch input not blocked");
            Assert.AreEqual(5, CameraSelector.fingerOnThrowBox.Length, "one mark per finger id 0 to 4");
            foreach (bool mark in CameraSelector.fingerOnThrowBox)
                Assert.IsFalse(mark, "no finger marked");
        }

        [Test]
        public void StartFindsTheCamerasByNameAndAMissingOneIsNull()
        {
            GameObject[] cameras = MakeCameras();
            TavikEngine.Object.DestroyImmediate(cameras[2]);
            GameObject holder = new GameObject("selector", typeof(CameraSelector));
            holder.SendMessage("Start");
            Assert.AreSame(cameras[0], CameraSelector.singleViewCamera, "single view");
            Assert.AreSame(cameras[1], CameraSelector.matchCamera, "match");
            Assert.IsNull(CameraSelector.companionCamera, "companion not in the scene");
            TavikEngine.Object.DestroyImmediate(holder);
            DestroyAll(cameras);
            Forget();
        }

        [Test]
        public void SingleViewFindsTheCamerasAnewAndMatchViewUsesThoseLastFound()
        {
            Forget();
            GameObject[] cameras = MakeCameras();
            CameraSelector.ShowMatchView();
            Assert.AreEqual("111", Enabled(cameras), "match view before any search changes nothing");

            CameraSelector.ShowSingleView();
            Assert.AreEqual("100", Enabled(cameras), "single view without a started selector");
            CameraSelector.ShowMatchView();
            Assert.AreEqual("011", Enabled(cameras), "match view");

            // A camera gone since the last search is skipped; a new one of that name is not seen.
            cameras[2].camera.enabled = false;
            TavikEngine.Object.DestroyImmediate(cameras[1]);
            GameObject newMatch = new GameObject(CameraSelector.MatchCameraName, typeof(Camera));
            newMatch.camera.enabled = false;
            CameraSelector.ShowMatchView();
            Assert.IsTrue(cameras[2].camera.enabled, "companion enabled");
            Assert.IsFalse(newMatch.camera.enabled, "match view does not search again");
            CameraSelector.ShowSingleView();
            Assert.AreSame(newMatch, CameraSelector.matchCamera, "single view searched again");

            // Single view needs all three cameras.
            TavikEngine.Object.DestroyImmediate(newMatch);
            Assert.Throws<NullReferenceException>(() => CameraSelector.ShowSingleView(), "a camera missing");
            DestroyAll(cameras);
            Forget();
        }

        [Test]
        public void EnableSwitchTurnsItsOwnCameraOffAndOnByMessage()
        {
            GameObject other = new GameObject("other camera", typeof(Camera));
            GameObject holder = new GameObject("switched camera", typeof(Camera), typeof(CameraEnableSwitch));
            holder.SendMessage("SwitchOff");
            Assert.IsFalse(holder.camera.enabled, "off");
            Assert.IsTrue(other.camera.enabled, "another camera stays on");
            holder.SendMessage("SwitchOff");
            Assert.IsFalse(holder.camera.enabled, "still off");
            holder.SendMessage("SwitchOn");
            Assert.IsTrue(holder.camera.enabled, "on");
            TavikEngine.Object.DestroyImmediate(holder);
            TavikEngine.Object.DestroyImmediate(other);
        }
    }
}
