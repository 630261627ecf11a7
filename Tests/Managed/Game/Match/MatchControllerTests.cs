using System;
using System.Collections.Generic;
using TavikEngine;
using TavikTests;

namespace GameMatchTests
{
    public class MatchControllerTests
    {
        [Test]
        public void AwakeReadsTheSelectedSlotsOptions()
        {
            PlayerPrefs.SetInt(MenuLiterals.RocksPerRoundPrefix + "1", 12);
            PlayerPrefs.SetInt(MenuLiterals.RoundCountPrefix + "1", 5);
            // selected slot; rocks per round, rounds (slot 6 has no options: the defaults)
            int[,] cases = { { 1, 12, 5 }, { 6, 8, 2 } };
            for (int row = 0; row < cases.GetLength(0); ++row)
            {
                PlayerPrefs.SetInt(MenuLiterals.SelectedSlotKey, cases[row, 0]);
                GameObject holder = new GameObject("controller");
                GameControlScript controller = (GameControlScript)holder.AddComponent("GameControlScript");
                Assert.AreEqual(cases[row, 1], controller.rocksPerRound, "slot " + cases[row, 0]);
                Assert.AreEqual(cases[row, 2], controller.roundCount, "slot " + cases[row, 0]);
                Assert.IsFalse(controller.useGUILayout);
                TavikEngine.Object.DestroyImmediate(holder);
            }
        }

        [Test]
        public void StartPreparesTheScoresAndWaitsPaused()
        {
            int[,] protectedThrows = { { 2, 0 }, { 4, 0 }, { 6, 1 }, { 8, 2 }, { 10, 2 }, { 12, 3 }, { 14, 3 }, { 16, 4 }, { 7, 0 } };
            for (int row = 0; row < protectedThrows.GetLength(0); ++row)
            {
                using (MatchRig rig = new MatchRig(protectedThrows[row, 0], 3))
                {
                    string what = protectedThrows[row, 0] + " rocks";
                    Assert.AreEqual(protectedThrows[row, 1], rig.controller.protectedThrows, what);
                    Assert.AreEqual(3, GameControlScript.roundScores.Length, what);
                    Assert.AreEqual(new Vector3(0, 0, 20), rig.controller.targetPoint, what);
                    Assert.AreSame(rig.orbit, rig.controller.orbitCamera, what);
                    Assert.IsTrue(rig.controller.paused, what);
                    Assert.AreEqual("*..", rig.hud.scoreText, what);
                    rig.Frame();
                    Assert.AreEqual(0, rig.controller.state, "paused: nothing happens");
                }
            }
        }

        [Test]
        public void AThrowSpawnsReleasesSettlesAndAlternatesSides()
        {
            using (MatchRig rig = new MatchRig(8, 2))
            {
                GameControlScript controller = rig.controller;
                controller.spawnPoint.position = new Vector3(1, 2, 3);
                controller.paused = false;
                rig.Frame();
                Assert.AreEqual(1, controller.state, "aiming");
                Assert.AreEqual("Oooooooo", rig.hud.progressText);
                rockStats first = rig.Rock(0);
                Transform body = rig.Body(0);
                Assert.AreSame(body.gameObject, first.gameObject, "the body's state");
                Assert.AreEqual(-1, first.side);
                Assert.AreEqual(0, first.index);
                Assert.AreEqual(new Vector3(1, 2, 3), controller.rocks[0].transform.position);
                Assert.AreEqual(RockTags.InPlay, body.tag);
                Assert.AreEqual(1, controller.transform.childCount, "the marker is the controller's child");
                Transform marker = controller.transform.GetChild(0);
                Assert.AreEqual(new Vector3(1, 1.7f, 3), marker.position);
                Assert.AreSame(body, ((ThrowControl)marker.GetComponent("ThrowControl")).rock);
                Assert.AreSame(body, rig.orbit.target);
                Assert.AreEqual(2f, rig.orbit.distance);
                Assert.AreEqual(90f, rig.orbit.yaw);

                rig.Frame();
                Assert.AreEqual(1, controller.state, "waits for the release");
                controller.AdvanceState();
                rig.Frame();
                Assert.AreEqual(3, controller.state, "sliding");
                TouchForceZone boost = (TouchForceZone)controller.GetComponent("TouchForceZone");
                Assert.AreSame(boost, controller.boostZone);
                Assert.AreSame(body.rigidbody, boost.rockBody);

                controller.ReportMotion(null);
                rig.Frame();
                Assert.AreEqual(3, controller.state, "something moved");
                Assert.AreEqual(0, controller.motionReports, "the count starts again");
                rig.Frame();
                Assert.AreEqual(4, controller.state, "all still");
                Assert.IsNull(controller.GetComponent("TouchForceZone"), "the boost zone is gone");
                WaitForTimeoutOrInput window = (WaitForTimeoutOrInput)controller.GetComponent("WaitForTimeoutOrInput");
                Assert.AreSame(controller, window.controller);
                Assert.AreSame(rig.hud, window.hud);
                Assert.AreEqual(2.0f, window.timeout);
                Assert.AreEqual(RockTags.SideA, body.tag, "settled for its side");
                TavikEngine.Object.DestroyImmediate(window);

                controller.AdvanceState();
                rig.Frame();
                Assert.AreEqual(0, controller.state);
                Assert.AreEqual(1, controller.throwIndex);
                Assert.AreEqual(1, controller.currentSide);
                rig.Frame();
                Assert.AreEqual(1, rig.Rock(1).side, "the other side's rock");
                Assert.AreEqual(1, rig.Rock(1).index);
                Assert.AreEqual("xOoooooo", rig.hud.progressText);
            }
        }

