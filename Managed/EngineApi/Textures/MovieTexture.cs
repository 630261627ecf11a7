namespace TavikEngine
{
    // A texture that plays a movie. This player plays none: a movie texture never plays, is never ready
    // and has no sound.
    public partial class MovieTexture : Texture
    {
        public MovieTexture()
        {
        }

        public void Play() { INTERNAL_CALL_Play(this); }
        public void Stop() { INTERNAL_CALL_Stop(this); }
        public void Pause() { INTERNAL_CALL_Pause(this); }
    }
}
