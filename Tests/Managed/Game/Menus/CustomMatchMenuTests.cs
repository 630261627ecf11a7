using System;
using TavikEngine;
using TavikTests;

namespace MenusTests
{
    public class CustomMatchMenuTests
    {
        const int Began = 0;
        const int Moved = 1;
        const int Ended = 3;

        // A shown custom-match menu on a fresh preferences store, loaded as the engine loads it.
        static GUICustomMatchMenu NewMenu(Type type)
        {
            MenuScene.Restart();
            PlayerPrefs.DeleteAll();
            return MenuOnThisStore(type);
        }

        // A custom-match menu shown on the preferences store as it stands.
        static GUICustomMatchMenu MenuOnThisStore(Type type)
        {
            NativeLog.TakeReports();
            GameObject holder = new GameObject("custom match");
            GUICustomMatchMenu menu = (GUICustomMatchMenu)holder.AddComponent(type);
            menu.levelImages = MenuScene.Solids(MenuScene.Green, MenuScene.Blue, MenuScene.Green, MenuScene.Blue);
            menu.slotHighlights = MenuScene.Solids(MenuScene.Green, MenuScene.Green, MenuScene.Green, MenuScene.Green);
            menu.backgroundTexture = ScriptFrames.Solid(MenuScene.Red);
            menu.buttonHighlight = ScriptFrames.Solid(MenuScene.White);
            menu.markStyle = new GUIStyle();
            GUICustomMatchMenu1 second = menu as GUICustomMatchMenu1;
            if (second != null)
            {
                // As in the game: a picture per level choice of its own, three.
                menu.levelImages = MenuScene.Solids(MenuScene.Green, MenuScene.Blue, MenuScene.Green);
                second.secondImages = MenuScene.Solids(MenuScene.Blue, MenuScene.Green, MenuScene.Blue);
            }
            ScriptFrames.Frame(0.02f);
            return menu;
        }

        static GUICustomMatchMenu NewMenu()
        {
            return NewMenu(typeof(GUICustomMatchMenu));
        }

        static void Done(GUICustomMatchMenu menu)
        {
            NativeTouches.Clear();
            if (menu != null)
                TavikEngine.Object.DestroyImmediate(menu.gameObject);
        }

        static string Options(GUICustomMatchMenu menu)
        {
            return menu.levelChoice + " " + menu.secondChoice + " " + menu.rocksPerRound + " " + menu.roundCount;
        }

        static string StoredSlot(int slot)
        {
            return MatchOptionSlots.Get(MenuLiterals.LevelChoicePrefix, slot) + " " +
                   MatchOptionSlots.Get(MenuLiterals.SecondChoicePrefix, slot) + " " +
                   MatchOptionSlots.Get(MenuLiterals.RocksPerRoundPrefix, slot) + " " +
                   MatchOptionSlots.Get(MenuLiterals.RoundCountPrefix, slot);
        }

        [Test]
        public void TheFirstRunWritesTheDefaultSlotsAndShowsSlotZero()
        {
            GUICustomMatchMenu menu = NewMenu();
            string[] expected = { "1 1 12 2", "0 1 16 8", "0 1 8 4", "0 1 8 1" };
            for (int slot = 0; slot < 4; ++slot)
                Assert.AreEqual(expected[slot], StoredSlot(slot), "slot " + slot);
            Assert.AreEqual(1, PlayerPrefs.GetInt(MenuLiterals.DefaultsWrittenKey, 0), "defaults-written key");
            Assert.AreEqual(0, menu.selectedSlot, "selected slot");
            Assert.AreEqual("1 1 12 2", Options(menu), "shown options");
            Assert.AreEqual("||", MatchOptionControls.RoundMarks(menu.roundCount), "round marks");
            Assert.AreEqual("oooooo", MatchOptionControls.RockMarks(menu.rocksPerRound), "six rock marks per row");

            // The carousel starts at picture 0 and eases onto picture 1.
            Assert.IsTrue(menu.levelScroll < 0f && menu.levelScroll > -320f, "easing: " + menu.levelScroll);
            MenuScene.Wait(3f);
            Assert.IsTrue(Math.Abs(menu.levelScroll + 320f) < 1f, "at rest on picture 1: " + menu.levelScroll);
            Done(menu);
        }

