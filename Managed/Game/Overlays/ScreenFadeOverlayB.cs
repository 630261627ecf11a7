using TavikEngine;

// A solid colour faded in, held and faded out over the whole screen (as it is at each GUI pass), under the
// other GUI scripts; removes itself afterwards, leaving its game object.
public class ScreenFadeOverlayB : MonoBehaviour
{
    public Texture2D fadeTexture;
    public Color[] fadePixels;
    public Color fadeColour = new Color(0f, 0f, 0f, 1f);
    public float startLevel;
    public float peakLevel = 1f;
    public float endLevel;
    public float riseTime = 5f;
    public float holdTime = 5f;
    public float fallTime = 5f;
    public float phaseProgress;
    public float riseRate;
    public float holdRate;
    public float fallRate;
    public float level;
    public int phase = 1;
    public int guiDepth = 100;

    void Awake()
    {
        useGUILayout = false;
    }

    // After the creator has set the times.
    void Start()
    {
        riseRate = OverlayFadeSteps.Rate(riseTime);
        holdRate = OverlayFadeSteps.Rate(holdTime);
        fallRate = OverlayFadeSteps.Rate(fallTime);
        level = startLevel;
        if (!fadeTexture)
            fadeTexture = OverlayFadeSteps.MakeTexture(fadeColour, out fadePixels);
    }

    void Update()
    {
        if (OverlayFadeSteps.Advance(ref phase, ref phaseProgress, ref level, Time.deltaTime, startLevel, peakLevel,
                                     endLevel, riseRate, holdRate, fallRate))
            Object.Destroy(this);
    }

    void OnGUI()
    {
        OverlayFadeSteps.Draw(guiDepth, level, OverlayFadeSteps.WholeScreen(), fadeTexture);
    }
}
