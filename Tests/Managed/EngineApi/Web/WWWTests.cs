using System;
using System.Collections;
using System.IO;
using System.Text;
using TavikEngine;
using TavikTests;

namespace WebTests
{
    public class WWWTests
    {
        const string DisposedMessage = "WWW class has already been disposed.";

        static string Fetched(WWW request)
        {
            Served.WaitUntilDone(request);
            Assert.IsNull(request.error, "error");
            return request.data;
        }

        [Test]
        public void HeadersArePairedAndPostDataSetsTheMethod()
        {
            string echo = Served.Url("/echo");
            WWW request = new WWW(echo, Encoding.ASCII.GetBytes("body"));
            request.InitWWW(echo, Encoding.ASCII.GetBytes("body"), new string[] { "X-One", "1", "X-Two" });
            string received = Fetched(request);
            Assert.IsTrue(received.StartsWith("POST /echo"), received);
            Assert.IsTrue(received.Contains("X-One: 1\n"), "the first two strings are one pair");
            Assert.IsFalse(received.Contains("X-Two"), "the odd third string is ignored");
            Assert.IsTrue(received.EndsWith("\n\nbody"), "the body");

            Hashtable headers = new Hashtable();
            headers["X-First"] = "a";
            headers["X-Second"] = 2;
            received = Fetched(new WWW(echo, Encoding.ASCII.GetBytes("x"), headers));
            Assert.IsTrue(received.Contains("X-First: a\n") && received.Contains("X-Second: 2\n"), received);

            Assert.IsTrue(Fetched(new WWW(echo, (byte[])null, null)).StartsWith("GET /echo"), "null post data");
        }

        [Test]
        public void RefusedRequestsAreDoneAtOnceWithTheirError()
        {
            Hashtable headers = new Hashtable();
            headers["X-Any"] = "value";
            WWW getWithHeaders = new WWW(Served.Url("/echo"), null, headers);
            Assert.IsTrue(getWithHeaders.isDone, "done at once");
            Assert.AreEqual("Error when creating request. GET request with custom headers is not supported.",
                            getWithHeaders.error);

            WWW emptyPost = new WWW(Served.Url("/echo"), new byte[0]);
            Assert.IsTrue(emptyPost.isDone, "done at once");
            Assert.AreEqual("Error when creating request. POST request with a zero-sized post buffer is not supported.",
                            emptyPost.error, "an empty array posts length 0");
            Assert.AreEqual("", emptyPost.data, "no data");
            Assert.AreEqual(0, emptyPost.bytes.Length);
            Assert.AreEqual(0, emptyPost.size);
            Served.AssertLogged("You are trying to load data from a www stream which had the following error");
        }

        [Test]
        public void ADisposedRequestReportsCancellationAndRaisesOnEveryOtherRead()
        {
            int before = NativeWeb.LiveDownloads();
            int textures = TavikEngine.Object.FindObjectsOfTypeAll(typeof(Texture2D)).Length;
            WWW request = new WWW(Served.Url("/stall?size=1000&first=10"));
            request.Dispose();
            Assert.AreEqual("WWW request was cancelled", request.error);
            Action[] reads = {
                () => { Texture2D t = request.texture; },
                () => { string d = request.data; },
                () => { bool d = request.isDone; },
                () => { byte[] b = request.bytes; },
                () => { float p = request.progress; },
                () => { string u = request.url; },
                () => request.LoadImageIntoTexture(null),
            };
            foreach (Action read in reads)
                Assert.AreEqual(DisposedMessage, Assert.Throws<NullReferenceException>(read).Message);
            Assert.AreEqual(textures, TavikEngine.Object.FindObjectsOfTypeAll(typeof(Texture2D)).Length,
                            "no texture is made for a disposed request");
            request.Dispose();
            Assert.IsTrue(Served.LiveDownloadsBecome(before), "the stalled transfer is stopped and freed");
        }

