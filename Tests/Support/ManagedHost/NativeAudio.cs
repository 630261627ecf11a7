using System.Runtime.CompilerServices;
using TavikEngine;

namespace TavikTests
{
    // The audio slot of the host records what the audio classes ask of it and answers with it.
    public static class NativeAudio
    {
        // A new clip (a native object of class AudioClip) of that length in seconds.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern AudioClip NewClip(float length);

        // The audio manager's volume as the slot answers it.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void SetManagerVolume(float volume);

        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int OneShotCount();

        // The volume scale of the last one-shot played; -1 before any.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern float LastOneShotScale();

        // An Ogg Vorbis stream of a mono 22050 Hz sine tone.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern byte[] OggTone(float frequency, float seconds);
    }
}
