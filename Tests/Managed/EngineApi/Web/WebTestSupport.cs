using System;
using System.Collections;
using System.IO;
using System.Threading;
using TavikEngine;
using TavikTests;

namespace WebTests
{
    // Files on the local test server and bounded waits for downloads.
    static class Served
    {
        // Writes the bytes into the served folder and returns their URL.
        public static string File(string name, byte[] contents)
        {
            System.IO.File.WriteAllBytes(Path.Combine(NativeWeb.ServedFolder(), name), contents);
            return Url("/file/" + name);
        }

        public static string Url(string path)
        {
            string url = NativeWeb.Url(path);
            if (url.Length == 0)
                throw new AssertionException("the local test server did not start");
            return url;
        }

        public static void WaitUntilDone(WWW request)
        {
            DateTime end = DateTime.UtcNow.AddSeconds(15);
            while (!request.isDone)
            {
                if (DateTime.UtcNow > end)
                    throw new AssertionException("the download did not finish within 15 seconds");
                Thread.Sleep(5);
            }
        }

        // The reports logged since the last take hold the text.
        public static void AssertLogged(string text)
        {
            string reports = NativeLog.TakeReports();
            if (!reports.Contains(text))
                throw new AssertionException("expected a report with <" + text + "> but the log holds <" + reports + ">");
        }

        // Waits until the count of live native downloads is the expected one; false after 10 seconds.
        public static bool LiveDownloadsBecome(int expected)
        {
            DateTime end = DateTime.UtcNow.AddSeconds(10);
            while (NativeWeb.LiveDownloads() != expected)
            {
                if (DateTime.UtcNow > end)
                    return false;
                Thread.Sleep(5);
            }
            return true;
        }
    }
}

// Waits for a download in a coroutine and notes when it resumed.
public class DownloadWaiter : MonoBehaviour
{
    public bool resumed;
    public float progressAtResume;

    public IEnumerator Wait(WWW request)
    {
        yield return request;
        resumed = true;
        progressAtResume = request.progress;
    }
}
