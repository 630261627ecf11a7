using System;
using System.IO;
using TavikEngine;
using TavikTests;
using ScriptArray = TavikScript.Lang.Array;

namespace GameStorageTests
{
    public class TextFileStoreTests
    {
        // Runs the body with the store pointed at a file in a fresh temporary folder, then restores it.
        static void WithTemporaryFile(Action<string> body)
        {
            string folder = Path.Combine(Path.GetTempPath(), "text-file-store-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            string saved = TextFileStore.filePath;
            try
            {
                TextFileStore.filePath = Path.Combine(folder, "store.txt");
                body(TextFileStore.filePath);
            }
            finally
            {
                TextFileStore.filePath = saved;
                Directory.Delete(folder, true);
            }
        }

        static string Lines(ScriptArray lines)
        {
            return lines.Join("|");
        }

        [Test]
        public void WrittenTextReadsBackAsItsLines()
        {
            WithTemporaryFile(path =>
            {
                // text written, lines read back joined by '|', element count
                object[,] cases = {
                    { "ON", "ON", 1 },
                    { "first\nsecond", "first|second", 2 },
                    { "windows\r\nline\r\n", "windows|line", 2 },
                    { "a\n\nb", "a||b", 3 },
                    { "", "", 0 },
                };
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    string text = (string)cases[row, 0];
                    Assert.IsTrue(TextFileStore.WriteText(text), "written: " + row);
                    Assert.AreEqual(text, File.ReadAllText(path), "no line break added: " + row);
                    ScriptArray lines = TextFileStore.ReadLines();
                    Assert.AreEqual(cases[row, 1], Lines(lines), "lines: " + row);
                    Assert.AreEqual(cases[row, 2], lines.length, "count: " + row);
                }
                // A longer text is replaced, not appended to.
                TextFileStore.WriteText("a much longer first text");
                TextFileStore.WriteText("OFF");
                Assert.AreEqual("OFF", Lines(TextFileStore.ReadLines()));
            });
        }

        [Test]
        public void MissingOrUnwritableFilesFailQuietly()
        {
            WithTemporaryFile(path =>
            {
                Assert.AreEqual(0, TextFileStore.ReadLines().length, "a missing file has no lines");
                TextFileStore.filePath = Path.Combine(path, "under a missing folder.txt");
                Assert.IsFalse(TextFileStore.WriteText("ON"), "unwritable");
                Assert.AreEqual(0, TextFileStore.ReadLines().length, "still nothing to read");
                TextFileStore.filePath = Path.GetDirectoryName(path);
                Assert.IsFalse(TextFileStore.WriteText("ON"), "a folder is no file");
                Assert.AreEqual(0, TextFileStore.ReadLines().length, "a folder has no lines");
            });
            Assert.AreEqual(0, NativeLog.TakeReports().Length, "nothing reported");
        }

        [Test]
        public void FolderPathLiesNextToTheDataFolderOnTheDeviceOnly()
        {
            Assert.AreEqual("RemoteText.txt", TextFileStore.filePath, "the default path");
            Assert.AreEqual("/var/app/Game.app/RemoteText.txt",
                            TextFileStore.FolderPathFor(RuntimePlatform.PhonePlayer, "/var/app/Game.app/Data", "x"));
            Assert.AreEqual("RemoteText.txt",
                            TextFileStore.FolderPathFor((RuntimePlatform)1, "/var/app/Game.app/Data", "RemoteText.txt"),
                            "another platform keeps the path");
            Assert.AreEqual("RemoteText.txt", TextFileStore.FolderPathFor(RuntimePlatform.PhonePlayer, "Data", "RemoteText.txt"),
                            "a data folder relative to the working folder keeps the path");

            // This player is the phone player.
            string saved = TextFileStore.filePath;
            TextFileStore.GetFolderPath();
            string data = Application.dataPath;
            string expected = data.Contains("/") ? data.Substring(0, data.LastIndexOf('/')) + "/RemoteText.txt" : saved;
            Assert.AreEqual(expected, TextFileStore.filePath, "data path " + data);
            TextFileStore.filePath = saved;
        }
    }
}
