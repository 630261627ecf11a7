using System.Collections;
using System.IO;
using TavikEngine;
using ScriptArray = TavikScript.Lang.Array;

// The title screen: four touch areas over a background picture start a quick match, show the custom-match
// menu, open the help screen or switch the downloaded one-line text on and off.
public class GUIMainMenu : MonoBehaviour
{
    // The remote text is a file in the folder that the data path's last folder lies in, where the switch file
    // lies too: Awake makes its absolute file address from the data path; Start appends RemoteDeviceSeparator
    // and the device identifier, which a file address ignores.
    public const string RemoteTextFile = "TitleLine.txt";
    public const string RemoteDeviceSeparator = "?device=";
    // Preferences key of the cached remote text, also the text shown before the first download.
    public const string RemoteTextKey = "RemoteText";
    // First line of the text file while the switch is on, and while it is off.
    public const string RemoteOnMarker = "ON";
    public const string RemoteOffMarker = "OFF";
    public const string RemoteOffText = "Tips are off: tap TIPS to show them.";
    // A preset level number (1 to 3) for the quick match, written by no script of the game; without one the
    // quick match draws its level.
    public const string PresetLevelKey = "PresetLevel";
    // Settings slot of the quick match.
    public const int QuickMatchSlot = 3;
    // A cached remote text is used only after this many seconds of the program's run.
    const float DownloadPeriod = 20f;

    public Texture backgroundTexture;
    public string remoteUrl;
    public string remoteText = RemoteTextKey;
    public GameObject customMatchMenu;
    public GameObject helpPrefab;
    public Texture buttonHighlight;
    public Texture remoteOnIcon;
    public Texture remoteOffIcon;
    public Texture remoteIconHighlight;
    // Per touch area, a finger is on it this frame: 1 quick match, 2 custom match, 3 help, 0 remote switch.
    public bool[] pressed = new bool[4];
    public Rect quickMatchRect = new Rect(37f, 225f, 253f, 58f);
    public Rect customMatchRect = new Rect(37f, 167f, 253f, 58f);
    public Rect helpRect = new Rect(37f, 109f, 253f, 58f);
    // 0 idle, 1 to 4 the action chosen this frame, -1 while an action runs.
    public int state = 0;
    public bool remoteEnabled = false;
    public Rect remoteToggleRect = new Rect(252f, 27f, 69f, 62f);

    const int RemoteSwitch = 0;
    const int RemoteAction = 4;
    // The `pressed` entry of each area, in the order the areas are tested; an area's action is its place + 1.
    static readonly int[] s_PressedEntries = { 1, 2, 3, RemoteSwitch };
    static readonly Rect s_IconRect = new Rect(288f, 408f, 27f, 20f);
    // Highlights of the large buttons by `pressed` index 1 to 3 (GUI rectangles).
    static readonly Rect[] s_ButtonHighlightRects = { new Rect(), new Rect(37f, 194f, 253f, 61f),
                                                      new Rect(37f, 252f, 253f, 61f), new Rect(37f, 310f, 253f, 61f) };

    // The text file's folder must be known before Start reads the file.
    public void Awake()
    {
        TextFileStore.GetFolderPath();
        remoteUrl = RemoteTextAddress(Application.dataPath);
    }

    // The file address of the remote text for a data path: beside the data path's last folder ("Data").
    internal static string RemoteTextAddress(string dataPath)
    {
        return "file://" + Path.GetFullPath(Path.Combine(Path.GetDirectoryName(dataPath), RemoteTextFile));
    }

    // Shown again after the custom-match menu: hiding stopped the routines and froze their fades, and a quick
    // match chosen while the menu handed over (the start-up download's end makes it take taps again) would
    // resume its fade here and destroy the menu.
    public void OnEnable()
    {
        MenuScreenFade.RemoveFrom(gameObject);
    }

    public void Start()
    {
        // The quick match plays the quick-match slot's options: written here too, it is the same match
        // before and after the custom-match menu was first shown.
        MatchOptionSlots.WriteDefaultsOnce();
        remoteUrl = remoteUrl + RemoteDeviceSeparator + iPhoneSettings.uniqueIdentifier;
        ScriptArray lines = TextFileStore.ReadLines();
        if (lines.length == 0)
        {
            TextFileStore.WriteText(RemoteOnMarker);
            remoteEnabled = true;
        }
        else
        {
            remoteEnabled = (lines[0] as string) == RemoteOnMarker;
        }
        StartCoroutine_Auto(RemoteFetchRoutine());
        Application.GarbageCollectUnusedAssets();
    }

