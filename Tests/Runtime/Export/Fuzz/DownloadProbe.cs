using System;
using TavikEngine;

// Makes downloads for the download fuzz run and drops them without disposing them.
public class DownloadProbe : MonoBehaviour
{
    // Makes count requests of the URLs in random order, in batches, one in eight of the stalled URL;
    // reads each one at once, once it is done (not waited for when stalled), or not at all, then lets
    // every one go. Returns the number of bytes read.
    int Churn(string[] urls, string stalledUrl, int count, int seed)
    {
        System.Random random = new System.Random(seed);
        int bytesRead = 0;
        const int batch = 25;
        for (int made = 0; made < count; made += batch)
        {
            WWW[] requests = new WWW[Math.Min(batch, count - made)];
            bool[] stalled = new bool[requests.Length];
            for (int i = 0; i < requests.Length; ++i)
            {
                stalled[i] = random.Next(8) == 0;
                requests[i] = new WWW(stalled[i] ? stalledUrl : urls[random.Next(urls.Length)]);
            }
            for (int i = 0; i < requests.Length; ++i)
            {
                WWW request = requests[i];
                int choice = random.Next(3);
                if (choice == 1 && !stalled[i])
                    WaitUntilDone(request);
                if (choice == 2)
                    continue;
                bytesRead += request.bytes.Length + request.data.Length + request.size;
                if (request.error != null && request.progress < 0)
                    throw new Exception("progress below 0");
            }
        }
        return bytesRead;
    }

    static void WaitUntilDone(WWW request)
    {
        DateTime end = DateTime.UtcNow.AddSeconds(5);
        while (!request.isDone && DateTime.UtcNow < end)
            System.Threading.Thread.Sleep(1);
    }

    void Collect()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
        GC.Collect();
        GC.WaitForPendingFinalizers();
    }
}