        [Test]
        public void ExistingSlotsAreKeptAndMissingOptionsReadAsZero()
        {
            PlayerPrefs.DeleteAll();
            MenuScene.Restart();
            PlayerPrefs.SetInt(MenuLiterals.DefaultsWrittenKey, 1);
            PlayerPrefs.SetInt(MenuLiterals.SelectedSlotKey, 2);
            MatchOptionSlots.Set(MenuLiterals.RoundCountPrefix, 2, 5);
            GameObject holder = new GameObject("custom match");
            GUICustomMatchMenu menu = (GUICustomMatchMenu)holder.AddComponent(typeof(GUICustomMatchMenu));
            menu.levelImages = MenuScene.Solids(MenuScene.Green);
            ScriptFrames.Frame(0.02f);
            Assert.AreEqual(2, menu.selectedSlot, "selected slot");
            Assert.AreEqual("0 0 0 5", Options(menu), "options of slot 2");
            Assert.AreEqual("0 0 0 0", StoredSlot(0), "no defaults written");
            Assert.AreEqual("", MatchOptionControls.RoundMarks(-1), "no marks below one");
            Assert.AreEqual("oo", MatchOptionControls.RockMarks(5), "marks up to half the rocks");
            Done(menu);
        }

        [Test]
        public void TappingASlotKeepsTheShownOptionsAndTheSelectionIsSavedOnLeaving()
        {
            GUICustomMatchMenu menu = NewMenu();
            menu.roundCount = 5;
            MenuScene.Tap(200f, 430f);
            Assert.AreEqual(2, menu.selectedSlot, "slot 2's button");
            Assert.AreEqual("1 1 12 5", StoredSlot(0), "the shown options went into slot 0");
            Assert.AreEqual("0 1 8 4", Options(menu), "slot 2's options shown");
            Assert.AreEqual(-1, PlayerPrefs.GetInt(MenuLiterals.SelectedSlotKey, -1), "the key is not written yet");

            // A finger resting on a slot button does not select it.
            MenuScene.Touch(Moved, 100f, 430f);
            Assert.AreEqual(2, menu.selectedSlot, "resting on slot 0's button");
            menu.rocksPerRound = 14;
            menu.gameObject.active = false;
            Assert.AreEqual(2, PlayerPrefs.GetInt(MenuLiterals.SelectedSlotKey, -1), "selected slot saved");
            Assert.AreEqual("0 1 14 4", StoredSlot(2), "slot 2 saved");
            Done(menu);
        }

        [Test]
        public void SlidersAndButtonsSetRoundsAndRocks()
        {
            // touch x, y; rounds, rocks after it (from 2 and 8)
            object[,] cases = {
                { 31f, 100f, 1, 8 },      // round slider's left edge
                { 124.9f, 81f, 8, 8 },    // its right edge
                { 78f, 141.9f, 4, 8 },    // halfway: 4.5 rounds to the even 4
                { 10f, 100f, 1, 8 },      // minimum button
                { 130f, 100f, 8, 8 },     // maximum button
                { 191f, 100f, 2, 2 },     // rock slider's left edge
                { 212f, 100f, 2, 4 },     // 2.5 rounds to the even 2
                { 226f, 100f, 2, 8 },     // 3.5 rounds to the even 4
                { 170f, 100f, 2, 2 },     // minimum button
                { 300f, 100f, 2, 16 },    // maximum button
                { 150f, 100f, 2, 8 },     // between the rows
                { 100f, 142f, 2, 8 },     // above the sliders
            };
            GUICustomMatchMenu menu = NewMenu();
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                menu.roundCount = 2;
                menu.rocksPerRound = 8;
                MenuScene.Touch(Moved, (float)cases[i, 0], (float)cases[i, 1]);
                Assert.AreEqual(cases[i, 2] + " " + cases[i, 3], menu.roundCount + " " + menu.rocksPerRound,
                                "touch at " + cases[i, 0] + ", " + cases[i, 1]);
            }
            Done(menu);
        }

        // A drag across the level carousel from `from` to `to` (touch x), lifted at `to`.
        static void Swipe(float from, float to, float y)
        {
            MenuScene.Touch(Began, from, y);
            MenuScene.Touch(Moved, (from + to) * 0.5f, y);
            MenuScene.Touch(Ended, to, y);
        }

