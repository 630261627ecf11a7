using System;
using TavikEngine;
using TavikTests;

namespace AudioTests
{
    public class AudioSourceTests
    {
        static AudioSource NewSource(string name)
        {
            GameObject gameObject = new GameObject(name);
            return (AudioSource)gameObject.AddComponent(typeof(AudioSource));
        }

        static void Advance(float seconds)
        {
            // Short frames: a long one would be clipped to the largest frame time.
            for (float passed = 0f; passed < seconds; passed += 0.1f)
            {
                NativeClock.AdvanceRealTime(0.1);
                NativeClock.NextFrame();
            }
        }

        [Test]
        public void OneArgumentPlayOneShotPassesFullVolume()
        {
            AudioSource source = NewSource("one shot");
            AudioClip clip = NativeAudio.NewClip(2f);
            source.PlayOneShot(clip, 0.25f);
            Assert.AreEqual(0.25f, NativeAudio.LastOneShotScale(source));
            source.PlayOneShot(clip);
            Assert.AreEqual(1.0f, NativeAudio.LastOneShotScale(source));
            Assert.AreEqual(2, NativeAudio.OneShotCount(source));
            Assert.AreSame(source, source.gameObject.audio, "the game object's audio source");
            Assert.AreSame(source, source.transform.audio, "a component's audio source");
            Assert.IsNull(source.clip, "a one-shot leaves the source's clip alone");
            TavikEngine.Object.DestroyImmediate(source.gameObject);
        }

        [Test]
        public void ADestroyedClipClearsTheClipSilentlyButPlayOneShotRaises()
        {
            AudioSource source = NewSource("destroyed clip");
            AudioClip clip = NativeAudio.NewClip(1f);
            source.clip = clip;
            Assert.AreSame(clip, source.clip);
            TavikEngine.Object.DestroyImmediate(clip);

            source.clip = clip;
            Assert.IsNull(source.clip, "cleared");
            Assert.Throws<NullReferenceException>(() => source.PlayOneShot(clip));
            Assert.Throws<NullReferenceException>(() => source.PlayOneShot(null, 0.5f));
            Assert.AreEqual(0, NativeAudio.OneShotCount(source), "nothing played");
            TavikEngine.Object.DestroyImmediate(source.gameObject);
        }

        [Test]
        public void SettingsReachTheSource()
        {
            AudioSource source = NewSource("settings");
            Assert.AreEqual(0f, source.time, "never played");
            source.clip = NativeAudio.NewClip(5f);
            source.Play();
            source.velocityUpdateMode = (AudioVelocityUpdateMode)7;
            Assert.AreEqual(7, (int)source.velocityUpdateMode);
            source.volume = 0.5f;
            source.pitch = 20f;
            Assert.AreEqual(10f, source.pitch, "clamped");
            source.pitch = 1.5f;
            source.minVolume = 0.125f;
            source.maxVolume = 0.75f;
            source.rolloffFactor = 2f;
            source.time = 3f;
            source.loop = true;
            source.ignoreListenerVolume = true;
            source.playOnAwake = false;
            Assert.AreEqual(0.5f, source.volume);
            Assert.AreEqual(1.5f, source.pitch);
            Assert.AreEqual(0.125f, source.minVolume);
            Assert.AreEqual(0.75f, source.maxVolume);
            Assert.AreEqual(2f, source.rolloffFactor);
            Assert.IsTrue(Math.Abs(source.time - 3f) < 0.001f, "the time set");
            Assert.IsTrue(source.loop);
            Assert.IsTrue(source.ignoreListenerVolume);
            Assert.IsFalse(source.playOnAwake);
            Assert.IsTrue(source.isPlaying);
            source.Stop();
            Assert.IsFalse(source.isPlaying);
            Assert.AreEqual(0f, source.time, "stopped");

            AudioListener listener = (AudioListener)source.gameObject.AddComponent(typeof(AudioListener));
            listener.velocityUpdateMode = (AudioVelocityUpdateMode)7;
            Assert.AreEqual(7, (int)listener.velocityUpdateMode);
            TavikEngine.Object.DestroyImmediate(source.gameObject);
        }

        [Test]
        public void ADestroyedSourceRaises()
        {
            AudioSource source = NewSource("gone");
            TavikEngine.Object.DestroyImmediate(source.gameObject);
            Assert.Throws<NullReferenceException>(() => source.Play());
            Assert.Throws<NullReferenceException>(() => { float volume = source.volume; });
            Assert.Throws<NullReferenceException>(() => source.clip = null);
        }

