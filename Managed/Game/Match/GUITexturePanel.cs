using TavikEngine;

// The match-result panel: the winner's colour over the whole screen, the winner line and a continue button
// that lets the match controller end the match. It stays until the level changes.
public class GUITexturePanel : MonoBehaviour
{
    // The winner line reads WinnerPrefix, side name, WinnerSuffix.
    public const string WinnerPrefix = "";
    public const string WinnerSuffix = " wins the match";
    public const string InitialText = "";
    public const string OverlayPath = "MatchResultOverlay";
    public const string ButtonDownPath = "ContinueButtonDown";

    public GameControlScript controller;
    public Texture2D overlayTexture;
    public Texture2D buttonDownTexture;
    public Texture2D[] colourTextures = new Texture2D[3];
    public Color[] panelColours = new Color[3];
    public string resultText = InitialText;
    public GUIStyle textStyle;
    public bool shown;
    public Rect continueRect = new Rect(34, 9, 253, 58);
    public int buttonState;
    public int winner = 2;

    public void Start()
    {
        controller = MatchScreenSupport.FindController();
        panelColours = controller.panelColours;
        MatchScreenSupport.MakeColourTextures(colourTextures, panelColours);
        if (controller.currentRound + 1 == controller.roundCount)
            overlayTexture = (Texture2D)Resources.Load(OverlayPath);
        buttonDownTexture = (Texture2D)Resources.Load(ButtonDownPath);
        int[] totals = MatchScreenSupport.RunningTotals(GameControlScript.roundScores);
        if (totals[0] > totals[1])
            winner = 0;
        else if (totals[1] > totals[0])
            winner = 1;
        resultText = WinnerPrefix + controller.sideNames[winner] + WinnerSuffix;

        textStyle = new GUIStyle();
        textStyle.alignment = TextAnchor.MiddleCenter;
        textStyle.font = (Font)Resources.Load(GUI_ShowRoundResult.FontPath);
        textStyle.normal.textColor = new Color(0.6f, 0.6f, 0.6f, 1f);
        shown = true;
        controller.hud.visible = false;
    }

    // Held while a finger rests on the continue button; lifting it there shows the display again and lets
    // the match go on.
    public void Update()
    {
        if (buttonState != 2)
            buttonState = 0;
        foreach (iPhoneTouch touch in MatchTouches.Current())
        {
            if (!continueRect.Contains(touch.position))
                continue;
            buttonState = 1;
            if (touch.phase == iPhoneTouchPhase.Ended)
            {
                buttonState = 2;
                controller.hud.visible = true;
                controller.paused = false;
            }
        }
    }

    public void OnGUI()
    {
        if (!shown)
            return;
        Rect screen = new Rect(0, 0, 320, 480);
        MatchScreenSupport.DrawPicture(screen, colourTextures[winner]);
        MatchScreenSupport.DrawPicture(screen, overlayTexture);
        GUI.Label(new Rect(0, 65, 320, 30), resultText, textStyle);
        if (buttonState > 0)
            MatchScreenSupport.DrawPicture(new Rect(0, 429, 320, 51), buttonDownTexture);
    }
}
