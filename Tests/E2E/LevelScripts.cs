using System.IO;
using TavikEngine;

// Scripts of the three-level bundle (Data/ThreeLevels.json). They report through the engine's log,
// each line starting with "levels ".
public static class LevelLog
{
    public static void Say(string text) { Debug.Log("levels " + text); }
}

// Reports the level it starts in, then on its second frame requests the next level by index (when
// nextIndex is set) or by name.
public class LevelHop : MonoBehaviour
{
    public int nextIndex = -1;
    public string nextName = "";
    int m_Updates;

    void Start()
    {
        LevelLog.Say("start in " + Application.loadedLevel + " \"" + Application.loadedLevelName + "\" of " +
                     Application.levelCount + ", loading " + Application.isLoadingLevel);
    }

    void Update()
    {
        if (++m_Updates != 2)
            return;
        string request;
        if (nextIndex >= 0)
        {
            Application.LoadLevel(nextIndex);
            request = "index " + nextIndex;
        }
        else
        {
            Application.LoadLevel(nextName);
            request = "\"" + nextName + "\"";
        }
        // The load waits for the next frame: this one still runs in the old level.
        LevelLog.Say("requested " + request + ", loading " + Application.isLoadingLevel + ", still in " +
                     Application.loadedLevel);
    }
}

// Kept across level loads; hears every load.
public class LevelKeeper : MonoBehaviour
{
    void Awake() { Application.DontDestroyOnLoad(gameObject); }

    void OnLevelWasLoaded(int level)
    {
        LevelLog.Say("keeper heard " + level + " in \"" + Application.loadedLevelName + "\"");
    }
}

// In the last level: what the application answers there, a page call, the three log levels and a
// screenshot beside the (missing) folder that dataPath names; on its second frame it adds the second
// level to this one.
public class ApplicationReport : MonoBehaviour
{
    int m_Updates;

    void Start()
    {
        LevelLog.Say("progress " + Application.GetStreamProgressForLevel(-1) + " " +
                     Application.GetStreamProgressForLevel(0) + " " +
                     Application.GetStreamProgressForLevel(Application.levelCount));
        LevelLog.Say("playing " + Application.isPlaying + ", player " + Application.isPlayer);
        LevelLog.Say("data path " + Application.dataPath);
        Application.ExternalEval("a()");
        Debug.LogWarning("levels warning");
        Debug.LogError("levels error");
        Application.CaptureScreenshot(Path.Combine(Path.GetDirectoryName(Application.dataPath), "finale.png"));
    }

    void Update()
    {
        ++m_Updates;
        if (m_Updates == 2)
        {
            Application.LoadLevelAdditive(1);
            LevelLog.Say("adding index 1, loading " + Application.isLoadingLevel);
        }
        else if (m_Updates == 3)
        {
            LevelLog.Say("report still in " + Application.loadedLevel + " \"" + Application.loadedLevelName +
                         "\" beside " + GameObject.Find("Arena").name);
        }
    }
}
