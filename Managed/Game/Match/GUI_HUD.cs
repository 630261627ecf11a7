using System.Collections;
using TavikEngine;
using TavikScript.Lang;

// The heads-up display of a match: message line, score and progress lines along the bottom edge, and the
// pause button that opens the in-game menu as a child of the display.
public class GUI_HUD : MonoBehaviour
{
    // Glyphs of the throws' line (one 12-pixel column each): thrown rocks crossed out, the rock in play
    // large, the rocks still to come small.
    public const string ProgressDone = "x";
    public const string ProgressNow = "O";
    public const string ProgressLater = "o";
    // Glyphs of the score line: the gap the side lines leave where their side did not score, the round in
    // play, the rounds still to come. The frame picture labels both lines and tells which colour is which
    // side.
    public const string ScoreGap = " ";
    public const string ScoreNow = "*";
    public const string ScoreLater = ".";

    // Slot 0 is kept for the throw and round results; slot 9 is the drawn message line.
    public static string statusText = "";
    public static string messageText = "";

    public Texture frameTexture;
    public Texture pauseDownTexture;
    public GUIStyle messageStyle;
    public GUIStyle lineStyle;
    public string progressText = "";
    public string scoreText = "";
    public string sideAText = "";
    public string sideBText = "";
    public GameObject ingameMenuPrefab;
    public GameControlScript controller;
    public Color[] sideColours = new Color[3];
    public bool visible = true;
    public int progressCurrent = 1;
    public int progressTotal = 16;
    public int scoreCount = 1;
    public int scoreTotal = 8;
    public int guiDepth = 50;
    public Rect pauseRect = new Rect(0, 456, 33, 24);
    public int pauseState;
    public int pauseHeld;
    // Set once the match's end is on its way (the last result closes towards the winner's panel): the pause
    // button opens nothing from then on, so that no menu opens under that panel.
    public bool matchEnding;

    public static void SetSlotText(string text, int slot)
    {
        if (slot == 0)
            statusText = text;
        else if (slot == 9)
            messageText = text;
    }

    public void Awake()
    {
        useGUILayout = false;
        MatchTouches.pauseButton = this;
    }

    public void Start()
    {
        controller = MatchScreenSupport.FindController();
        sideColours = controller.sideColours;
    }

    public void SetRoundProgress(int current, int total)
    {
        progressCurrent = current;
        progressTotal = total;
        string line = "";
        for (int i = 1; i < current; ++i)
            line += ProgressDone;
        line += ProgressNow;
        for (int i = 0; i < total - current; ++i)
            line += ProgressLater;
        progressText = line;
    }

    // One column per round: the played rounds' scores, the current round, then the rounds still to come. Each
    // side's line repeats the numbers of the rounds it scored and leaves gaps elsewhere: drawn over the numbers
    // in the side's colour, it colours them, glyph for glyph, so that a "-1" two glyphs wide keeps the later
    // rounds in their places.
    public void SetScores(int count, int total, Array values)
    {
        scoreCount = count;
        scoreTotal = total;
        string scores = "";
        string sideA = "";
        string sideB = "";
        for (int i = 0; i < count; ++i)
        {
            int value = (int)values[i];
            string number = value.ToString();
            scores += number;
            string gap = Repeated(ScoreGap, number.Length);
            sideA += value < 0 ? number : gap;
            sideB += value > 0 ? number : gap;
        }
        scores += ScoreNow;
        sideA += ScoreGap;
        sideB += ScoreGap;
        for (int i = 0; i < total - (count + 1); ++i)
            scores += ScoreLater;
        scoreText = scores;
        sideAText = sideA;
        sideBText = sideB;
    }

    static string Repeated(string glyph, int times)
    {
        string repeated = "";
        for (int i = 0; i < times; ++i)
            repeated += glyph;
        return repeated;
    }

    public void AddOverlayComponent(GameObject target, bool destroyObjectWhenDone, float riseTime, float fallTime)
    {
        MenuScreenFade.Add(target, destroyObjectWhenDone, riseTime, fallTime);
    }

    public void MenuClosed()
    {
        visible = true;
        pauseState = 0;
        pauseHeld = 0;
    }

    // The pause button answers while the display shows, until the match's end is on its way.
    public bool PauseButtonTakes(Vector2 position)
    {
        return visible && !matchEnding && pauseRect.Contains(position);
    }

    // A touch that ends on the pause button opens the menu; a finger resting there shows it held.
    public void Update()
    {
        if (!visible)
            return;
        pauseHeld = 0;
        foreach (iPhoneTouch touch in MatchTouches.ForPauseButton())
        {
            if (PauseButtonTakes(touch.position) && pauseState == 0)
            {
                if (touch.phase == iPhoneTouchPhase.Ended)
                    pauseState = 1;
                pauseHeld = 1;
            }
        }
        if (pauseState == 1)
        {
            StartCoroutine_Auto(InstantiateRoutine());
            pauseState = -1;
        }
        else if (pauseState == -1)
        {
            pauseHeld = 1;
        }
    }

    public IEnumerator InstantiateRoutine()
    {
        // The match runs on behind the menu; none of its scripts takes a touch until the menu has faded out after
        // RESUME (MatchTouches).
        CameraSelector.touchInputBlocked = true;
        GameObject menu = (GameObject)Instantiate(ingameMenuPrefab, Vector3.zero, Quaternion.identity);
        menu.active = false;
        menu.transform.parent = transform;
        AddOverlayComponent(gameObject, false, 0.95f, 0f);
        yield return new WaitForSeconds(1.0f);
        visible = false;
        menu.active = true;
    }

    public void OnGUI()
    {
        if (!visible)
            return;
        GUI.depth = guiDepth;
        MatchScreenSupport.DrawPicture(new Rect(0, 0, 320, 480), frameTexture);
        if (pauseHeld == 1)
            MatchScreenSupport.DrawPicture(new Rect(0, 0, 31, 24), pauseDownTexture);
        if (messageText != null)
        {
            messageStyle.alignment = TextAnchor.MiddleRight;
            GUI.Label(new Rect(120, 3, 190, 20), messageText, messageStyle);
        }
        Color opaque = GUI.color;
        opaque.a = 1f;
        GUI.color = opaque;
        // The three score strings share one rectangle: the numbers, then each side's numbers in its colour.
        Rect scoreLine = new Rect(3, 461, 200, 20);
        GUI.Label(scoreLine, scoreText, lineStyle);
        GUI.color = sideColours[0];
        GUI.Label(scoreLine, sideAText, lineStyle);
        GUI.color = sideColours[1];
        GUI.Label(scoreLine, sideBText, lineStyle);
        GUI.color = Color.white;
        // The progress line ends 5 pixels from the right edge, 12 pixels a glyph.
        GUI.Label(new Rect(315 - 12 * progressTotal, 461, 12 * progressTotal, 20), progressText, lineStyle);
    }
}
