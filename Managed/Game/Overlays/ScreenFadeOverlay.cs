using TavikEngine;

// Fades a rectangle (the whole screen unless set) to or from a solid colour over a rise, a hold and a fall,
// then removes itself or destroys its game object. Added by class name at every screen change.
public class ScreenFadeOverlay : MonoBehaviour
{
    public Texture2D fadeTexture;
    // No text of its own: most fades load nothing. A creator may set one.
    public string labelText = null;
    public Color[] fadePixels;
    public Color fadeColour = new Color(0f, 0f, 0f, 1f);
    public float startLevel;
    public float peakLevel = 1f;
    public float endLevel = 1f;
    public float riseTime = 1f;
    public float holdTime;
    public float fallTime;
    public float phaseProgress;
    public float riseRate;
    public float holdRate;
    public float fallRate;
    public float level;
    public int phase = 1;
    public Rect drawRect = new Rect(0f, 0f, 0f, 0f);
    // Below every other GUI script of the game, so the fade covers them all.
    public int guiDepth = -5;
    public bool destroyObjectWhenDone;

    // Runs inside AddComponent, so the texture exists before the creator sets the fields.
    void Awake()
    {
        if (!fadeTexture)
            fadeTexture = OverlayFadeSteps.MakeTexture(fadeColour, out fadePixels);
    }

    void Start()
    {
        if (drawRect.width < 1f || drawRect.height < 1f)
            drawRect = OverlayFadeSteps.WholeScreen();
        riseRate = OverlayFadeSteps.Rate(riseTime);
        holdRate = OverlayFadeSteps.Rate(holdTime);
        fallRate = OverlayFadeSteps.Rate(fallTime);
        level = startLevel;
        if (!fadeTexture)
            fadeTexture = OverlayFadeSteps.MakeTexture(fadeColour, out fadePixels);
    }

    void Update()
    {
        if (!OverlayFadeSteps.Advance(ref phase, ref phaseProgress, ref level, Time.deltaTime, startLevel, peakLevel,
                                      endLevel, riseRate, holdRate, fallRate))
            return;
        if (destroyObjectWhenDone)
            Object.Destroy(gameObject);
        else
            Object.Destroy(this);
    }

    void OnGUI()
    {
        OverlayFadeSteps.Draw(guiDepth, level, drawRect, fadeTexture);
        if (labelText != null)
            GUI.Label(new Rect(5f, Screen.height - 23, 100f, 20f), labelText);
    }
}
