using System;
using TavikEngine;
using TavikTests;

namespace TextureTests
{
    public class MovieTextureTests
    {
        [Test]
        public void ALiveMovieTextureNeverPlays()
        {
            MovieTexture movie = new MovieTexture();
            NativeTextures.BindMovieTexture(movie);
            Assert.IsFalse(movie.isPlaying, "isPlaying");
            Assert.IsFalse(movie.isReadyToPlay, "isReadyToPlay");
            Assert.IsFalse(movie.loop, "loop");
            Assert.IsNull(movie.audioClip, "audioClip");
            movie.Play();
            Assert.IsFalse(movie.isPlaying, "after Play");
            movie.loop = true;
            Assert.IsFalse(movie.loop, "the loop flag is not kept");
            movie.Pause();
            movie.Stop();
            Assert.IsFalse(movie.isPlaying || movie.isReadyToPlay, "after Pause and Stop");
        }

        [Test]
        public void EveryCallOfAMissingMovieTextureRaises()
        {
            MovieTexture unbound = new MovieTexture();
            MovieTexture destroyed = new MovieTexture();
            NativeTextures.BindMovieTexture(destroyed);
            TavikEngine.Object.DestroyImmediate(destroyed);
            Action<MovieTexture>[] calls = {
                m => m.Play(), m => m.Stop(), m => m.Pause(), m => { AudioClip c = m.audioClip; },
                m => { bool l = m.loop; }, m => m.loop = true, m => { bool p = m.isPlaying; },
                m => { bool r = m.isReadyToPlay; },
            };
            for (int index = 0; index < calls.Length; ++index)
            {
                NullReferenceException error =
                    Assert.Throws<NullReferenceException>(() => calls[index](unbound), "unbound, call " + index);
                Assert.AreEqual("", error.Message, "call " + index);
                Assert.Throws<NullReferenceException>(() => calls[index](destroyed), "destroyed, call " + index);
                Assert.Throws<NullReferenceException>(() => calls[index](null), "null, call " + index);
            }
        }
    }
}
