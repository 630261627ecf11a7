using System;
using System.IO;
using TavikEngine;
using TavikTests;

namespace MenusTests
{
    public class TitleMenuTests
    {
        const int Began = 0;
        const int Moved = 1;
        const int Ended = 3;

        static string s_Folder;

        // A title menu whose switch file holds the text (null: no file) and whose remote text comes from the
        // address, started as the engine starts it.
        static GUIMainMenu NewTitle(string fileText, string remotePath)
        {
            PlayerPrefs.DeleteAll();
            return TitleOnThisStore(fileText, remotePath);
        }

        // A title menu started on the preferences store as it stands, as at a later start of the program.
        static GUIMainMenu TitleOnThisStore(string fileText, string remotePath)
        {
            MenuScene.Restart();
            NativeLog.TakeReports();
            CameraSelector.touchInputBlocked = false;
            GameObject holder = new GameObject("title");
            GUIMainMenu menu = (GUIMainMenu)holder.AddComponent(typeof(GUIMainMenu));
            s_Folder = Path.Combine(Path.GetTempPath(), "title-menu-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(s_Folder);
            TextFileStore.filePath = Path.Combine(s_Folder, "switch.txt");
            if (fileText != null)
                File.WriteAllText(TextFileStore.filePath, fileText);
            string url = NativeWeb.Url(remotePath);
            Assert.AreNotEqual("", url, "the local test server runs");
            menu.remoteUrl = url;
            menu.backgroundTexture = ScriptFrames.Solid(MenuScene.Red);
            menu.buttonHighlight = ScriptFrames.Solid(MenuScene.White);
            menu.remoteOnIcon = ScriptFrames.Solid(MenuScene.Green);
            menu.remoteOffIcon = ScriptFrames.Solid(MenuScene.Blue);
            menu.remoteIconHighlight = ScriptFrames.Solid(MenuScene.White);
            ScriptFrames.Frame(0.02f);
            return menu;
        }

        static GUIMainMenu NewTitle()
        {
            return NewTitle("ON", "/echo");
        }

        static void Done(GUIMainMenu menu)
        {
            NativeTouches.Clear();
            if (menu != null)
                TavikEngine.Object.DestroyImmediate(menu.gameObject);
            Directory.Delete(s_Folder, true);
        }

        // The start-up fetch ends 0.3 s after its text arrives, setting the state to idle.
        static void WaitForStartUpFetch(GUIMainMenu menu)
        {
            MenuScene.WaitUntil(() => menu.remoteText != GUIMainMenu.RemoteTextKey, "the start-up fetch");
            MenuScene.Wait(0.5f);
        }

        static string FileText()
        {
            return File.ReadAllText(TextFileStore.filePath);
        }

        static string Pressed(GUIMainMenu menu)
        {
            return string.Join(" ", Array.ConvertAll(menu.pressed, p => p ? "1" : "0"));
        }

        [Test]
        public void TheSwitchFileDecidesWhetherTheRemoteTextIsDownloaded()
        {
            // file text (null: none); switch, file afterwards
            object[,] cases = {
                { null, true, "ON" },
                { "", true, "ON" },
                { "ON\nsecond line", true, "ON" },
                { "OFF", false, "OFF" },
                { "on", false, "OFF" },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                GUIMainMenu menu = NewTitle((string)cases[i, 0], "/echo");
                Assert.AreEqual(cases[i, 1], menu.remoteEnabled, "switch of case " + i);
                MenuScene.WaitUntil(() => menu.remoteText != GUIMainMenu.RemoteTextKey, "the remote text");
                Assert.AreEqual(cases[i, 2], FileText(), "file of case " + i);
                if (menu.remoteEnabled)
                {
                    string request = "GET /echo" + GUIMainMenu.RemoteDeviceSeparator + iPhoneSettings.uniqueIdentifier + " ";
                    Assert.IsTrue(menu.remoteText.StartsWith(request), "downloaded from the device's address: " + menu.remoteText);
                    Assert.AreEqual(menu.remoteText, PlayerPrefs.GetString(GUIMainMenu.RemoteTextKey), "cached");
                }
                else
                {
                    Assert.AreEqual(GUIMainMenu.RemoteOffText, menu.remoteText, "case " + i);
                    Assert.IsFalse(PlayerPrefs.HasKey(GUIMainMenu.RemoteTextKey), "nothing cached");
                }
                Done(menu);
            }
        }

        [Test]
        public void AFailedDownloadIsLoggedAndItsBodyShownAndACachedTextServesLaterStarts()
        {
            GUIMainMenu menu = NewTitle("ON", "/status/404");
            MenuScene.WaitUntil(() => menu.remoteText != GUIMainMenu.RemoteTextKey, "the remote text");
            Assert.AreEqual("status 404", menu.remoteText, "the failure's body");
            Assert.IsTrue(NativeLog.TakeReports().Contains("The requested URL returned error: 404"),
                          "the error is logged");
            Assert.AreEqual("status 404", PlayerPrefs.GetString(GUIMainMenu.RemoteTextKey), "cached all the same");
            Done(menu);

            // Within the first 20 seconds of the run the text is downloaded although a cached one exists;
            // later the cached text is taken without a download.
            menu = NewTitle("ON", "/echo");
            MenuScene.WaitUntil(() => menu.remoteText != GUIMainMenu.RemoteTextKey, "the remote text");
            PlayerPrefs.SetString(GUIMainMenu.RemoteTextKey, "cached news");
            menu.remoteText = GUIMainMenu.RemoteTextKey;
            menu.StartCoroutine_Auto(menu.RemoteFetchRoutine());
            Assert.AreEqual(GUIMainMenu.RemoteTextKey, menu.remoteText, "downloading");
            MenuScene.WaitUntil(() => menu.remoteText != GUIMainMenu.RemoteTextKey, "the remote text");
            Assert.IsTrue(menu.remoteText.StartsWith("GET /echo"), "downloaded: " + menu.remoteText);

            PlayerPrefs.SetString(GUIMainMenu.RemoteTextKey, "cached news");
            NativeClock.AdvanceRealTime(20.5);
            menu.StartCoroutine_Auto(menu.RemoteFetchRoutine());
            Assert.AreEqual("cached news", menu.remoteText, "taken from the cache at once");
            Done(menu);
        }

        [Test]
        public void TheRemoteTextIsAFileBesideTheDataPathsFolderReadWithoutAnError()
        {
            string[,] cases = {
                { "/var/app/Data", "file:///var/app/TitleLine.txt" },
                { "/var/app/Game.app/../Data", "file:///var/app/TitleLine.txt" },
                { "/Data", "file:///TitleLine.txt" },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
                Assert.AreEqual(cases[i, 1], GUIMainMenu.RemoteTextAddress(cases[i, 0]), cases[i, 0]);
            GameObject holder = new GameObject("title");
            GUIMainMenu made = (GUIMainMenu)holder.AddComponent(typeof(GUIMainMenu));
            Assert.AreEqual(GUIMainMenu.RemoteTextAddress(Application.dataPath), made.remoteUrl, "made on creation");
            TavikEngine.Object.DestroyImmediate(holder);

            // The switch starts off, so nothing is fetched at the start; then the file's text is fetched with
            // the device's part appended, as the start appends it.
            GUIMainMenu menu = NewTitle("OFF", "/echo");
            string data = Path.Combine(s_Folder, "Data");
            File.WriteAllText(Path.Combine(s_Folder, GUIMainMenu.RemoteTextFile), "a line from the file");
            menu.remoteUrl = GUIMainMenu.RemoteTextAddress(data) + GUIMainMenu.RemoteDeviceSeparator +
                             iPhoneSettings.uniqueIdentifier;
            menu.remoteEnabled = true;
            NativeLog.TakeReports();
            menu.StartCoroutine_Auto(menu.RemoteFetchRoutine());
            MenuScene.WaitUntil(() => menu.remoteText != GUIMainMenu.RemoteOffText, "the remote text");
            Assert.AreEqual("a line from the file", menu.remoteText);
            Assert.AreEqual("", NativeLog.TakeReports(), "nothing logged");
            Done(menu);
        }

        [Test]
        public void AFingerLightsItsAreaAndActsOnlyWhenLiftedInside()
        {
            GUIMainMenu menu = NewTitle();
            WaitForStartUpFetch(menu);
            // touch position; pressed entries 0 (switch) to 3
            object[,] cases = {
                { 100f, 250f, "0 1 0 0" },
                { 37f, 225f, "0 1 0 0" },
                { 289.9f, 282.9f, "0 1 0 0" },
                { 100f, 200f, "0 0 1 0" },
                { 100f, 130f, "0 0 0 1" },
                { 300f, 50f, "1 0 0 0" },
                { 100f, 300f, "0 0 0 0" },
                { 290f, 250f, "0 0 0 0" },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                MenuScene.Touch(Moved, (float)cases[i, 0], (float)cases[i, 1]);
                Assert.AreEqual(cases[i, 2], Pressed(menu), "at " + cases[i, 0] + ", " + cases[i, 1]);
                Assert.AreEqual(0, menu.state, "resting does not act");
            }
            MenuScene.Touch(Began, 100f, 250f);
            MenuScene.Touch(Ended, 100f, 300f);
            Assert.AreEqual(0, menu.state, "lifted outside");
            Assert.AreEqual(0, MenuScene.Overlays(menu.gameObject).Length, "nothing started");

            // Begun outside, lifted inside: the custom-match button acts.
            GameObject custom = new GameObject("custom match");
            custom.active = false;
            menu.customMatchMenu = custom;
            CameraSelector.touchInputBlocked = true;
            MenuScene.Touch(Began, 100f, 300f);
            MenuScene.Touch(Ended, 100f, 200f);
            Assert.AreEqual(-1, menu.state, "busy");
            Assert.IsFalse(CameraSelector.touchInputBlocked, "touch block cleared");
            Assert.AreEqual("rise 1 fall 0 destroy False", MenuScene.OnlyOverlay(menu.gameObject), "fade out");
            MenuScene.Wait(0.8f);
            Assert.IsTrue(menu.gameObject.active, "still shown");
            MenuScene.Wait(0.3f);
            Assert.IsFalse(menu.gameObject.active, "title hidden");
            Assert.IsTrue(custom.active, "custom-match menu shown");
            Assert.AreEqual(0, menu.state, "idle again");
            TavikEngine.Object.DestroyImmediate(custom);
            Done(menu);
        }

        // The title's custom-match menu, hidden until the title shows it, handing back to the title.
        static GUICustomMatchMenu HiddenCustomMatchMenu(GUIMainMenu title)
        {
            GameObject holder = new GameObject("custom match");
            holder.active = false;
            GUICustomMatchMenu custom = (GUICustomMatchMenu)holder.AddComponent(typeof(GUICustomMatchMenu));
            custom.titleMenu = title.gameObject;
            custom.levelImages = MenuScene.Solids(MenuScene.Green, MenuScene.Blue);
            title.customMatchMenu = holder;
            return custom;
        }

        [Test]
        public void TheTitleAndTheCustomMatchMenuHandOverToEachOther()
        {
            GUIMainMenu title = NewTitle();
            WaitForStartUpFetch(title);
            GUICustomMatchMenu custom = HiddenCustomMatchMenu(title);
            GameObject holder = custom.gameObject;

            MenuScene.Tap(100f, 200f);
            MenuScene.Wait(1.1f);
            Assert.IsTrue(holder.active && !title.gameObject.active, "the custom-match menu is shown");
            Assert.AreEqual("rise 0 fall 1 destroy False", MenuScene.OnlyOverlay(holder), "it comes up from black");
            Assert.AreEqual(12, custom.rocksPerRound, "its options are loaded");

            MenuScene.Tap(20f, 440f);
            MenuScene.Wait(1.3f);
            Assert.IsTrue(title.gameObject.active && !holder.active, "the title menu is back");
            Assert.AreEqual(0, PlayerPrefs.GetInt(MenuLiterals.SelectedSlotKey, -1), "the options were saved");
            MenuScene.Tap(300f, 50f);
            Assert.IsFalse(title.remoteEnabled, "the title menu answers taps again");
            TavikEngine.Object.DestroyImmediate(holder);
            Done(title);
        }

        [Test]
        public void AQuickMatchStoppedByTheHandOverLeavesNoFadeOnTheTitleShownAgain()
        {
            GUIMainMenu title = NewTitle();
            WaitForStartUpFetch(title);
            GameObject holder = HiddenCustomMatchMenu(title).gameObject;
            MenuScene.Tap(100f, 200f);
            // The start-up download ends while the custom-match menu opens: QUICK MATCH is taken, then stopped.
            title.state = 0;
            MenuScene.Tap(100f, 250f);
            MenuScene.Wait(1.1f);
            Assert.IsTrue(holder.active && !title.gameObject.active, "the custom-match menu is shown");
            NativeLog.TakeReports();

            MenuScene.Tap(20f, 440f);
            MenuScene.Wait(1.1f);
            Assert.IsTrue(title != null && title.gameObject.active, "the title menu is back");
            Assert.AreEqual("rise 0 fall 1 destroy False", MenuScene.OnlyOverlay(title.gameObject), "from black only");
            MenuScene.Wait(2f);
            Assert.IsTrue(title != null && title.gameObject.active, "the title menu stays");
            Assert.AreEqual("", MenuScene.LevelsRequested(), "nothing loaded");
            TavikEngine.Object.DestroyImmediate(holder);
            Done(title);
        }

        [Test]
        public void QuickMatchUsesSlotThreeAndThePresetOrARandomLevel()
        {
            // preset level; level requested (null: one of the match levels). A number that names no level, as a
            // hand-edited preferences file may hold, draws one as no preset does: the fade out ends in a match.
            object[,] cases = { { 2, MenuLiterals.MatchLevels[1] }, { 3, MenuLiterals.MatchLevels[2] }, { 7, null },
                                { -1, null }, { 4, null } };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                GUIMainMenu menu = NewTitle();
                PlayerPrefs.SetInt(GUIMainMenu.PresetLevelKey, (int)cases[i, 0]);
                MenuScene.Tap(100f, 250f);
                Assert.AreEqual(3, PlayerPrefs.GetInt(MenuLiterals.SelectedSlotKey, -1), "slot 3");
                Assert.AreEqual("rise 0.95 fall 0 destroy True", MenuScene.OnlyOverlay(menu.gameObject), "fade out");
                MenuScene.Wait(0.8f);
                Assert.AreEqual("", MenuScene.LevelsRequested(), "not before a second");
                MenuScene.Wait(0.3f);
                string level = MenuScene.LevelsRequested();
                if (cases[i, 1] != null)
                    Assert.AreEqual(cases[i, 1], level, "preset " + cases[i, 0]);
                else
                    Assert.IsTrue(Array.IndexOf(MenuLiterals.MatchLevels, level) >= 0, "preset " + cases[i, 0] + ": " + level);
                MenuScene.Wait(0.3f);
                Assert.IsTrue(menu == null, "the fade destroyed the title menu");
                Done(menu);
            }

            string seen = "";
            for (int run = 0; run < 30 && seen.Length < 3; ++run)
            {
                GUIMainMenu menu = NewTitle();
                MenuScene.Tap(100f, 250f);
                MenuScene.Wait(1.1f);
                string level = MenuScene.LevelsRequested();
                int number = Array.IndexOf(MenuLiterals.MatchLevels, level) + 1;
                Assert.IsTrue(number >= 1, "one of the match levels: " + level);
                if (!seen.Contains(number.ToString()))
                    seen += number;
                Done(menu);
            }
            Assert.AreEqual(3, seen.Length, "all three levels drawn: " + seen);
        }

        // The rounds and rocks a round of the match that a quick match starts now, as its controller reads them
        // when the level loads.
        static string QuickMatchOptions(GUIMainMenu title)
        {
            MenuScene.Tap(100f, 250f);
            MenuScene.Wait(1.1f);
            Assert.AreNotEqual("", MenuScene.LevelsRequested(), "a match level");
            GameObject holder = new GameObject("match controller");
            GameControlScript match = (GameControlScript)holder.AddComponent("GameControlScript");
            string options = match.roundCount + " rounds of " + match.rocksPerRound + " rocks";
            TavikEngine.Object.DestroyImmediate(holder);
            Done(title);
            return options;
        }

        [Test]
        public void TheQuickMatchIsTheSameMatchBeforeAndAfterAVisitToTheCustomMatchMenu()
        {
            string first = QuickMatchOptions(NewTitle());
            Assert.AreEqual(MatchOptionSlots.Get(MenuLiterals.RoundCountPrefix, GUIMainMenu.QuickMatchSlot) + " rounds of " +
                            MatchOptionSlots.Get(MenuLiterals.RocksPerRoundPrefix, GUIMainMenu.QuickMatchSlot) + " rocks",
                            first, "the quick-match slot's options");

            // The next start: the custom-match menu shown and left by its back button, then a quick match.
            GUIMainMenu title = TitleOnThisStore("ON", "/echo");
            WaitForStartUpFetch(title);
            GameObject holder = HiddenCustomMatchMenu(title).gameObject;
            MenuScene.Tap(100f, 200f);
            MenuScene.Wait(1.1f);
            Assert.IsTrue(holder.active, "the custom-match menu is shown");
            MenuScene.Tap(20f, 440f);
            MenuScene.Wait(1.3f);
            Assert.IsTrue(title.gameObject.active, "the title menu is back");
            Assert.AreEqual(first, QuickMatchOptions(title), "the same match");
            TavikEngine.Object.DestroyImmediate(holder);
        }

        [Test]
        public void HelpOpensAHiddenChildAndTheMenuIsBusyUntilItCloses()
        {
            GUIMainMenu menu = NewTitle();
            WaitForStartUpFetch(menu);
            GameObject prefab = new GameObject("help prefab");
            prefab.AddComponent(typeof(MenuTestHelpMarker));
            menu.helpPrefab = prefab;
            MenuScene.Tap(100f, 130f);
            Assert.AreEqual(-1, menu.state, "busy");
            Assert.AreEqual(1, menu.transform.childCount, "a copy under the menu");
            Transform copy = menu.transform.GetChild(0);
            Assert.IsFalse(copy.gameObject.active, "hidden");
            Assert.IsNotNull(copy.GetComponent(typeof(MenuTestHelpMarker)), "a copy of the prefab");
            Assert.AreEqual("rise 0.95 fall 0 destroy False", MenuScene.OnlyOverlay(menu.gameObject), "fade out");
            MenuScene.Wait(0.8f);
            Assert.IsFalse(copy.gameObject.active, "hidden until the fade is done");
            MenuScene.Wait(0.3f);
            Assert.IsTrue(copy.gameObject.active, "shown");

            // Taps while busy light the buttons but start nothing.
            MenuScene.Touch(Moved, 100f, 250f);
            Assert.AreEqual("0 1 0 0", Pressed(menu), "lit while busy");
            MenuScene.Touch(Ended, 100f, 130f);
            Assert.AreEqual(-1, menu.state, "still busy");
            Assert.AreEqual(1, menu.transform.childCount, "no second copy");
            MenuScene.Wait(1.5f);
            Assert.AreEqual(-1, menu.state, "busy until the help screen closes");
            menu.gameObject.SendMessage("MenuClosed");
            Assert.AreEqual(0, menu.state, "idle again");
            TavikEngine.Object.DestroyImmediate(prefab);
            Done(menu);
        }

        [Test]
        public void TheSwitchFlipsOncePerLiftedFingerAndTheLaterActionWins()
        {
            GUIMainMenu menu = NewTitle();
            WaitForStartUpFetch(menu);
            MenuScene.Tap(300f, 50f);
            Assert.IsFalse(menu.remoteEnabled, "switched off");
            Assert.AreEqual(-1, menu.state, "busy");
            Assert.AreEqual(GUIMainMenu.RemoteOffText, menu.remoteText, "the off text at once");
            Assert.AreEqual("OFF", FileText(), "kept in the file");
            MenuScene.Wait(0.2f);
            Assert.AreEqual(-1, menu.state, "busy for 0.3 s");
            MenuScene.Wait(0.2f);
            Assert.AreEqual(0, menu.state, "idle again");

            // Two fingers lifted on the switch in one frame flip it twice.
            NativeTouches.Clear();
            NativeTouches.Set(0, Ended, 300f, 50f);
            NativeTouches.Set(1, Ended, 260f, 80f);
            ScriptFrames.Frame(0.1f);
            Assert.IsFalse(menu.remoteEnabled, "flipped twice");
            MenuScene.Wait(0.5f);
            Assert.AreEqual(0, menu.state, "idle again");

            // Of two fingers lifted on different buttons the later in touch order wins.
            GameObject prefab = new GameObject("help prefab");
            menu.helpPrefab = prefab;
            NativeTouches.Clear();
            NativeTouches.Set(0, Ended, 100f, 250f);
            NativeTouches.Set(1, Ended, 100f, 130f);
            ScriptFrames.Frame(0.1f);
            Assert.AreEqual(1, menu.transform.childCount, "help opened");
            Assert.AreEqual(-1, PlayerPrefs.GetInt(MenuLiterals.SelectedSlotKey, -1), "no quick match");
            TavikEngine.Object.DestroyImmediate(prefab);
            Done(menu);
        }

        [Test]
        public void TheStartUpFetchFreesTheMenuWhenItEnds()
        {
            File.WriteAllText(Path.Combine(NativeWeb.ServedFolder(), "slow-news.txt"), new string('n', 40));
            GUIMainMenu menu = NewTitle("ON", "/throttled/slow-news.txt?after=0&rate=40&device=");
            GameObject prefab = new GameObject("help prefab");
            menu.helpPrefab = prefab;
            MenuScene.Tap(100f, 130f);
            Assert.AreEqual(-1, menu.state, "help chosen while the download is pending");
            MenuScene.WaitUntil(() => menu.state == 0, "the fetch's end");
            Assert.AreEqual(40, menu.remoteText.Length, "the download ended");
            Assert.AreEqual(1, menu.transform.childCount, "the help screen is still open");
            TavikEngine.Object.DestroyImmediate(prefab);
            Done(menu);
        }

        [Test]
        public void TheScreenShowsTheSwitchAndAHighlightPerFinger()
        {
            GUIMainMenu menu = NewTitle();
            MenuScene.RemoveOverlays(menu.gameObject);
            menu.buttonHighlight = ScriptFrames.Solid(new Color(1f, 1f, 1f, 0.5f));
            MenuScene.Touch(Moved, 100f, 250f);
            MenuScene.Repaint();
            // background, quick-match highlight, custom-match button unlit, switch icon (on)
            Assert.AreEqual("red", MenuScene.At(5, 100), "background");
            Assert.AreEqual("red", MenuScene.At(100, 280), "custom match unlit");
            Assert.AreEqual("green", MenuScene.At(300, 418), "on icon");
            int once = ScriptFrames.PixelAt(100, 220).g;
            Assert.IsTrue(once > 100 && once < 160, "a half-transparent highlight over red: " + once);

            // Two fingers: the highlight is blended over itself; the switch's highlight covers the icon.
            NativeTouches.Set(1, Moved, 300f, 50f);
            ScriptFrames.Frame(0.1f);
            menu.remoteEnabled = false;
            MenuScene.Repaint();
            int twice = ScriptFrames.PixelAt(100, 220).g;
            Assert.IsTrue(twice > once + 40, "blended twice: " + twice + " after " + once);
            Assert.AreEqual("white", MenuScene.At(300, 418), "switch highlight");
            NativeTouches.Clear();
            ScriptFrames.Frame(0.1f);
            MenuScene.Repaint();
            Assert.AreEqual("blue", MenuScene.At(300, 418), "off icon");
            Assert.AreEqual("red", MenuScene.At(100, 220), "no finger, no highlight");
            Done(menu);
        }
    }

}
