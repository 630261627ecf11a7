using System;
using System.Collections;
using System.IO;
using TavikEngine;
using TavikTests;

namespace EngineApiTests
{
    // Application in the test host, whose build lists three levels (Opening, Arena, Finale) that have
    // no files; level loads themselves are played in the end-to-end tests.
    public class ApplicationTests
    {
        const string Source = "Runtime/Export/Generated/BaseClass";

        static string Logged(string text)
        {
            return "log 0x4 " + Source + ": External Call: " + text + "\n";
        }

        [Test]
        public void ExternalEvalEndsTheScriptWithASemicolon()
        {
            NativeLog.TakeReports();
            string[,] cases = { { "a()", "a();" }, { "a();", "a();" }, { "", "" }, { "x = 1; y()", "x = 1; y();" } };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                Application.ExternalEval(cases[i, 0]);
                Assert.AreEqual(Logged(cases[i, 1]), NativeLog.TakeConsoleReports(), "\"" + cases[i, 0] + "\"");
            }
        }

        [Test]
        public void ExternalCallWritesItsArgumentsAsScriptValues()
        {
            NativeLog.TakeReports();
            Application.ExternalCall("ping");
            Assert.AreEqual(Logged("ping();"), NativeLog.TakeConsoleReports(), "no arguments");

            Application.ExternalCall("show", 7, (short)-3, 9000000000L, 2.5f, -0.125, "say \"hi\"", 'c', '"', null,
                                     new int[] { 1, 2 }, new ArrayList { "a", new object[] { 3, null } }, true,
                                     new Vector2(1f, 2f));
            Assert.AreEqual(Logged("show(7,-3,9000000000,2.5,-0.125,\"say \\\"hi\\\"\",\"c\",\"\\\"\",null,[1,2]," +
                                   "[\"a\",[3,null]],\"True\",\"" + new Vector2(1f, 2f).ToString() + "\");"),
                            NativeLog.TakeConsoleReports(), "arguments");
        }

        [Test]
        public void ExternalCallRefusesANullArgumentListAndCollectionsThatAreNoLists()
        {
            NativeLog.TakeReports();
            Assert.Throws<NullReferenceException>(() => Application.ExternalCall("f", null), "null arguments");
            Assert.Throws<InvalidCastException>(() => Application.ExternalCall("f", new Queue()), "a queue");
            Assert.AreEqual("", NativeLog.TakeReports(), "nothing is sent");
        }

        [Test]
        public void StreamProgressAndStreamingAnswerForTheBuildsLevels()
        {
            Assert.AreEqual(3, Application.levelCount, "levelCount");
            Assert.AreEqual(0f, Application.GetStreamProgressForLevel(-1), "progress of -1");
            Assert.AreEqual(0f, Application.GetStreamProgressForLevel(Application.levelCount), "progress of levelCount");
            Assert.AreEqual(1f, Application.GetStreamProgressForLevel(0), "progress of 0");
            Assert.AreEqual(1f, Application.GetStreamProgressForLevel(2), "progress of the last level");
            Assert.AreEqual(1f, Application.GetStreamProgressForLevel("Nowhere"), "progress by name");
            Assert.AreEqual(0, Application.streamedBytes, "streamedBytes");

            Assert.IsFalse(Application.CanStreamedLevelBeLoaded(-1), "-1");
            Assert.IsTrue(Application.CanStreamedLevelBeLoaded(0), "0");
            Assert.IsTrue(Application.CanStreamedLevelBeLoaded(2), "2");
            Assert.IsFalse(Application.CanStreamedLevelBeLoaded(3), "3");
            Assert.IsTrue(Application.CanStreamedLevelBeLoaded("Arena"), "Arena");
            Assert.IsTrue(Application.CanStreamedLevelBeLoaded("finale"), "names match without regard to case");
            Assert.IsFalse(Application.CanStreamedLevelBeLoaded("Nowhere"), "Nowhere");
        }