    public void Update()
    {
        pressed[1] = false;
        pressed[2] = false;
        pressed[3] = false;
        pressed[0] = false;
        Rect[] areas = { quickMatchRect, customMatchRect, helpRect, remoteToggleRect };
        foreach (iPhoneTouch touch in iPhoneInput.touches)
        {
            for (int area = 0; area < areas.Length; ++area)
            {
                if (!areas[area].Contains(touch.position))
                    continue;
                pressed[s_PressedEntries[area]] = true;
                if (touch.phase != iPhoneTouchPhase.Ended || state == -1)
                    continue;
                state = area + 1;
                if (state == RemoteAction)
                    remoteEnabled = !remoteEnabled;
            }
        }
        if (state == 0)
            return;
        switch (state)
        {
            case 1: StartCoroutine_Auto(QuickMatchRoutine()); break;
            case 2: StartCoroutine_Auto(ToggleRoutine()); break;
            case 3: StartCoroutine_Auto(InstantiateRoutine()); break;
            case RemoteAction: StartCoroutine_Auto(RemoteFetchRoutine()); break;
        }
        CameraSelector.touchInputBlocked = false;
        state = -1;
    }

    public void OnGUI()
    {
        GUI.depth = 5;
        GUI.DrawTexture(new Rect(0f, 0f, Screen.width, Screen.height), backgroundTexture, ScaleMode.StretchToFill, true);
        GUI.color = new Color(1f, 1f, 1f, 1f);
        GUI.DrawTexture(s_IconRect, remoteEnabled ? remoteOnIcon : remoteOffIcon, ScaleMode.StretchToFill, true);
        // Once per finger: with two fingers down a highlight is blended over itself.
        int touchCount = iPhoneInput.touches.Length;
        for (int i = 0; i < touchCount; ++i)
        {
            for (int entry = 1; entry <= 3; ++entry)
                if (pressed[entry])
                    GUI.DrawTexture(s_ButtonHighlightRects[entry], buttonHighlight, ScaleMode.StretchToFill, true);
            if (pressed[RemoteSwitch])
                GUI.DrawTexture(s_IconRect, remoteIconHighlight, ScaleMode.StretchToFill, true);
        }
        GUI.color = new Color(0.45f, 0.45f, 0.45f, 1f);
        GUI.Label(new Rect(6f, 408f, 312f, 80f), remoteText);
    }

    // The help screen sends this when it closes: taps are taken again.
    public void MenuClosed()
    {
        state = 0;
    }

    public void AddOverlayComponent(GameObject target, bool destroyObjectWhenDone, float riseTime, float fallTime)
    {
        MenuScreenFade.Add(target, destroyObjectWhenDone, riseTime, fallTime);
    }

    public IEnumerator RemoteFetchRoutine()
    {
        if (remoteEnabled)
        {
            TextFileStore.WriteText(RemoteOnMarker);
            if (Time.realtimeSinceStartup > DownloadPeriod && PlayerPrefs.HasKey(RemoteTextKey))
            {
                remoteText = PlayerPrefs.GetString(RemoteTextKey);
            }
            else
            {
                WWW request = new WWW(remoteUrl);
                yield return request;
                if (request.error != null)
                    Debug.Log(request.error);
                // A failed download's body is shown and cached all the same.
                remoteText = request.data;
                PlayerPrefs.SetString(RemoteTextKey, remoteText);
            }
        }
        else
        {
            remoteText = RemoteOffText;
            TextFileStore.WriteText(RemoteOffMarker);
        }
        yield return new WaitForSeconds(0.3f);
        state = 0;
    }

    public IEnumerator ToggleRoutine()
    {
        AddOverlayComponent(gameObject, false, 1.0f, 0f);
        yield return new WaitForSeconds(1.0f);
        state = 0;
        gameObject.active = false;
        customMatchMenu.active = true;
    }

    public IEnumerator QuickMatchRoutine()
    {
        PlayerPrefs.SetInt(MenuLiterals.SelectedSlotKey, QuickMatchSlot);
        // No preset, or a number that names no level (the key is only ever set by hand): a level drawn at
        // random, as the fade out must end in a match.
        int level = PlayerPrefs.GetInt(PresetLevelKey, 0);
        if (MenuLiterals.MatchLevel(level) == null)
            level = Random.Range(1, 4);
        AddOverlayComponent(gameObject, true, 0.95f, 0f);
        yield return new WaitForSeconds(1.0f);
        Application.LoadLevel(MenuLiterals.MatchLevel(level));
    }

    public IEnumerator InstantiateRoutine()
    {
        return MenuHelpScreen.Open(this, helpPrefab);
    }
}
