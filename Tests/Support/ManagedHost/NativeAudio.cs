using System.Runtime.CompilerServices;
using TavikEngine;

namespace TavikTests
{
    // The host plays through a loopback device with an audio manager of its own.
    public static class NativeAudio
    {
        // A new clip of silence (16-bit mono, 22050 Hz) of that length in seconds.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern AudioClip NewClip(float length);

        // Sets the audio manager's volume.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void SetManagerVolume(float volume);

        // The one-shots the source is playing.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int OneShotCount(AudioSource source);

        // The volume scale of the source's last one-shot; -1 without one.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern float LastOneShotScale(AudioSource source);

        // An Ogg Vorbis stream of a mono 22050 Hz sine tone.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern byte[] OggTone(float frequency, float seconds);
    }
}