        [Test]
        public void PlayClipAtPointLeavesOnePlayingSourceForTheClipsLength()
        {
            AudioClip clip = NativeAudio.NewClip(1.0f);
            NativeClock.ResetTime();
            AudioSource.PlayClipAtPoint(clip, new Vector3(1f, 2f, 3f), 0.5f);

            GameObject made = GameObject.Find("One shot audio");
            Assert.IsNotNull(made);
            Assert.AreEqual(new Vector3(1f, 2f, 3f), made.transform.position);
            Component[] sources = made.GetComponents(typeof(AudioSource));
            Assert.AreEqual(1, sources.Length);
            AudioSource source = (AudioSource)sources[0];
            Assert.IsTrue(source.isPlaying);
            Assert.AreSame(clip, source.clip);
            Assert.AreEqual(0.5f, source.volume);

            Advance(0.5f);
            NativeClock.RunDelayedCalls();
            Assert.IsTrue(made != null, "still playing half-way");
            Advance(0.7f);
            NativeClock.RunDelayedCalls();
            Assert.IsTrue(made == null, "destroyed after the clip's length");

            AudioSource.PlayClipAtPoint(clip, Vector3.zero);
            AudioSource full = (AudioSource)GameObject.Find("One shot audio").GetComponent(typeof(AudioSource));
            Assert.AreEqual(1.0f, full.volume);
            TavikEngine.Object.DestroyImmediate(full.gameObject);
        }

        [Test]
        public void PlayClipAtPointWithoutAClipRaisesBeforeMakingAnything()
        {
            Assert.Throws<NullReferenceException>(() => AudioSource.PlayClipAtPoint(null, Vector3.zero));
            AudioClip gone = NativeAudio.NewClip(1f);
            TavikEngine.Object.DestroyImmediate(gone);
            Assert.Throws<NullReferenceException>(() => AudioSource.PlayClipAtPoint(gone, Vector3.zero, 0.5f));
            Assert.IsNull(GameObject.Find("One shot audio"));
        }
    }

    public class AudioListenerTests
    {
        [Test]
        public void TheVolumeIsTheManagersWithOrWithoutAListener()
        {
            NativeAudio.SetManagerVolume(0.25f);
            Assert.AreEqual(0.25f, AudioListener.volume, "no listener");
            GameObject gameObject = new GameObject("hears");
            gameObject.AddComponent(typeof(AudioListener));
            Assert.AreEqual(0.25f, AudioListener.volume, "with a listener");
            AudioListener.volume = 0.75f;
            Assert.AreEqual(0.75f, AudioListener.volume);
            TavikEngine.Object.DestroyImmediate(gameObject);
            Assert.AreEqual(0.75f, AudioListener.volume, "the listener gone");
            AudioListener.volume = 1f;
        }

        [Test]
        public void ANaNVolumeIsRefusedAndTheVolumeStays()
        {
            AudioListener.volume = 0.75f;
            NativeLog.TakeReports();
            AudioListener.volume = float.NaN;
            string reports = NativeLog.TakeReports();
            Assert.IsTrue(reports.IndexOf("AudioListener.volume cannot be NaN; it stays 0.750000", StringComparison.Ordinal) >= 0,
                          "log held <" + reports + ">");
            Assert.AreEqual(0.75f, AudioListener.volume);
            AudioListener.volume = 1f;
        }

        [Test]
        public void PausePausesEverySource()
        {
            GameObject gameObject = new GameObject("two sources");
            AudioSource first = (AudioSource)gameObject.AddComponent(typeof(AudioSource));
            AudioSource second = (AudioSource)gameObject.AddComponent(typeof(AudioSource));
            foreach (AudioSource source in new AudioSource[] { first, second })
            {
                source.clip = NativeAudio.NewClip(5f);
                source.Play();
            }
            AudioListener.pause = true;
            Assert.IsTrue(AudioListener.pause);
            Assert.IsFalse(first.isPlaying, "paused");
            Assert.IsFalse(second.isPlaying, "paused");
            AudioListener.pause = false;
            Assert.IsFalse(AudioListener.pause);
            Assert.IsTrue(first.isPlaying, "resumed");
            Assert.IsTrue(second.isPlaying, "resumed");
            TavikEngine.Object.DestroyImmediate(gameObject);
        }
    }

    public class AudioClipTests
    {
        [Test]
        public void AClipReadsItsLengthAndReadiness()
        {
            AudioClip clip = NativeAudio.NewClip(2.5f);
            Assert.AreEqual(2.5f, clip.length);
            Assert.IsTrue(clip.isReadyToPlay);
            TavikEngine.Object.DestroyImmediate(clip);
            Assert.Throws<NullReferenceException>(() => { float length = clip.length; });
            Assert.Throws<NullReferenceException>(() => { bool ready = new AudioClip().isReadyToPlay; });
        }
    }
}
