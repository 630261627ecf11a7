using TavikEngine;

// Frames per second in a box near the top right, averaged over each update interval. It counts GUI passes.
public class FrameRateDisplay : MonoBehaviour
{
    const string RateFormat = "F2";

    public string text = "FPS";
    public float updateInterval = 0.5f;
    // x: from the box's left edge to the right screen edge; y: top of the box.
    public Vector2 boxOffset = new Vector2(100f, 15f);
    public int guiDepth = 120;
    public float rateSum;
    public int frameCount;
    public float timeLeft;

    void Awake()
    {
        useGUILayout = false;
    }

    void Start()
    {
        timeLeft = updateInterval;
    }

    void OnGUI()
    {
        timeLeft -= Time.deltaTime;
        rateSum = (float)(rateSum + (double)Time.timeScale / Time.deltaTime);
        ++frameCount;
        if (!(timeLeft > 0f))
        {
            text = ((float)((double)rateSum / frameCount)).ToString(RateFormat);
            timeLeft = updateInterval;
            rateSum = 0f;
            frameCount = 0;
        }
        GUI.depth = guiDepth;
        GUI.Box(new Rect(Screen.width - boxOffset.x, boxOffset.y, 90f, 20f), text);
    }
}
