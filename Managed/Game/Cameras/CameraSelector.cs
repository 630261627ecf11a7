using TavikEngine;

// Switches between the single-view camera and the match view (match camera with its companion), and holds
// the touch state that the match's aiming scripts and the menus share.
public class CameraSelector : MonoBehaviour
{
    public const string SingleViewCameraName = "Single View Camera";
    // The match controller finds its orbit camera by the same name.
    public const string MatchCameraName = "Match Camera";
    public const string CompanionCameraName = "Companion Camera";

    // Set while the pause menu is on screen or fading: the match's scripts take no touches (MatchTouches).
    // LEAVE keeps it set into the title level, until a choice on the title menu or the next match clears it.
    public static bool touchInputBlocked = false;
    public static GameObject companionCamera;
    public static GameObject matchCamera;
    public static GameObject singleViewCamera;
    // Per finger id 0 to 4: the finger began in the aiming marker's throw box.
    public static bool[] fingerOnThrowBox = new bool[5];

    public void Start()
    {
        FindCameras();
    }

    public static void FindCameras()
    {
        singleViewCamera = GameObject.Find(SingleViewCameraName);
        matchCamera = GameObject.Find(MatchCameraName);
        companionCamera = GameObject.Find(CompanionCameraName);
    }

    // The scene must hold all three cameras: a missing one fails here.
    public static void ShowSingleView()
    {
        FindCameras();
        singleViewCamera.camera.enabled = true;
        matchCamera.camera.enabled = false;
        companionCamera.camera.enabled = false;
    }

    // Uses the cameras as last found and skips those that are gone.
    public static void ShowMatchView()
    {
        if (matchCamera)
            matchCamera.camera.enabled = true;
        if (companionCamera)
            companionCamera.camera.enabled = true;
        if (singleViewCamera)
            singleViewCamera.camera.enabled = false;
    }
}