        [Test]
        public void ASwipeOfMoreThanFiftyPixelsTurnsTheCarouselWithinItsPictures()
        {
            // start choice, drag from, drag to; choice after it (four pictures)
            object[,] cases = {
                { 1, 200f, 149f, 2 },
                { 1, 200f, 150f, 1 },    // exactly 50 pixels
                { 1, 100f, 151f, 0 },
                { 1, 100f, 150f, 1 },
                { 3, 200f, 100f, 3 },    // past the last picture
                { 0, 100f, 200f, 0 },    // before the first
            };
            GUICustomMatchMenu menu = NewMenu();
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                menu.levelChoice = (int)cases[i, 0];
                menu.levelScroll = -320f * menu.levelChoice;
                Swipe((float)cases[i, 1], (float)cases[i, 2], 300f);
                Assert.AreEqual(cases[i, 3], menu.levelChoice, "case " + i);
                Assert.AreEqual(-320f * (int)cases[i, 0] + (float)cases[i, 2] - (float)cases[i, 1], menu.levelScroll,
                                "the strip follows the finger, case " + i);
            }

            // Released with the speed of the last sample, then eased onto the new picture.
            menu.levelChoice = 1;
            menu.levelScroll = -320f;
            MenuScene.Touch(Began, 250f, 300f);
            MenuScene.Touch(Ended, 170f, 300f);
            Assert.AreEqual(2, menu.levelChoice, "turned");
            Assert.AreEqual(-800f, menu.levelScrollVelocity, "ten times the last movement");
            MenuScene.Wait(3f);
            Assert.IsTrue(Math.Abs(menu.levelScroll + 640f) < 1f, "at rest on picture 2: " + menu.levelScroll);

            // A finger lifted outside the carousel does not turn it.
            MenuScene.Touch(Began, 250f, 300f);
            MenuScene.Touch(Moved, 150f, 300f);
            MenuScene.Touch(Ended, 150f, 100f);
            Assert.AreEqual(2, menu.levelChoice, "lifted outside");

            // Without a carousel of its own, the second choice eases only with the level carousel.
            menu.secondChoice = 1;
            menu.secondScroll = 0f;
            MenuScene.Touch(Moved, 150f, 300f);
            Assert.AreEqual(0f, menu.secondScroll, "resting while the level carousel is dragged");
            MenuScene.Wait(0.1f);
            Assert.IsTrue(menu.secondScroll < 0f, "eased without a finger");