        [Test]
        public void ASecondRequestOnOneObjectCancelsAndReleasesTheFirst()
        {
            int before = NativeWeb.LiveDownloads();
            WWW request = new WWW(Served.Url("/stall?size=1000&first=10"));
            request.InitWWW(Served.Url("/plain/10"), null, null);
            Served.WaitUntilDone(request);
            Assert.AreEqual(10, request.size, "the second request's body");
            Assert.IsTrue(Served.LiveDownloadsBecome(before + 1), "only the second request lives");
            request.Dispose();
            Assert.IsTrue(Served.LiveDownloadsBecome(before), "none after Dispose");
        }

        [Test]
        public void ThereIsNeverAMovieNotEvenAfterDispose()
        {
            WWW request = new WWW(Served.File("movie.ogv", new byte[] { 1, 2, 3 }));
            Served.WaitUntilDone(request);
            Assert.IsNull(request.movie, "a finished download");
            request.Dispose();
            Assert.IsNull(request.movie, "a disposed one raises nothing");
        }

        [Test]
        public void AZeroByteEndsTheTextButNotTheBytes()
        {
            WWW request = new WWW(Served.File("zero.txt", new byte[] { (byte)'a', (byte)'b', 0, (byte)'c' }));
            Assert.AreEqual("ab", Fetched(request));
            Assert.AreEqual("61-62-00-63", BitConverter.ToString(request.bytes), "every byte");
            Assert.AreEqual(4, request.size);
        }

        [Test]
        public void InvalidUtf8BecomesReplacementCharacters()
        {
            byte[] body = { (byte)'o', (byte)'k', 0xFF, (byte)'!', 0xE2, 0x82 };
            Assert.AreEqual("ok\uFFFD!\uFFFD\uFFFD", Fetched(new WWW(Served.File("bad.txt", body))));
        }

        [Test]
        public void AnOggBodyBecomesAClipNamedAfterTheUrlAndOtherBytesNone()
        {
            WWW ogg = new WWW(Served.File("tone.ogg", NativeAudio.OggTone(440f, 0.5f)));
            Served.WaitUntilDone(ogg);
            AudioClip clip = ogg.oggVorbis;
            Assert.IsNotNull(clip, "an Ogg Vorbis body makes a clip");
            Assert.AreEqual("tone.ogg", clip.name);
            Assert.IsTrue(ogg.oggVorbis != clip, "every read makes a new clip");

            WWW text = new WWW(Served.File("not-a-sound.ogg", Encoding.ASCII.GetBytes("just text")));
            Served.WaitUntilDone(text);
            Assert.IsNull(text.oggVorbis, "other bytes make none");
            AudioClip bound = text.audioClip;
            Assert.IsNotNull(bound, "a clip bound to the download is made whatever it holds");
            Assert.IsFalse(bound.isReadyToPlay, "a clip bound to a download is never ready to play");
        }

