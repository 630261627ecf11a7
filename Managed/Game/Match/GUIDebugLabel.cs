using TavikEngine;

// A test aid: the current round and its score written over the whole screen while switched on by the
// ShowRoundLabel and HideRoundLabel messages.
public class GUIDebugLabel : MonoBehaviour
{
    public const string ScoreSeparator = ": ";
    public const string ShownLogLine = "Round label on";

    public GameControlScript controller;
    public bool showing;

    public void ShowRoundLabel()
    {
        showing = true;
        print(ShownLogLine);
    }

    public void HideRoundLabel()
    {
        showing = false;
    }

    public void OnGUI()
    {
        if (!showing)
            return;
        int round = controller.currentRound;
        string text = GUI_ShowRoundResult.RoundPrefix + (round + 1) + ScoreSeparator + GameControlScript.roundScores[round];
        GUI.Label(new Rect(0, 0, Screen.width, Screen.height), text, GUI.skin.label);
    }
}