        [Test]
        public void EarlierRocksOutOfPlayGoAndOnlyGuardsOfProtectedThrowsAreProtected()
        {
            using (MatchRig rig = new MatchRig(16, 2))
            {
                GameControlScript controller = rig.controller;
                controller.paused = false;
                rig.Throw();
                rig.Throw();
                rig.Rock(0).inGuardZone = true;
                rig.Rock(1).inPlay = false;
                rig.Rock(1).inGuardZone = true;
                rig.PrepareNextThrow();
                Assert.AreEqual(2, controller.throwIndex);
                Assert.IsTrue(rig.Rock(0).isProtected, "a guard during a protected throw");
                Assert.IsFalse(rig.Rock(1), "out of play: removed");
                Assert.IsTrue(controller.rocks[1], "its holder stays");
                rig.FinishThrow();
                rig.Throw();
                rig.PrepareNextThrow();
                Assert.AreEqual(4, controller.throwIndex);
                Assert.IsFalse(rig.Rock(0).isProtected, "no protection after the protected throws");
            }
        }

        [Test]
        public void ProtectedThrowsSnapshotTheRocksInPlay()
        {
            using (MatchRig rig = new MatchRig(16, 2))
            {
                GameControlScript controller = rig.controller;
                controller.paused = false;
                rig.Throw();
                Assert.AreEqual(0, controller.savedPositions.length, "no earlier rock at the first throw");
                rig.Body(0).position = new Vector3(1, 0, 5);
                rig.Rock(0).counting = true;
                rig.Throw();
                rig.Body(1).position = new Vector3(2, 0, 6);
                rig.Throw();
                rig.Rock(2).inPlay = false;
                rig.PrepareNextThrow();
                Assert.AreEqual(3, controller.throwIndex);
                Assert.AreEqual(3, controller.savedPositions.length, "one entry per earlier rock");
                Assert.AreEqual(new Vector3(1, 0, 5), controller.savedPositions[0]);
                Assert.AreEqual(true, controller.savedCounting[0]);
                Assert.AreEqual(new Vector3(2, 0, 6), controller.savedPositions[1]);
                Assert.AreEqual(false, controller.savedCounting[1]);
                Assert.AreEqual(Vector3.zero, controller.savedPositions[2], "out of play");
                Assert.AreEqual(false, controller.savedCounting[2]);
                rig.FinishThrow();
                rig.PrepareNextThrow();
                Assert.AreEqual(4, controller.throwIndex);
                Assert.AreEqual(0, controller.savedPositions.length, "the first unprotected throw clears it");
                Assert.AreEqual(0, controller.savedCounting.length);
            }
        }

