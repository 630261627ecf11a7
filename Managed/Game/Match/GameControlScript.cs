using System.Collections;
using System.Collections.Generic;
using TavikEngine;
using TavikScript.Lang;

// The referee of one match: spawns the rocks of both sides in turn, waits for everything to stop after each
// throw, scores each round by the distances to the target point, feeds the display and the result screens,
// adds a round on a final tie and ends the match. One state machine, advanced once a frame:
// 0 prepare a throw, 1 aiming, 2 released, 3 sliding, 4 waiting window, 5 next throw or scoring,
// 6 end of round, 7 end of match, 8 done.
public class GameControlScript : MonoBehaviour
{
    // Level data: the objects and classes it looks up and its texts (the tags are the rock tags, the option
    // keys the menus').
    public const string OrbitCameraClassName = "SmoothedAccelerometerTiltControl";
    public const string RockBodyName = "RockBody";
    public const string SideBPointsText = " for blue";
    public const string SideAPointsText = " for red";
    public const string NoScoreText = "No score";
    public const string ExtraRoundText = "Tie: one more round";
    public const string FinalScorePrefix = "Final score ";
    public const string FinalScoreSeparator = " : ";
    public const string ExitLevelName = "TitleMenu";

    public const int RoundCapacity = 16;

    public string[] sideNames = new string[2];
    public Color[] sideColours = new Color[3];
    public Color[] panelColours = new Color[3];
    public GameObject[] rocks = new GameObject[RoundCapacity];
    public Array historyOffsets = new Array();
    public Vector3[] historyOffsetsArray;
    public Array historyRounds = new Array();
    public int[] historyRoundsArray;
    public Array historySides = new Array();
    public int[] historySidesArray;
    public Array savedPositions = new Array();
    public Array savedCounting = new Array();
    public Transform spawnPoint;
    public Collider targetZone;
    public Collider stopZoneA;
    public Collider stopZoneB;
    public Transform overviewAnchor;
    public GameObject markerPrefab;
    public SmoothedAccelerometerTiltControl orbitCamera;
    public GUI_HUD hud;
    public Object foulNoticePrefab;
    public GameObject[] rockPrefabs = new GameObject[2];
    public TouchForceZone boostZone;
    public int rocksPerRound = 15;
    public int throwIndex;
    public int currentSide = -1;
    public int state;
    public int protectedThrows;
    public int roundCount = 8;
    public int currentRound;
    public int motionReports;
    public Vector3 targetPoint;
    public bool paused = true;

    // One signed score per round: -n, n points for the first side; +n for the second; 0 nobody.
    public static int[] roundScores = new int[10];

    public void Awake()
    {
        useGUILayout = false;
        int slot = PlayerPrefs.GetInt(MenuLiterals.SelectedSlotKey, 0);
        rocksPerRound = PlayerPrefs.GetInt(MenuLiterals.RocksPerRoundPrefix + slot, 8);
        roundCount = PlayerPrefs.GetInt(MenuLiterals.RoundCountPrefix + slot, 2);
    }

    public void Start()
    {
        targetPoint = targetZone.transform.position;
        GameObject cameraObject = GameObject.Find(CameraSelector.MatchCameraName);
        orbitCamera = (SmoothedAccelerometerTiltControl)cameraObject.GetComponent(OrbitCameraClassName);
        currentRound = 0;
        roundScores = new int[roundCount];
        protectedThrows = ProtectedThrowsFor(rocksPerRound);
        hud.SetScores(currentRound, roundCount, Array.FromBuiltinArray(roundScores));
        paused = true;
    }

    // Throws per round under the protected-throw rule, by rocks per round.
    public static int ProtectedThrowsFor(int rocksPerRound)
    {
        switch (rocksPerRound)
        {
        case 6:
            return 1;
        case 8:
        case 10:
            return 2;
        case 12:
        case 14:
            return 3;
        case 16:
            return 4;
        default:
            return 0;
        }
    }

    void ClearSavedPositions()
    {
        savedPositions.Clear();
        savedCounting.Clear();
    }

    // The rock body of the slot: the holder's child by name; null while the slot holds no rock.
    Transform BodyOf(int slot)
    {
        GameObject holder = rocks[slot];
        return holder ? holder.transform.Find(RockBodyName) : null;
    }

    public void AdvanceState()
    {
        state += 1;
    }

    public void ReportMotion(object value)
    {
        motionReports += 1;
    }

    public IEnumerator SettleWaitRoutine(Transform target)
    {
        orbitCamera.distance = 6f;
        orbitCamera.yaw = 90f;
        yield return new WaitForSeconds(0.02f);
        orbitCamera.target = target;
    }

    // The round's score from the counting rocks' distances of each side, into the current round's slot,
    // and the side that opens the next round: the scorer; after an empty round the side that did not throw
    // last; after equal nearest distances the side that threw last (the slot keeps its 0).
    public void ScoreDistances(List<float> distancesA, List<float> distancesB)
    {
        distancesA.Sort();
        distancesB.Sort();
        if (distancesA.Count == 0 && distancesB.Count == 0)
        {
            roundScores[currentRound] = 0;
            currentSide = -currentSide;
        }
        else if (distancesB.Count == 0)
        {
            roundScores[currentRound] = -distancesA.Count;
            currentSide = -1;
        }
        else if (distancesA.Count == 0)
        {
            roundScores[currentRound] = distancesB.Count;
            currentSide = 1;
        }
        else if (distancesA[0] < distancesB[0])
        {
            roundScores[currentRound] = -CountBelow(distancesA, distancesB[0]);
            currentSide = -1;
        }
        else if (distancesB[0] < distancesA[0])
        {
            roundScores[currentRound] = CountBelow(distancesB, distancesA[0]);
            currentSide = 1;
        }
    }

    static int CountBelow(List<float> sorted, float limit)
    {
        int count = 0;
        while (count < sorted.Count && sorted[count] < limit)
            ++count;
        return count;
    }

    public IEnumerator EndMatchRoutine()
    {
        ScreenFadeOverlay overlay = (ScreenFadeOverlay)gameObject.AddComponent("ScreenFadeOverlay");
        overlay.startLevel = 0f;
        overlay.peakLevel = 1f;
        overlay.endLevel = 1f;
        overlay.riseTime = 0.9f;
        overlay.holdTime = 2f;
        overlay.fallTime = 0f;
        yield return new WaitForSeconds(1.0f);
        Application.LoadLevel(ExitLevelName);
    }
}