        [Test]
        public void EveryTextureReadMakesANewTexture()
        {
            Texture2D source = new Texture2D(3, 2);
            byte[] png = source.EncodeToPNG();
            WWW request = new WWW(Served.File("picture.png", png));
            Served.WaitUntilDone(request);
            Texture2D first = request.texture;
            Texture2D second = request.texture;
            Assert.IsTrue(first != second, "two textures");
            Assert.AreEqual(3, first.width);
            Assert.AreEqual(2, second.height);

            Texture2D target = new Texture2D(1, 1);
            request.LoadImageIntoTexture(target);
            Assert.AreEqual(3, target.width, "loaded into the given texture");
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => request.LoadImageIntoTexture(null)).Message);
        }

        [Test]
        public void AnAssetBundleIsMadeOnceAndABodyWithoutAStreamGivesNone()
        {
            string folder = Environment.GetEnvironmentVariable("TAVIK_TEST_DATA_FOLDER");
            string stream = Environment.GetEnvironmentVariable("TAVIK_TEST_WEB_STREAM");
            Assert.IsTrue(folder != null && NativeData.Open(folder), "the data folder opens");
            WWW request = new WWW(Served.File("bundle.tavikweb", File.ReadAllBytes(stream)));
            Served.WaitUntilDone(request);
            AssetBundle bundle = request.assetBundle;
            Assert.IsNotNull(bundle, "the bundle");
            Assert.AreEqual("Downloaded", bundle.name);
            Assert.AreEqual("hello", ((TextAsset)bundle.Load("text/greeting")).text, "an asset of the stream");
            NativeLog.TakeReports();
            Assert.AreSame(bundle, request.assetBundle, "the same bundle again");
            Assert.AreEqual("", NativeLog.TakeReports(), "nothing loaded or refused the second time");
            bundle.Unload(true);

            WWW plain = new WWW(Served.Url("/plain/64"));
            Served.WaitUntilDone(plain);
            Assert.IsNull(plain.assetBundle);
            Served.AssertLogged("Failed to load asset bundle");
        }

        [Test]
        public void ACoroutineYieldingARequestResumesInTheFrameAfterItIsDone()
        {
            GameObject holder = new GameObject("downloader");
            DownloadWaiter waiter = (DownloadWaiter)holder.AddComponent(typeof(DownloadWaiter));

            WWW refused = new WWW(Served.Url("/echo"), new byte[0]);
            waiter.StartCoroutine(waiter.Wait(refused));
            NativeClock.RunDelayedCalls();
            Assert.IsFalse(waiter.resumed, "not in the frame it was yielded in, though done");
            NativeClock.NextFrame();
            NativeClock.RunDelayedCalls();
            Assert.IsTrue(waiter.resumed, "the next frame");

            waiter.resumed = false;
            // The file is there before the request: the server may answer before the next line runs.
            File.WriteAllBytes(Path.Combine(NativeWeb.ServedFolder(), "slow.bin"), new byte[40]);
            WWW request = new WWW(Served.Url("/throttled/slow.bin?after=0&rate=200"));
            waiter.StartCoroutine(waiter.Wait(request));
            DateTime end = DateTime.UtcNow.AddSeconds(15);
            while (!waiter.resumed && DateTime.UtcNow < end)
            {
                NativeClock.NextFrame();
                NativeClock.RunDelayedCalls();
                System.Threading.Thread.Sleep(5);
            }
            Assert.IsTrue(waiter.resumed, "resumed");
            Assert.IsTrue(request.isDone, "only once done");
            Assert.AreEqual(1f, waiter.progressAtResume, "progress");
            Assert.AreEqual(40, request.size);
            TavikEngine.Object.DestroyImmediate(holder);
        }

        [Test]
        public void GetUrlReadsFileUrlsAtOnceAndOtherUrlsNot()
        {
            string path = Path.Combine(NativeWeb.ServedFolder(), "local.txt");
            File.WriteAllBytes(path, Encoding.UTF8.GetBytes("from disk"));
            Assert.AreEqual("from disk", WWW.GetURL("file://" + path));
            Assert.AreEqual("", WWW.GetURL(Served.Url("/stall?size=10&first=0")), "not finished");
            Served.AssertLogged("which has not completed the download yet");
        }

        [Test]
        public void UrlAndWebFileNotice()
        {
            string url = Served.Url("/plain/3");
            WWW request = new WWW(url);
            Assert.AreEqual(url, request.url);
            Served.WaitUntilDone(request);
            request.LoadTavikWeb();
            Assert.AreEqual("Requested loading tavik web file " + url + ". This will only be loaded in the web player.\n",
                            NativeLog.TakeReports());
            Assert.AreEqual(1f, request.uploadProgress);
        }

        [Test]
        public void EscapingUsesUtf8AndKeepsPlainTextAsItIs()
        {
            Assert.AreEqual("a+b%26c%c3%a9", WWW.EscapeURL("a b&c\u00e9"));
            Assert.IsNull(WWW.EscapeURL(null));
            Assert.AreEqual("", WWW.EscapeURL(""));
            string plain = "nothing-to-decode";
            Assert.AreSame(plain, WWW.UnEscapeURL(plain), "the same object");
            Assert.AreEqual("a b&c\u00e9", WWW.UnEscapeURL("a+b%26c%c3%a9"));
            Assert.IsNull(WWW.UnEscapeURL(null));
        }
    }
}
