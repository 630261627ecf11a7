using System;

namespace TavikEngine
{
    // How an audio component's velocity follows its game object.
    public enum AudioVelocityUpdateMode
    {
        Auto = 0,
        Fixed = 1,
        Dynamic = 2,
    }

    // A sound asset.
    public sealed partial class AudioClip : Object
    {
        public AudioClip()
        {
        }
    }

    // The component that hears; its volume and pause are one for the whole game.
    public sealed partial class AudioListener : Behaviour
    {
        public AudioListener()
        {
        }
    }

    // The component that plays a clip at its game object's position.
    public sealed partial class AudioSource : Behaviour
    {
        const string OneShotObjectName = "One shot audio";

        public AudioSource()
        {
        }

        public void Play()
        {
            INTERNAL_CALL_Play(this);
        }

        public void Stop()
        {
            INTERNAL_CALL_Stop(this);
        }

        public void Pause()
        {
            INTERNAL_CALL_Pause(this);
        }

        // Plays the clip once on this source, leaving its clip as it is.
        public void PlayOneShot(AudioClip clip, float volumeScale)
        {
            INTERNAL_CALL_PlayOneShot(this, clip, volumeScale);
        }

        public void PlayOneShot(AudioClip clip)
        {
            PlayOneShot(clip, 1.0F);
        }

        // Plays the clip once from a new game object at the position, destroyed once the clip has
        // had time to play through. A missing clip raises before anything is made.
        public static void PlayClipAtPoint(AudioClip clip, Vector3 position, float volume)
        {
            if (clip == null)
                throw new NullReferenceException();
            GameObject gameObject = new GameObject(OneShotObjectName);
            gameObject.transform.position = position;
            AudioSource source = (AudioSource)gameObject.AddComponent(typeof(AudioSource));
            source.clip = clip;
            source.volume = volume;
            source.Play();
            Object.Destroy(gameObject, clip.length);
        }

        public static void PlayClipAtPoint(AudioClip clip, Vector3 position)
        {
            PlayClipAtPoint(clip, position, 1.0F);
        }
    }
}
