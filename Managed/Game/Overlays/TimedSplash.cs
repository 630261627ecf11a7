using TavikEngine;

// A picture stretched over the whole screen that removes itself once its time is up.
public class TimedSplash : MonoBehaviour
{
    public Texture splashTexture;
    public float duration = 1.5f;
    public int guiDepth = 50;
    public float startTime;

    void Awake()
    {
        useGUILayout = false;
    }

    void Start()
    {
        startTime = Time.time;
    }

    void Update()
    {
        if (Time.time > (double)startTime + duration)
            Object.Destroy(this);
    }

    void OnGUI()
    {
        OverlayFadeSteps.DrawOverScreen(guiDepth, splashTexture);
    }
}