        [Test]
        public void AFoulPutsTheEarlierRocksBackAndRemovesTheThrownOne()
        {
            using (MatchRig rig = new MatchRig(16, 2))
            {
                GameControlScript controller = rig.controller;
                controller.paused = false;
                rig.Throw();
                rig.Body(0).position = new Vector3(1, 0, 5);
                rig.Rock(0).counting = true;
                rig.Throw();
                rig.Body(1).position = new Vector3(2, 0, 6);
                rig.Rock(1).inGuardZone = true;
                rig.PrepareNextThrow();
                Assert.AreEqual(2, controller.throwIndex, "the third, protected throw");
                Assert.AreEqual(-1, controller.currentSide);
                Assert.IsTrue(rig.Rock(1).isProtected, "the other side's guard");
                rig.Body(0).position = new Vector3(9, 0, 9);
                rig.Body(0).rigidbody.velocity = new Vector3(0, 0, 4);
                rig.Rock(0).inPlay = false;
                rig.Rock(0).counting = false;
                rig.Body(1).position = new Vector3(8, 0, 8);

                // The guard is knocked out of play: its stop routine calls the foul.
                rig.Rock(1).StartCoroutine_Auto(rig.Rock(1).StopRoutine(false));
                NativeClock.RunDelayedCalls();
                Assert.IsTrue(rig.Rock(1).inPlay, "the guard stays in play");
                Assert.IsTrue(controller.paused);
                Assert.IsFalse(rig.Rock(2), "the thrown rock is gone");
                Assert.AreEqual(new Vector3(1, -0.1f, 5), rig.Body(0).position);
                Assert.AreEqual(Vector3.zero, rig.Body(0).rigidbody.velocity);
                Assert.IsTrue(rig.Rock(0).inPlay);
                Assert.IsTrue(rig.Rock(0).counting, "counted before");
                Assert.AreEqual(new Vector3(2, -0.1f, 6), rig.Body(1).position);
                Assert.IsFalse(rig.Rock(1).counting);
                GameObject notice = GameObject.Find("foul notice(Clone)");
                Assert.IsNotNull(notice, "the notice appears");
                Assert.AreEqual(controller.transform.position, notice.transform.position);
                TavikEngine.Object.DestroyImmediate(notice);
            }
        }

        [Test]
        public void SettleWaitPullsTheCameraBackAndRetargetsItAMomentLater()
        {
            using (MatchRig rig = new MatchRig(8, 2))
            {
                GameClock.Reset();
                Transform first = rig.Make("followed").transform;
                Transform next = rig.Make("next").transform;
                rig.orbit.target = first;
                rig.controller.StartCoroutine_Auto(rig.controller.SettleWaitRoutine(next));
                Assert.AreEqual(6f, rig.orbit.distance);
                Assert.AreEqual(90f, rig.orbit.yaw);
                Assert.AreSame(first, rig.orbit.target, "the target changes after the wait");
                GameClock.Run(0.05);
                Assert.AreSame(next, rig.orbit.target);

                rig.controller.StartCoroutine_Auto(rig.controller.SettleWaitRoutine(null));
                GameClock.Run(0.05);
                Assert.IsNull(rig.orbit.target, "no target: the camera stops following");
            }
        }

        [Test]
        public void RoundScoreFromTheNearestRocksOfEachSide()
        {
            using (MatchRig rig = new MatchRig(8, 2))
            {
                GameControlScript controller = rig.controller;
                // distances of the first side, of the second side; score, side that opens the next round
                object[,] cases = {
                    { new float[0], new float[0], 0, 1 },                          // nobody: the other side
                    { new float[] { 3f, 1f }, new float[0], -2, -1 },
                    { new float[0], new float[] { 5f }, 1, 1 },
                    { new float[] { 4f, 1f, 2.5f }, new float[] { 3f, 6f }, -2, -1 }, // 1 and 2.5 beat 3
                    { new float[] { 2f }, new float[] { 0.5f, 1f, 2f, 7f }, 2, 1 },   // 2 is not below 2
                    { new float[] { 2f, 3f }, new float[] { 2f }, 0, -1 },            // equal: the last thrower
                };
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    GameControlScript.roundScores = new int[2];
                    controller.currentRound = 1;
                    controller.currentSide = -1;
                    controller.ScoreDistances(new List<float>((float[])cases[row, 0]), new List<float>((float[])cases[row, 1]));
                    Assert.AreEqual(cases[row, 2], GameControlScript.roundScores[1], "case " + row);
                    Assert.AreEqual(cases[row, 3], controller.currentSide, "case " + row);
                    Assert.AreEqual(0, GameControlScript.roundScores[0], "case " + row + ": other rounds");
                }
            }
        }

        // Plays a whole round of two rocks; the first side's rock at the first distance, the second's at the
        // second from the target point (z 20), each counting when the distance is not negative.
        static void PlayRound(MatchRig rig, float distanceA, float distanceB)
        {
            rig.Throw();
            Place(rig, 0, distanceA);
            rig.Throw();
            Place(rig, 1, distanceB);
        }

        static void Place(MatchRig rig, int slot, float distance)
        {
            rig.Body(slot).position = new Vector3(0, 0, 20 - Math.Abs(distance));
            rig.Rock(slot).counting = distance >= 0;
        }