        [Test]
        public void ALevelWithoutAFileIsReportedAndNotRequested()
        {
            NativeLog.TakeReports();
            Application.LoadLevel(7);
            Application.LoadLevel("Nowhere");
            Application.LoadLevelAdditive("Arena");
            Assert.IsFalse(Application.isLoadingLevel, "isLoadingLevel");
            string[] reports = NativeLog.TakeReports().Split('\n');
            Assert.AreEqual(7, reports.Length, "three two-line reports");
            Assert.AreEqual("Level 7 couldn't be loaded because it is not added to the build settings.", reports[0]);
            Assert.AreEqual("Level Nowhere couldn't be loaded because it is not added to the build settings.", reports[2]);
            Assert.AreEqual("Level Arena couldn't be loaded because it is not added to the build settings.", reports[4]);

            Application.PreloadLevel(1);
            Application.PreloadLevel("Arena");
            Assert.AreEqual("", NativeLog.TakeReports(), "preloading does nothing");
        }

        [Test]
        public void ThePlayerDescribesItself()
        {
            Assert.AreEqual(RuntimePlatform.PhonePlayer, Application.platform, "platform");
            Assert.AreEqual(8, (int)Application.platform, "platform number");
            Assert.IsTrue(Application.isPlayer, "isPlayer");
            Assert.IsFalse(Application.isEditor, "isEditor");
            Assert.AreEqual("1.0.0f1", Application.tavikVersion, "tavikVersion");
            Assert.AreEqual(0x01008001, Application.GetNumericTavikVersion("1.0.0f1"), "numeric 1.0.0f1");
            Assert.AreEqual(0, Application.GetNumericTavikVersion(""), "numeric of the empty text");
            Assert.AreEqual(0x02108001, Application.GetBuildTavikVersion(), "the build's version 2.1.0f1");
            Assert.AreEqual("", Application.srcValue, "srcValue");
            Assert.AreEqual("", Application.absoluteURL, "absoluteURL");
            Assert.AreEqual(Application.absoluteURL, Application.absoluteUrl, "absoluteUrl");
        }

        [Test]
        public void RunInBackgroundIsAPlayerSetting()
        {
            Assert.IsFalse(Application.runInBackground, "default");
            Application.runInBackground = true;
            Assert.IsTrue(Application.runInBackground, "set");
            Application.runInBackground = false;
            Assert.IsFalse(Application.runInBackground, "cleared");
        }

        [Test]
        public void QuitOnlySetsTheRequestAndCancelQuitClearsIt()
        {
            Application.Quit();
            Assert.IsTrue(NativeApplication.QuitRequested(), "after Quit");
            Application.CancelQuit();
            Assert.IsFalse(NativeApplication.QuitRequested(), "after CancelQuit");
        }

        [Test]
        public void AScreenshotIsQueuedUnderItsFullPath()
        {
            Application.CaptureScreenshot("shot.png");
            Assert.AreEqual(Path.GetFullPath("shot.png"), NativeApplication.TakePendingScreenshot(), "relative");
            Application.CaptureScreenshot("/tmp/elsewhere/shot.png");
            Assert.AreEqual("/tmp/elsewhere/shot.png", NativeApplication.TakePendingScreenshot(), "absolute");
        }

        [Test]
        public void DontDestroyOnLoadKeepsTheObjectAndIgnoresNull()
        {
            GameObject keeper = new GameObject("Keeper");
            Assert.IsFalse(NativeApplication.IsKeptOnLoad(keeper), "before");
            Application.DontDestroyOnLoad(keeper);
            Assert.IsTrue(NativeApplication.IsKeptOnLoad(keeper), "after");
            Application.DontDestroyOnLoad(null);
            NativeScene.DestroyGameObjectOf(keeper.transform);
            Application.DontDestroyOnLoad(keeper);
        }

        [Test]
        public void OpenURLAndCommitSuicideOnlyLog()
        {
            NativeLog.TakeReports();
            Application.OpenURL("http://example.com/");
            Application.CommitSuicide(0);
            Application.CommitSuicide(2);
            Assert.AreEqual("error 0x1 " + Source + ": OpenURL not supported\n" +
                            "error 0x1 " + Source + ": CommitSuicide(0) refused: the player does not crash on request\n" +
                            "error 0x1 " + Source + ": CommitSuicide(2) refused: the player does not crash on request\n",
                            NativeLog.TakeConsoleReports());
        }
    }
}
