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
    public rockStats[] rockStates = new rockStats[RoundCapacity];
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
        // The title's menus started the match, or the pause menu left the last one: the touches are the
        // match's again, except a finger still down from the menu.
        MatchTouches.HandBack();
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

    public void Update()
    {
        if (paused)
            return;
        switch (state)
        {
        case 0:
            PrepareThrow();
            break;
        case 2:
            boostZone = (TouchForceZone)gameObject.AddComponent("TouchForceZone");
            boostZone.rockBody = rockStates[throwIndex].rigidbody;
            state = 3;
            break;
        case 3:
            CheckSettled();
            break;
        case 5:
            if (throwIndex + 1 < rocksPerRound)
            {
                throwIndex += 1;
                currentSide = -currentSide;
                state = 0;
            }
            else
            {
                ScoreRound();
            }
            break;
        case 6:
            EndRound();
            break;
        case 7:
            StartCoroutine_Auto(EndMatchRoutine());
            state = 8;
            break;
        }
    }

    void PrepareThrow()
    {
        state = 1;
        hud.SetRoundProgress(throwIndex + 1, rocksPerRound);
        for (int i = 0; i < throwIndex; ++i)
        {
            rockStats stats = rockStates[i];
            if (!stats)
                continue;
            if (!stats.inPlay)
                stats.Remove();
            stats.isProtected = throwIndex < protectedThrows && stats.inGuardZone;
        }
        if (throwIndex < protectedThrows)
            SavePositions();
        else if (throwIndex == protectedThrows)
            ClearSavedPositions();
        SpawnRock(currentSide);
        SpawnMarker(BodyOf(throwIndex));
    }

    // The snapshot a foul restores: one entry per rock of the round, zero and false for a rock out of play.
    void SavePositions()
    {
        ClearSavedPositions();
        for (int i = 0; i < rocks.Length; ++i)
        {
            if (!rocks[i])
                continue;
            Transform body = BodyOf(i);
            rockStats stats = rockStates[i];
            bool keep = body && stats && stats.inPlay;
            savedPositions.Add(keep ? body.position : Vector3.zero);
            savedCounting.Add(keep && stats.counting);
        }
    }

    void ClearSavedPositions()
    {
        savedPositions.Clear();
        savedCounting.Clear();
    }

    // Nothing moved since the last frame: open the waiting window and mark the rock with its side's tag.
    void CheckSettled()
    {
        if (motionReports != 0)
        {
            motionReports = 0;
            return;
        }
        state = 4;
        WaitForTimeoutOrInput window = (WaitForTimeoutOrInput)gameObject.AddComponent("WaitForTimeoutOrInput");
        window.controller = this;
        window.hud = hud;
        window.timeout = 2.0f;
        Destroy(boostZone);
        Transform body = BodyOf(throwIndex);
        if (body)
            body.tag = currentSide == -1 ? RockTags.SideA : RockTags.SideB;
    }

    // The rock body of the slot: the holder's child by name; null while the slot holds no rock.
    Transform BodyOf(int slot)
    {
        GameObject holder = rocks[slot];
        return holder ? holder.transform.Find(RockBodyName) : null;
    }

    public void SpawnRock(int side)
    {
        int prefab = side == -1 ? 0 : side;
        rocks[throwIndex] = (GameObject)Instantiate(rockPrefabs[prefab], spawnPoint.position, Quaternion.identity);
        rockStats stats = (rockStats)BodyOf(throwIndex).GetComponent("rockStats");
        rockStates[throwIndex] = stats;
        stats.side = prefab == 0 ? -1 : 1;
        stats.index = throwIndex;
    }

    public void SpawnMarker(Transform body)
    {
        body.tag = RockTags.InPlay;
        GameObject marker = (GameObject)Instantiate(markerPrefab, body.position + new Vector3(0f, -0.3f, 0f),
                                                    Quaternion.identity);
        marker.transform.parent = transform;
        ((ThrowControl)marker.GetComponent("ThrowControl")).rock = body;
        orbitCamera.target = body;
        orbitCamera.distance = 2.0f;
        orbitCamera.yaw = 90f;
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

    // A protected rock was knocked out: the thrown rock goes, every earlier rock goes back a little below
    // where it was before the throw, and the match waits until the notice is dismissed.
    public void RestoreAfterFoul()
    {
        paused = true;
        if (rocks[throwIndex] && rockStates[throwIndex])
            rockStates[throwIndex].Remove();
        Instantiate(foulNoticePrefab, transform.position, Quaternion.identity);
        for (int i = 0; i < throwIndex; ++i)
        {
            Transform body = BodyOf(i);
            rockStats stats = rockStates[i];
            if (!body || !stats)
                continue;
            body.position = (Vector3)savedPositions[i] - Vector3.up * 0.1f;
            body.rigidbody.velocity = Vector3.zero;
            stats.inPlay = true;
            if ((bool)savedCounting[i])
                stats.counting = true;
        }
    }

    // Records where every rock still in play ended, clears the round's rocks and starts the next round.
    public void EndRound()
    {
        for (int i = 0; i < rocks.Length; ++i)
        {
            if (!rocks[i])
                continue;
            Transform body = BodyOf(i);
            rockStats stats = rockStates[i];
            if (body && stats && stats.inPlay)
            {
                historyOffsets.Add(stats.OffsetToPoint(targetPoint));
                historyRounds.Add(currentRound);
                historySides.Add(stats.side);
            }
            Destroy(rocks[i]);
        }
        historyOffsetsArray = (Vector3[])historyOffsets.ToBuiltin(typeof(Vector3));
        historyRoundsArray = (int[])historyRounds.ToBuiltin(typeof(int));
        historySidesArray = (int[])historySides.ToBuiltin(typeof(int));
        rocks = new GameObject[rocks.Length];
        rockStates = new rockStats[rockStates.Length];
        throwIndex = 0;
        currentRound += 1;
        state = 0;
        hud.SetScores(currentRound, roundCount, Array.FromBuiltinArray(roundScores));
    }

    // The last throw of the round has settled: score it, tell the display, and pause for the result screen.
    void ScoreRound()
    {
        List<float> distancesA = new List<float>();
        List<float> distancesB = new List<float>();
        foreach (rockStats stats in rockStates)
        {
            if (!stats || !stats.counting)
                continue;
            float distance = stats.DistanceTo(targetPoint);
            if (stats.side == -1)
                distancesA.Add(distance);
            else
                distancesB.Add(distance);
        }
        ScoreDistances(distancesA, distancesB);
        int score = roundScores[currentRound];
        if (score > 0)
            GUI_HUD.SetSlotText(score + SideBPointsText, 0);
        else if (score < 0)
            GUI_HUD.SetSlotText(-score + SideAPointsText, 0);
        else
            GUI_HUD.SetSlotText(NoScoreText, 0);

        if (currentRound + 1 < roundCount)
        {
            state += 1;
        }
        else
        {
            int[] totals = MatchScreenSupport.RunningTotals(roundScores);
            if (totals[0] == totals[1])
            {
                GUI_HUD.SetSlotText(ExtraRoundText, 0);
                roundCount += 1;
                int[] longer = new int[roundScores.Length + 1];
                System.Array.Copy(roundScores, longer, roundScores.Length);
                roundScores = longer;
                state += 1;
            }
            else
            {
                GUI_HUD.SetSlotText(FinalScorePrefix + totals[0] + FinalScoreSeparator + totals[1], 0);
                hud.SetScores(currentRound, roundCount, Array.FromBuiltinArray(roundScores));
                state = 7;
            }
        }
        orbitCamera.target = overviewAnchor;
        orbitCamera.distance = 6f;
        orbitCamera.yaw = 270f;
        paused = true;
        hud.gameObject.AddComponent("GUI_ShowRoundResult");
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
