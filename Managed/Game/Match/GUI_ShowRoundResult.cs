using System.Collections;
using TavikEngine;

// The round-result panel shown while the match is paused between rounds: round number, who scored how many
// points and each side's running total. Any lifted finger of the match closes it; after the last round it hands over to
// the match-result panel.
public class GUI_ShowRoundResult : MonoBehaviour
{
    // The round line reads RoundPrefix, round number, RoundSeparator, rounds in the match. The separator is
    // one text with the one the text file store cuts the data path at.
    public const string RoundPrefix = "Round ";
    public const string RoundSeparator = TextFileStore.FolderSeparator;
    public const string NoScoreText = "No score";
    public const string OnePointWord = "point";
    public const string PointsWord = "points";
    public const string ToSideText = " to ";
    public const string FontPath = "MatchFont";
    public const string PanelPath = "RoundPanel";

    public GameControlScript controller;
    public string roundText;
    public string resultText;
    public string totalAText;
    public string totalBText;
    public Texture2D panelTexture;
    public Texture2D[] colourTextures = new Texture2D[3];
    public Color[] sideColours = new Color[3];
    public GUIStyle textStyle;
    public int winner = 2;
    public Vector2 position = new Vector2(76, 29);
    public bool ready;
    public bool lastRound;
    public bool hidden;

    public void Start()
    {
        useGUILayout = false;
        controller = MatchScreenSupport.FindController();
        sideColours = controller.sideColours;
        MatchScreenSupport.MakeColourTextures(colourTextures, sideColours);
        panelTexture = (Texture2D)Resources.Load(PanelPath);

        int round = controller.currentRound;
        roundText = RoundPrefix + (round + 1) + RoundSeparator + controller.roundCount;
        int score = GameControlScript.roundScores[round];
        int points = score < 0 ? -score : score;
        if (points < 1)
        {
            resultText = NoScoreText;
        }
        else
        {
            winner = score < 0 ? 0 : 1;
            resultText = points + GUI_HUD.ScoreGap + (points > 1 ? PointsWord : OnePointWord) + ToSideText +
                         controller.sideNames[winner];
        }
        int[] totals = MatchScreenSupport.RunningTotals(GameControlScript.roundScores);
        totalAText = totals[0].ToString();
        totalBText = totals[1].ToString();
        lastRound = round + 1 == controller.roundCount;

        textStyle = new GUIStyle();
        textStyle.alignment = TextAnchor.MiddleCenter;
        textStyle.font = (Font)Resources.Load(FontPath);
        textStyle.normal.textColor = new Color(0.9f, 0.9f, 0.9f, 1f);
        ready = true;
    }

    // Every finger of the match lifted anywhere starts a closing routine of its own.
    public void Update()
    {
        foreach (iPhoneTouch touch in MatchTouches.Current())
        {
            if (touch.phase == iPhoneTouchPhase.Ended)
                StartCoroutine_Auto(CloseRoutine());
        }
    }

    public IEnumerator CloseRoutine()
    {
        if (lastRound)
        {
            // From here the pause button opens nothing: its menu would come under the winner's panel.
            controller.hud.matchEnding = true;
            AddOverlayComponent(gameObject, false, 1.0f, 0f);
            yield return new WaitForSeconds(0.9f);
            AddOverlayComponent(gameObject, false, 0f, 1.0f);
            gameObject.AddComponent("GUITexturePanel");
            Destroy(this);
        }
        else
        {
            controller.paused = false;
            Destroy(this);
        }
    }

    public void AddOverlayComponent(GameObject target, bool destroyObjectWhenDone, float riseTime, float fallTime)
    {
        MenuScreenFade.Add(target, destroyObjectWhenDone, riseTime, fallTime);
    }

    // The colour band and total boxes first: the panel's transparent parts show them through.
    public void OnGUI()
    {
        if (!ready || hidden)
            return;
        float x = position.x;
        float y = position.y;
        MatchScreenSupport.DrawPicture(new Rect(x + 27, y + 54, 195, 26), colourTextures[winner]);
        MatchScreenSupport.DrawPicture(new Rect(x + 85, y + 94, 34, 26), colourTextures[0]);
        MatchScreenSupport.DrawPicture(new Rect(x + 132, y + 94, 34, 26), colourTextures[1]);
        MatchScreenSupport.DrawPicture(new Rect(x, y, 249, 149), panelTexture);
        GUI.Label(new Rect(x + 27, y + 16, 195, 26), roundText, textStyle);
        GUI.Label(new Rect(x + 27, y + 56, 195, 26), resultText, textStyle);
        GUI.Label(new Rect(x + 85, y + 96, 34, 26), totalAText, textStyle);
        GUI.Label(new Rect(x + 132, y + 96, 34, 26), totalBText, textStyle);
    }
}