        [Test]
        public void EndOfARoundPausesForTheResultScreenAndStartsTheNext()
        {
            using (MatchRig rig = new MatchRig(2, 2))
            {
                GameControlScript controller = rig.controller;
                controller.paused = false;
                PlayRound(rig, 1f, 3f);
                GameObject holderA = controller.rocks[0];
                rig.Frame();
                Assert.AreEqual(-1, GameControlScript.roundScores[0], "the first side scored one point");
                Assert.AreEqual("1 for red", GUI_HUD.statusText);
                Assert.AreEqual(6, controller.state);
                Assert.IsTrue(controller.paused, "paused for the result screen");
                Assert.IsNotNull(rig.hudObject.GetComponent("GUI_ShowRoundResult"));
                Assert.AreSame(controller.overviewAnchor, rig.orbit.target);
                Assert.AreEqual(6f, rig.orbit.distance);
                Assert.AreEqual(270f, rig.orbit.yaw);
                Assert.AreEqual(-1, controller.currentSide, "the scorer opens the next round");

                controller.paused = false;
                rig.Body(1).position = new Vector3(0, 0, 18);
                rig.Rock(1).inPlay = false;
                rig.Frame();
                Assert.IsFalse(holderA, "the round's rocks are gone");
                Assert.AreEqual(0, controller.state);
                Assert.AreEqual(0, controller.throwIndex);
                Assert.AreEqual(1, controller.currentRound);
                Assert.IsNull(controller.rocks[0]);
                Assert.AreEqual(16, controller.rocks.Length);
                Assert.AreEqual(16, controller.rockStates.Length);
                Assert.AreEqual(1, controller.historyOffsetsArray.Length, "only the rock in play is kept");
                Assert.AreEqual(new Vector3(0, 0, 1), controller.historyOffsetsArray[0]);
                Assert.AreEqual(0, controller.historyRoundsArray[0]);
                Assert.AreEqual(-1, controller.historySidesArray[0]);
                Assert.AreEqual("-1*", rig.hud.scoreText, "the display shows the finished round");
            }
        }

        [Test]
        public void EqualTotalsAddARoundAndADecidedMatchEnds()
        {
            using (MatchRig rig = new MatchRig(2, 1))
            {
                GameControlScript controller = rig.controller;
                controller.paused = false;
                PlayRound(rig, -1f, -1f);
                rig.Frame();
                Assert.AreEqual("Tie: one more round", GUI_HUD.statusText);
                Assert.AreEqual(2, controller.roundCount);
                Assert.AreEqual(2, GameControlScript.roundScores.Length);
                Assert.AreEqual(6, controller.state);
                Assert.AreEqual(-1, controller.currentSide, "the side that did not throw last");
                Assert.IsTrue(controller.paused);

                controller.paused = false;
                rig.Frame();
                Assert.AreEqual(1, controller.currentRound);
                PlayRound(rig, 4f, 2f);
                rig.Frame();
                Assert.AreEqual(1, GameControlScript.roundScores[1]);
                Assert.AreEqual("Final score 0 : 1", GUI_HUD.statusText);
                Assert.AreEqual(7, controller.state);
                Assert.AreEqual("0*", rig.hud.scoreText, "the display keeps the last round open");
                Assert.IsTrue(controller.paused, "paused until the match-result panel is left");

                GameClock.Reset();
                NativeLog.TakeReports();
                controller.paused = false;
                rig.Frame();
                Assert.AreEqual(8, controller.state);
                ScreenFadeOverlay fade = (ScreenFadeOverlay)controller.GetComponent("ScreenFadeOverlay");
                Assert.AreEqual(0f, fade.startLevel);
                Assert.AreEqual(1f, fade.peakLevel);
                Assert.AreEqual(1f, fade.endLevel);
                Assert.AreEqual(0.9f, fade.riseTime);
                Assert.AreEqual(2f, fade.holdTime);
                Assert.AreEqual(0f, fade.fallTime);
                rig.Frame();
                Assert.AreEqual(1, controller.GetComponents(typeof(ScreenFadeOverlay)).Length, "started once");
                GameClock.Run(0.95);
                Assert.AreEqual("", NativeLog.TakeReports(), "the level stays for 1 s");
                GameClock.Run(0.1);
                Assert.IsTrue(NativeLog.TakeReports().Contains("Level " + GameControlScript.ExitLevelName + " couldn't be loaded"),
                              "then the exit level is asked for");
            }
        }
    }
}
