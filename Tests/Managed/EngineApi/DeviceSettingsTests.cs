using System;
using System.Diagnostics;
using TavikEngine;
using TavikTests;

namespace EngineApiTests
{
    // The device settings class reports the machine the player runs on and keeps the screen's settings.
    public class DeviceSettingsTests
    {
        static string Uname(string option)
        {
            ProcessStartInfo start = new ProcessStartInfo("uname", option);
            start.RedirectStandardOutput = true;
            start.UseShellExecute = false;
            using (Process uname = Process.Start(start))
            {
                string text = uname.StandardOutput.ReadToEnd().Trim();
                uname.WaitForExit();
                return text;
            }
        }

        // Each row: a device figure through its binding, against what the system itself tells.
        [Test]
        public void TheDeviceFiguresAreTheMachines()
        {
            var rows = new[] {
                new { name = "name", read = (Func<string>)(() => iPhoneSettings.name), uname = "-n" },
                new { name = "model", read = (Func<string>)(() => iPhoneSettings.model), uname = "-m" },
                new { name = "systemName", read = (Func<string>)(() => iPhoneSettings.systemName), uname = "-s" },
                new { name = "systemVersion", read = (Func<string>)(() => iPhoneSettings.systemVersion), uname = "-r" },
            };
            foreach (var row in rows)
            {
                Assert.AreNotEqual("", row.read(), row.name);
                Assert.AreEqual(Uname(row.uname), row.read(), row.name);
            }
            string id = iPhoneSettings.uniqueIdentifier;
            Assert.AreEqual(32, id.Length, "uniqueIdentifier " + id);
            Assert.AreEqual(id, iPhoneSettings.uniqueIdentifier, "the same identifier every time");
        }

        // Each switch through its binding, written and read back, then left as it was; turning the screen
        // swaps its width and height.
        [Test]
        public void TheScreenSwitchesAreKept()
        {
            int width = Screen.width;
            int height = Screen.height;
            var rows = new[] {
                new { name = "screenCanDarken", write = (Action<bool>)(v => iPhoneSettings.screenCanDarken = v),
                      read = (Func<bool>)(() => iPhoneSettings.screenCanDarken), turnsTheScreen = false },
                new { name = "verticalOrientation", write = (Action<bool>)(v => iPhoneSettings.verticalOrientation = v),
                      read = (Func<bool>)(() => iPhoneSettings.verticalOrientation), turnsTheScreen = true },
            };
            foreach (var row in rows)
            {
                bool saved = row.read();
                foreach (bool value in new[] { !saved, saved })
                {
                    row.write(value);
                    Assert.AreEqual(value, row.read(), row.name + " " + value);
                    bool turned = row.turnsTheScreen && value != saved;
                    Assert.AreEqual(turned ? height : width, Screen.width, row.name + " " + value + ": width");
                    Assert.AreEqual(turned ? width : height, Screen.height, row.name + " " + value + ": height");
                }
            }
        }
    }
}
