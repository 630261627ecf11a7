using TavikEngine;

// One picture that waits for a tap: a finger lifted anywhere lets the match start or go on and removes the
// picture's object.
public class GUITapToClose : MonoBehaviour
{
    public Texture pictureTexture;
    public GameControlScript controller;

    public void Start()
    {
        useGUILayout = false;
        controller = MatchScreenSupport.FindController();
    }

    public void Update()
    {
        foreach (iPhoneTouch touch in MatchTouches.Current())
        {
            if (touch.phase != iPhoneTouchPhase.Ended)
                continue;
            controller.paused = false;
            Destroy(gameObject);
        }
    }

    public void OnGUI()
    {
        MatchScreenSupport.DrawPicture(new Rect(97, 45, 211, 274), pictureTexture);
    }
}