            menu.levelImages = new Texture[0];
            menu.levelChoice = 0;
            menu.levelScroll = 0f;
            Swipe(200f, 100f, 300f);
            Assert.AreEqual(-1, menu.levelChoice, "no pictures: the last of none");
            Done(menu);
        }

        [Test]
        public void TheStartButtonActsWhenLiftedOnItAndLoadsTheChosenLevel()
        {
            GUICustomMatchMenu menu = NewMenu();
            MenuScene.RemoveOverlays(menu.gameObject);
            MenuScene.Touch(Began, 100f, 30f);
            Assert.AreEqual(1, menu.buttonState, "held");
            MenuScene.Touch(Moved, 100f, 100f);
            Assert.AreEqual(0, menu.buttonState, "slid off");
            MenuScene.Touch(Ended, 100f, 300f);
            Assert.AreEqual(0, menu.buttonState, "lifted elsewhere");
            Assert.AreEqual(0, MenuScene.Overlays(menu.gameObject).Length, "nothing started");

            menu.levelChoice = 2;
            MenuScene.Tap(100f, 30f);
            Assert.AreEqual(3, menu.buttonState, "starting");
            Assert.IsFalse(menu.randomLevel, "a chosen level");
            Assert.AreEqual("rise 1 fall 0 destroy True", MenuScene.OnlyOverlay(menu.gameObject), "fade to black");
            MenuScene.Wait(0.8f);
            Assert.AreEqual("", MenuScene.LevelsRequested(), "not before a second");
            MenuScene.Wait(0.3f);
            Assert.AreEqual(MenuLiterals.MatchLevels[1], MenuScene.LevelsRequested(), "the second match level");
            Done(menu);
        }

        [Test]
        public void TheRandomLevelIsDrawnAndKeptInTheSlot()
        {
            string seen = "";
            for (int run = 0; run < 30; ++run)
            {
                GUICustomMatchMenu menu = NewMenu();
                menu.levelChoice = 0;
                MenuScene.Tap(100f, 30f);
                Assert.IsTrue(menu.randomLevel, "random");
                MenuScene.Wait(1.5f);
                Assert.IsTrue(menu == null, "the fade destroyed the menu");
                int drawn = MatchOptionSlots.Get(MenuLiterals.LevelChoicePrefix, 0);
                Assert.IsTrue(drawn >= 1 && drawn <= 3, "the slot keeps the draw: " + drawn);
                Assert.AreEqual(MenuLiterals.MatchLevel(drawn), MenuScene.LevelsRequested(), "loaded");
                Assert.AreEqual(0, PlayerPrefs.GetInt(MenuLiterals.SelectedSlotKey, -1), "selected slot saved");
                if (!seen.Contains(drawn.ToString()))
                    seen += drawn;
            }
            Assert.AreEqual(3, seen.Length, "all three levels drawn: " + seen);
        }

        // The match levels a layout's level choices 0 to 3 load; null: one of the three drawn at random.
        static readonly object[,] s_LayoutLevels = {
            { typeof(GUICustomMatchMenu), new string[] { null, MenuLiterals.MatchLevels[0], MenuLiterals.MatchLevels[1],
                                                         MenuLiterals.MatchLevels[2] } },
            // Three pictures: a choice past them, stored by the other layout, is taken as the last.
            { typeof(GUICustomMatchMenu1), new string[] { MenuLiterals.MatchLevels[1], MenuLiterals.MatchLevels[1],
                                                          MenuLiterals.ExtraMatchLevel, MenuLiterals.ExtraMatchLevel } },
        };

        // Starts the shown menu's match and returns the level it asked for; the fade runs at that frame time.
        static string StartTheMatch(GUICustomMatchMenu menu, float frameTime, string what)
        {
            MenuScene.Tap(100f, 30f);
            MenuScene.Wait(1.5f, frameTime);
            Assert.IsTrue(menu == null, "the fade ended in the match, " + what);
            return MenuScene.LevelsRequested();
        }

        [Test]
        public void EverySlotAndLevelChoiceOfBothLayoutsStartsAMatch()
        {
            for (int layout = 0; layout < s_LayoutLevels.GetLength(0); ++layout)
            {
                Type type = (Type)s_LayoutLevels[layout, 0];
                string[] levels = (string[])s_LayoutLevels[layout, 1];
                for (int slot = 0; slot < 4; ++slot)
                    for (int choice = 0; choice < levels.Length; ++choice)
                    {
                        // Shown on the slot holding the choice, and shown on another slot, then the slot tapped;
                        // at frames longer and shorter than the physics step.
                        for (int run = 0; run < 4; ++run)
                        {
                            int tapped = run % 2;
                            float frameTime = run < 2 ? 0.033f : 0.0165f;
                            string what = type.Name + ", slot " + slot + ", choice " + choice +
                                          (tapped == 1 ? ", slot tapped" : ", slot shown") + ", frames of " + frameTime;
                            MenuScene.Restart();
                            PlayerPrefs.DeleteAll();
                            MatchOptionSlots.WriteDefaults();
                            MatchOptionSlots.Set(MenuLiterals.LevelChoicePrefix, slot, choice);
                            PlayerPrefs.SetInt(MenuLiterals.SelectedSlotKey, tapped == 1 ? (slot + 1) % 4 : slot);
                            GUICustomMatchMenu menu = MenuOnThisStore(type);
                            if (tapped == 1)
                                MenuScene.Tap(menu.slotRects[slot].x + 10f, 450f);
                            Assert.AreEqual(slot, menu.selectedSlot, what);
                            string level = StartTheMatch(menu, frameTime, what);
                            if (levels[choice] != null)
                                Assert.AreEqual(levels[choice], level, what);
                            else
                                Assert.IsTrue(Array.IndexOf(MenuLiterals.MatchLevels, level) >= 0, what + ": " + level);
                        }
                    }
            }
        }

        [Test]
        public void TouchesWhileTheMatchStartsChangeNothing()
        {
            // Level 1 chosen, then in the second of the fade: a swipe back to the random picture, a tap on
            // another slot and one on the back button.
            GUICustomMatchMenu menu = NewMenu();
            GameObject title = new GameObject("title");
            title.active = false;
            menu.titleMenu = title;
            Assert.AreEqual(1, menu.levelChoice, "slot 0's level");
            MenuScene.Tap(100f, 30f);
            Swipe(100f, 250f, 300f);
            MenuScene.Tap(150f, 450f);
            MenuScene.Tap(20f, 440f);
            Assert.AreEqual("1 0", menu.levelChoice + " " + menu.selectedSlot, "choices kept");
            MenuScene.Wait(1.5f);
            Assert.IsTrue(menu == null, "the fade ended in the match");
            Assert.AreEqual(MenuLiterals.MatchLevels[0], MenuScene.LevelsRequested(), "the level chosen");
            Assert.IsFalse(title.active, "the title menu stays hidden");
            TavikEngine.Object.DestroyImmediate(title);
        }

        [Test]
        public void TheBackButtonHandsOverToTheTitleMenu()
        {
            GUICustomMatchMenu menu = NewMenu();
            Assert.AreEqual("rise 0 fall 1 destroy False", MenuScene.OnlyOverlay(menu.gameObject), "shown from black");
            MenuScene.RemoveOverlays(menu.gameObject);
            GameObject title = new GameObject("title");
            title.active = false;
            menu.titleMenu = title;
            menu.selectedSlot = 1;
            MenuScene.Touch(Began, 20f, 440f);
            Assert.AreEqual(0, MenuScene.Overlays(menu.gameObject).Length, "not on touching down");
            MenuScene.Touch(Ended, 20f, 440f);
            Assert.AreEqual("rise 1 fall 0 destroy False", MenuScene.OnlyOverlay(menu.gameObject), "fade out");
            MenuScene.Wait(0.8f);
            Assert.IsTrue(menu.gameObject.active, "still shown");
            MenuScene.Wait(0.3f);
            Assert.IsTrue(title.active, "title menu shown");
            Assert.AreEqual("rise 0 fall 1 destroy False", MenuScene.OnlyOverlay(title), "title from black");
            Assert.IsFalse(menu.gameObject.active, "hidden");
            Assert.AreEqual(1, PlayerPrefs.GetInt(MenuLiterals.SelectedSlotKey, -1), "options saved on hiding");

            // Shown again: from black again.
            MenuScene.RemoveOverlays(menu.gameObject);
            menu.gameObject.active = true;
            Assert.AreEqual("rise 0 fall 1 destroy False", MenuScene.OnlyOverlay(menu.gameObject), "shown again");
            TavikEngine.Object.DestroyImmediate(title);
            Done(menu);
        }

        [Test]
        public void TheScreenShowsBackgroundSlotCarouselAndButton()
        {
            GUICustomMatchMenu menu = NewMenu();
            MenuScene.RemoveOverlays(menu.gameObject);
            menu.selectedSlot = 2;
            menu.levelScroll = -160f;
            MenuScene.Repaint();
            // background; slot 2's highlight, not slot 0's; pictures 0 and 1 of the carousel; no pressed button
            int[,] points = { { 5, 30 }, { 200, 30 }, { 100, 30 }, { 100, 100 }, { 200, 300 }, { 100, 420 }, { 5, 450 } };
            string[] expected = { "red", "green", "red", "green", "blue", "red", "red" };
            for (int i = 0; i < expected.Length; ++i)
                Assert.AreEqual(expected[i], MenuScene.At(points[i, 0], points[i, 1]), "at " + points[i, 0] + ", " + points[i, 1]);

            menu.buttonState = 3;
            menu.selectedSlot = 7;
            MenuScene.Repaint();
            Assert.AreEqual("white", MenuScene.At(100, 420), "pressed start button");
            Assert.AreEqual("red", MenuScene.At(200, 30), "no slot highlight for another value");
            Done(menu);
        }

        [Test]
        public void TheSecondLayoutEditsTheSecondCarouselAndLoadsItsOwnLevels()
        {
            GUICustomMatchMenu menu = NewMenu(typeof(GUICustomMatchMenu1));
            MenuScene.RemoveOverlays(menu.gameObject);
            // Sliders one row higher; the level carousel above the second carousel.
            MenuScene.Touch(Moved, 31f, 150f);
            Assert.AreEqual(1, menu.roundCount, "round slider");
            menu.secondChoice = 1;
            menu.secondScroll = -320f;
            Swipe(200f, 100f, 230f);
            Assert.AreEqual(2, menu.secondChoice, "second carousel turned");
            Assert.AreEqual(1, menu.levelChoice, "level carousel untouched");
            menu.levelScroll = -320f;
            Swipe(200f, 100f, 300f);
            Assert.AreEqual(2, menu.levelChoice, "level carousel turned");
            Swipe(200f, 100f, 230f);
            Assert.AreEqual(2, menu.secondChoice, "the last of the second pictures");

            // Each carousel eases while it has no finger on it.
            menu.secondScroll = 0f;
            menu.levelScroll = 0f;
            MenuScene.Touch(Moved, 150f, 300f);
            Assert.IsTrue(menu.secondScroll < 0f, "the second eases while the level one is dragged");
            Assert.AreEqual(150f - menu.levelDragAnchor, menu.levelScroll, "the level one follows the finger");

            ((GUICustomMatchMenu1)menu).secondImages = MenuScene.Solids(MenuScene.Green, MenuScene.Blue);
            menu.secondScroll = 0f;
            menu.levelScroll = -320f;
            MenuScene.Repaint();
            int[,] points = { { 5, 100 }, { 5, 225 }, { 5, 290 }, { 5, 55 } };
            string[] expected = { "blue", "green", "red", "red" };
            for (int i = 0; i < expected.Length; ++i)
                Assert.AreEqual(expected[i], MenuScene.At(points[i, 0], points[i, 1]), "at " + points[i, 0] + ", " + points[i, 1]);

            Done(menu);

            // choice; level loaded (none for other choices), the choice after the routine
            object[,] cases = { { 1, MenuLiterals.MatchLevels[1], 1 }, { 2, MenuLiterals.ExtraMatchLevel, 2 },
                                { 0, MenuLiterals.MatchLevels[1], 1 }, { 3, "", 3 } };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                menu = NewMenu(typeof(GUICustomMatchMenu1));
                menu.levelChoice = (int)cases[i, 0];
                MenuScene.Tap(100f, 30f);
                MenuScene.Wait(1.1f);
                Assert.AreEqual(cases[i, 1], MenuScene.LevelsRequested(), "level of choice " + cases[i, 0]);
                if ((string)cases[i, 1] == "")
                {
                    // Nothing to load: the menu does not fade out into a black screen.
                    Assert.IsTrue(menu != null && menu.gameObject.active, "the menu stays");
                    Assert.AreEqual(0, MenuScene.Overlays(menu.gameObject).Length, "no fade");
                    Assert.AreEqual(0, menu.buttonState, "the start button idle again");
                    Done(menu);
                }
                else
                {
                    Assert.AreEqual(cases[i, 2], menu.levelChoice, "choice " + cases[i, 0] + " afterwards");
                }
            }
        }

        // Two fingers put down together and lifted together, each at its touch position.
        static void TwoFingerTap(float x0, float y0, float x1, float y1, float frameTime)
        {
            foreach (int phase in new int[] { Began, Ended })
            {
                NativeTouches.Clear();
                NativeTouches.Set(0, phase, x0, y0);
                NativeTouches.Set(1, phase, x1, y1);
                ScriptFrames.Frame(frameTime);
            }
        }

        [Test]
        public void PlayTappedWhileTheMenuHandsOverIsIgnoredAndTheMenuShownAgainIsIdle()
        {
            // PLAY half a second after the back button, or lifted in the frame back is lifted, by the second
            // finger or by the first; at frames longer and shorter than the physics step.
            string[] paths = { "PLAY later", "back and PLAY", "PLAY and back" };
            foreach (float frameTime in new float[] { 0.033f, 0.0165f })
                foreach (string path in paths)
                {
                    string what = path + ", frames of " + frameTime;
                    GUICustomMatchMenu menu = NewMenu();
                    MenuScene.RemoveOverlays(menu.gameObject);
                    GameObject title = new GameObject("title");
                    title.active = false;
                    menu.titleMenu = title;
                    if (path == "PLAY later")
                    {
                        MenuScene.Tap(20f, 440f, frameTime);
                        MenuScene.Wait(0.5f, frameTime);
                        MenuScene.Tap(100f, 30f, frameTime);
                    }
                    else if (path == "back and PLAY")
                    {
                        TwoFingerTap(20f, 440f, 100f, 30f, frameTime);
                    }
                    else
                    {
                        TwoFingerTap(100f, 30f, 20f, 440f, frameTime);
                    }
                    Assert.AreEqual(0, menu.buttonState, "no match starting, " + what);
                    Assert.AreEqual("rise 1 fall 0 destroy False", MenuScene.OnlyOverlay(menu.gameObject),
                                    "only the hand-over's fade, " + what);
                    MenuScene.Wait(1.2f, frameTime);
                    Assert.IsTrue(title.active && !menu.gameObject.active, "handed over, " + what);

                    // Shown again: idle, coming up from black with nothing left of the fades from before.
                    title.active = false;
                    menu.gameObject.active = true;
                    Assert.AreEqual("rise 0 fall 1 destroy False", MenuScene.OnlyOverlay(menu.gameObject),
                                    "shown again, " + what);
                    Assert.AreEqual(0, menu.buttonState, "idle, " + what);
                    MenuScene.Wait(1.5f, frameTime);
                    Assert.IsTrue(menu != null && menu.gameObject.active, "still shown, " + what);
                    Assert.AreEqual("", MenuScene.LevelsRequested(), "nothing loaded, " + what);
                    Assert.AreEqual(MenuLiterals.MatchLevels[0], StartTheMatch(menu, frameTime, what),
                                    "PLAY starts the match, " + what);
                    TavikEngine.Object.DestroyImmediate(title);
                }
        }

        [Test]
        public void AChoiceMadeInOneLayoutOutlivesAVisitToTheOther()
        {
            // As in the game: the first layout's back button pages to the second, whose back button returns
            // to the title menu. Slot 0 stores the fourth level picture and a second choice past the second
            // layout's three pictures.
            GUICustomMatchMenu second = NewMenu(typeof(GUICustomMatchMenu1));
            second.gameObject.active = false;
            MatchOptionSlots.Set(MenuLiterals.LevelChoicePrefix, 0, 3);
            MatchOptionSlots.Set(MenuLiterals.SecondChoicePrefix, 0, 5);
            GUICustomMatchMenu first = MenuOnThisStore(typeof(GUICustomMatchMenu));
            GameObject title = new GameObject("title");
            title.active = false;
            first.titleMenu = second.gameObject;
            second.titleMenu = title;
            Assert.AreEqual("3 5", first.levelChoice + " " + first.secondChoice, "the first layout shows both");

            MenuScene.Tap(20f, 440f);
            MenuScene.Wait(1.2f);
            Assert.IsTrue(second.gameObject.active, "the second layout shown");
            Assert.AreEqual("2 2", second.levelChoice + " " + second.secondChoice, "shown as its last pictures");
            MenuScene.Tap(20f, 440f);
            MenuScene.Wait(1.2f);
            Assert.IsTrue(title.active, "the title menu shown");
            Assert.AreEqual("3 5 12 2", StoredSlot(0), "the slot keeps the choices as stored");

            // Shown again, the first layout shows them; a choice the player makes in the second is stored.
            title.active = false;
            first.gameObject.active = true;
            Assert.AreEqual("3 5", first.levelChoice + " " + first.secondChoice, "the first layout shown again");
            MenuScene.Tap(20f, 440f);
            MenuScene.Wait(1.2f);
            second.levelChoice = 1;
            MenuScene.Tap(20f, 440f);
            MenuScene.Wait(1.2f);
            Assert.AreEqual("1 5 12 2", StoredSlot(0), "the level chosen in the second layout");
            TavikEngine.Object.DestroyImmediate(title);
            Done(first);
            Done(second);
        }

        [Test]
        public void ALayoutShownAgainShowsWhatTheOtherStored()
        {
            GUICustomMatchMenu first = NewMenu();
            first.gameObject.active = false;
            GUICustomMatchMenu second = MenuOnThisStore(typeof(GUICustomMatchMenu1));
            // In the second layout: slot 0's rocks to 16, then slot 2 chosen and its rounds to 8.
            MenuScene.Touch(Moved, 300f, 150f);
            MenuScene.Tap(200f, 450f);
            MenuScene.Touch(Moved, 130f, 150f);
            second.gameObject.active = false;
            Assert.AreEqual("1 1 16 2", StoredSlot(0), "slot 0 from the second layout");
            Assert.AreEqual("0 1 8 8", StoredSlot(2), "slot 2 from the second layout");

            first.gameObject.active = true;
            Assert.AreEqual(2, first.selectedSlot, "the slot the second layout selected");
            Assert.AreEqual("0 1 8 8", Options(first), "its options as stored");
            first.gameObject.active = false;
            Assert.AreEqual("1 1 16 2", StoredSlot(0), "slot 0 not overwritten");
            Assert.AreEqual("0 1 8 8", StoredSlot(2), "slot 2 not overwritten");
            Assert.AreEqual(2, PlayerPrefs.GetInt(MenuLiterals.SelectedSlotKey, -1), "the selection kept");
            Done(first);
            Done(second);
        }
    }
}
